#include "acquisition/SourceAppCapture.h"

#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/DesktopSession.h"
#include "platform/KeyNotation.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "platform/ProcessService.h"
#include "settings/SettingsModule.h"

SourceAppCapture::SourceAppCapture(SettingsModule& settings, PlatformServices& platform)
    : settings_(settings)
    , platform_(platform) {}

QString SourceAppCapture::RestartMessage() {
    return QStringLiteral("何らかの原因によりデータ元アプリケーションが閉じられていますので、"
                          "再起動します。");
}

QString SourceAppCapture::CannotContinueMessage() {
    return QStringLiteral("続行不可能なエラーのため処理を中断します");
}

QString SourceAppCapture::NeedsX11Message() {
    return QStringLiteral(
        "Capturing through the source application needs an X11 display (an X11 session, or "
        "XWayland in a Wayland session), and there is none.\n\nThe picture shown is kept.");
}

QString SourceAppCapture::CannotStartMessage(const QString& why) {
    return QStringLiteral("The source application could not be started:\n%1\n\nChoose the "
                          "program under Edit > Options > Change > Browse; the next capture "
                          "starts it.")
        .arg(why);
}

QString SourceAppCapture::CutShortMessage(const QString& readBack) {
    return QStringLiteral("The source application named in lq.ini is longer than the 49 bytes "
                          "Linealis reads of it; read back it is cut short:\n%1\n\nIt is not "
                          "started, since the part read may name another program. Choose it "
                          "again under Edit > Options > Change; until then Linealis works "
                          "without it.")
        .arg(readBack);
}

bool SourceAppCapture::Launch(QWidget* window) {
    if (SourceAppPathIsCutShort(settings_)) {
        settings_.SourceAppTaskId = 0;
        platform_.messages.ShowMessage(window, CutShortMessage(settings_.SourceAppPath));
        return false;
    }
    QString error;
    settings_.SourceAppTaskId = platform_.processes.Launch(settings_.SourceAppPath, {}, &error);
    if (settings_.SourceAppTaskId != 0) {
        return true;
    }
    platform_.messages.ShowMessage(window, CannotStartMessage(error));
    return false;
}

QString SourceAppCapture::KeyCannotBeSentMessage(const QString& notation, const QString& why) {
    return QStringLiteral("The access key \"%1\" cannot be sent: %2.\n\nChoose the key under "
                          "Edit > Options > Change. The picture shown is kept.")
        .arg(notation, why);
}

QString SourceAppCapture::ShowsNoWindowMessage(const QString& why) {
    return QStringLiteral("The source application is running, but its window cannot be "
                          "brought to the front to take the access key (%1).\n\nShow its "
                          "window, or close it so that the next capture starts it again. The "
                          "picture shown is kept.")
        .arg(why);
}

QString SourceAppCapture::NoNewPictureUnderWaylandMessage() {
    return QStringLiteral(
        "The source application put no new picture on the clipboard. In a Wayland session the "
        "access key reaches only programs running through XWayland.\n\nThe picture shown is "
        "kept. Edit > \"Capture the screen...\" takes a picture through the desktop instead.");
}

CaptureStep SourceAppCapture::Capture(QWidget* window) {
    if (!DesktopUsable(window)) {
        return CaptureStep::Nothing;
    }
    // A key that cannot be typed (a hand-edited lq.ini) would make the source application
    // copy nothing, and the paste would bring back the old clipboard picture as if new.
    QString why;
    if (!ParseKeyNotation(settings_.AccessKeyNotation, &why)) {
        platform_.messages.ShowMessage(window,
                                       KeyCannotBeSentMessage(settings_.AccessKeyNotation, why));
        return CaptureStep::Nothing;
    }
    why.clear();
    if (!Activate(&why)) {
        // Still running, only without a window to take the keys (not shown yet, or hidden
        // away): a second copy would not help, and the user can show the window.
        const int32_t taskId = settings_.SourceAppTaskId;
        if (taskId != 0 && platform_.processes.IsRunning(taskId)) {
            platform_.messages.ShowMessage(window, ShowsNoWindowMessage(why));
            return CaptureStep::Nothing;
        }
        return CaptureStep::Restart;
    }
    return SendAccessKey(window);
}

CaptureStep SourceAppCapture::Restart(QWidget* window) {
    if (!DesktopUsable(window)) {
        return CaptureStep::Nothing;
    }
    // A source application that never started (its launch has already been reported) was
    // not closed: it is simply started now.
    if (settings_.SourceAppTaskId != 0) {
        platform_.messages.ShowMessage(window, RestartMessage());
    }
    if (!Launch(window)) {
        return CaptureStep::Nothing; // told why; the path can be chosen again in the options
    }
    if (!Activate()) {
        platform_.messages.ShowMessage(window, CannotContinueMessage());
        return CaptureStep::EndProgram;
    }
    return SendAccessKey(window);
}

bool SourceAppCapture::DesktopUsable(QWidget* window) {
    if (platform_.desktop.IsAvailable()) {
        return true;
    }
    platform_.messages.ShowMessage(window, NeedsX11Message());
    return false;
}

// The task id names exactly the program started: one that has ended is never activated,
// even when another process has meanwhile got its id.
bool SourceAppCapture::Activate(QString* why) {
    const int32_t taskId = settings_.SourceAppTaskId;
    return taskId != 0 && platform_.processes.IsRunning(taskId) &&
           platform_.desktop.ActivateTask(taskId, why);
}

// From here on a step that fails is passed over and the next one runs: the paste comes
// whatever the keys did.
CaptureStep SourceAppCapture::SendAccessKey(QWidget* window) {
    IDesktop& desktop = platform_.desktop;
    switch (settings_.NoWait) {
    case 0: {
        // Waiting means: the source application has read the keys, and then has put a new
        // picture on the clipboard. A program that did not even take the keys will not copy
        // anything, so only then is the clipboard waited for.
        const uint64_t before = platform_.clipboard.ChangeSerial();
        const bool copied = desktop.SendKeys(settings_.AccessKeyNotation, true) &&
                            platform_.clipboard.WaitForImageSince(before, kPictureBound);
        desktop.FocusOwnWindow(window);
        if (!copied && IsWaylandSession()) {
            // Under Wayland the keys reach only programs running through XWayland: the
            // clipboard still holds the old picture, which must not come back as if new.
            platform_.messages.ShowMessage(window, NoNewPictureUnderWaylandMessage());
            return CaptureStep::Nothing;
        }
        return CaptureStep::PasteNow;
    }
    case 1:
        desktop.SendKeys(settings_.AccessKeyNotation, false);
        // A delay of 0 starts no timer: the keys go out and nothing is pasted.
        return settings_.NoWaitDelay > 0 ? CaptureStep::PasteLater : CaptureStep::Nothing;
    default:
        return CaptureStep::Nothing;
    }
}
