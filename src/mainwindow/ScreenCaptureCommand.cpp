/*
 * Adds "Capture the screen..." to the end of the Edit menu and the pop-up, both calling one
 * handler. The handler reads the interactive choice from the settings file, disables both items
 * and asks the platform's screen service for a capture. The answer arrives later in Captured,
 * which re-enables the items, reports failures and reads the file off the window's thread. It then
 * lets the user crop the picture in a dialog and hands the kept part to the show_ callback.
 */
#include "mainwindow/ScreenCaptureCommand.h"

#include "acquisition/DecodeAway.h"
#include "dialogs/CropDialog.h"
#include "platform/ImageLoader.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "platform/ScreenCapture.h"
#include "platform/SystemInfo.h"
#include "settings/IniFile.h"
#include "settings/SettingsModule.h"

#include <QAction>
#include <QImage>
#include <QMenu>

ScreenCaptureCommand::ScreenCaptureCommand(SettingsModule& settings, PlatformServices& platform,
                                           QMenu* edit, QMenu* popup, QWidget* window,
                                           std::function<bool(const QImage&)> show)
    : QObject(window)
    , settings_(settings)
    , platform_(platform)
    , window_(window)
    , show_(std::move(show)) {
    const auto add = [this](QMenu* menu, const char* prefix) {
        menu->addSeparator()->setObjectName(
            QStringLiteral("bar%1Capture").arg(QLatin1String(prefix)));
        QAction* item = menu->addAction(QStringLiteral("Capture the scr&een..."));
        item->setObjectName(QStringLiteral("mnu%1Capture").arg(QLatin1String(prefix)));
        connect(item, &QAction::triggered, this, &ScreenCaptureCommand::mnuCapture_Click);
        return item;
    };
    editItem_ = add(edit, "");
    editItem_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    popupItem_ = add(popup, "R");
}

void ScreenCaptureCommand::mnuCapture_Click() {
    // Read on every click, so a change to the file counts from the next capture. A missing entry,
    // or any value other than "0" after trimming, means interactive.
    const bool interactive =
        IniFile::ReadEntry(settings_.IniPath, "screen capture", "Interactive", "1", 8).trimmed() !=
        "0";
    // One capture at a time; the window keeps painting while the desktop answers.
    editItem_->setEnabled(false);
    popupItem_->setEnabled(false);
    platform_.screen.Capture(interactive,
                             [this](const ScreenCaptureOutcome& outcome) { Captured(outcome); });
}

void ScreenCaptureCommand::Captured(const ScreenCaptureOutcome& outcome) {
    // The items are re-enabled before any early return, so a cancel or a failure also leaves them
    // usable.
    editItem_->setEnabled(true);
    popupItem_->setEnabled(true);
    using Kind = ScreenCaptureOutcome::Kind;
    if (outcome.kind == Kind::Cancelled) {
        return;
    }
    if (outcome.kind != Kind::Picture) {
        QString text =
            QStringLiteral("The screen could not be captured.\n\n%1").arg(outcome.detail);
        // Only the missing-service case adds the hint about the desktop's screenshot service.
        if (outcome.kind == Kind::NoService) {
            text += QStringLiteral("\n\nCapturing the screen needs the desktop's screenshot "
                                   "service (xdg-desktop-portal with a backend for the desktop).");
        }
        platform_.messages.ShowMessage(window_, text);
        return;
    }
    // Read at once (some services write every capture to the same file), off the window's
    // thread as every picture file is: a screen of 4K or more takes a moment.
    const QString file = outcome.file;
    const DecodedPicture decoded =
        DecodeAwayFromWindow(window_, [file](QString* why) { return LoadImageFile(file, why); });
    // A decode stopped by the user ends the command without a message.
    if (decoded.cancelled) {
        return;
    }
    const QImage& picture = decoded.image;
    if (picture.isNull()) {
        platform_.messages.ShowMessage(
            window_,
            QStringLiteral("The captured picture could not be read.\n\n%1").arg(decoded.error));
        return;
    }
    // A picture of a whole screen: the part to measure on is kept.
    const QSize room = platform_.system.ScreenRect().size() * 9 / 10;
    CropDialog crop(picture, room, window_);
    // The dialog's return value is not used; Kept() alone decides the part kept.
    crop.exec();
    // When the kept rectangle is the whole picture, no copy is made.
    const QImage kept = crop.Kept() == picture.rect() ? picture : picture.copy(crop.Kept());
    // A false return from show_ is reported as a lack of memory.
    if (!show_(kept)) {
        platform_.messages.ShowMessage(
            window_, QStringLiteral("There is not enough memory to show the captured picture."));
    }
}
