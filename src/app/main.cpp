// Linealis: measure distances on raster images.
#include "app/CommandLine.h"
#include "app/EndingSignals.h"
#include "base/RunningInstance.h"
#include "mainwindow/Form1.h"
#include "platform/LinuxProcessService.h"
#include "platform/PlatformServices.h"
#include "platform/PortalScreenCapture.h"
#include "platform/QtClipboard.h"
#include "platform/QtFileDialogBackend.h"
#include "platform/QtMessageService.h"
#include "platform/QtSystemInfo.h"
#include "platform/X11Desktop.h"
#include "records/DataFile.h"
#include "settings/SettingsModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>

namespace {

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The signal that asked the program to end; 0 while none did.
int endingSignal = 0;

// Ends the program as closing its window would: the dialogs and menus open over it are
// closed first (each as its close control would), then the window, again until the event
// loop has ended. A second signal, or a dialog that will not close within a few seconds,
// ends it at once, its backups removed all the same.
void EndOnSignal(int signal, Form1& window) {
    if (endingSignal != 0) {
        RunningInstance::Unregister();
        EndingSignals::EndBy(endingSignal);
    }
    endingSignal = signal;
    auto* closer = new QTimer(&window);
    closer->setInterval(100);
    auto ticks = std::make_shared<int>(0);
    const auto tick = [&window, ticks] {
        if (++*ticks > 30) {
            RunningInstance::Unregister();
            EndingSignals::EndBy(endingSignal);
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        } else if (window.isVisible()) {
            window.close();
        } else {
            QCoreApplication::exit(0);
        }
    };
    QObject::connect(closer, &QTimer::timeout, &window, tick);
    closer->start();
    tick();
}

// The picture named on the command line, as a path the program can open. A name that is not
// valid in the system's encoding cannot be held as text: the file is opened by its bytes
// and read through the descriptor the program keeps open for the run.
QString OpenablePath(const CommandLine& commandLine) {
    if (commandLine.FileBytes.isEmpty() ||
        QFile::encodeName(commandLine.File) == commandLine.FileBytes) {
        return commandLine.File;
    }
    const int fd = ::open(commandLine.FileBytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return commandLine.File; // reported as the file that could not be opened
    }
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

int Run(int argc, char** argv, const CommandLine& commandLine) {
    // Activating another program's window and typing keys into it need X11; under Wayland
    // the program runs through XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("linealis"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setOrganizationName(QString());

    // This run's backups and temporary files carry its tag; those of runs that were killed
    // or lost their display are removed now, never those of a run still going.
    if (PrepareBackupFolder(BackupFolder()) && RunningInstance::Register(BackupFolder())) {
        RunningInstance::RemoveLeftoversOfEndedRuns(BackupFolder());
    }

    QtFileDialogBackend fileDialogs;
    LinuxProcessService processes;
    X11Desktop desktop;
    QtClipboard clipboard;
    QtSystemInfo system;
    QtMessageService messages;
    PortalScreenCapture screen;
    PlatformServices platform{fileDialogs, processes, desktop, clipboard, system, messages, screen};

    SettingsModule settings;
    settings.IniPath = DefaultIniPath();

    Form1 window(settings, platform);
    EndingSignals endings([&window](int signal) { EndOnSignal(signal, window); });
    if (!window.Form_Load() || endingSignal != 0) {
        return 0;
    }
    window.show();
    if (!commandLine.File.isEmpty()) {
        window.OpenImageFile(OpenablePath(commandLine));
    }
    return endingSignal != 0 ? 0 : app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // A write beyond the file size limit must fail, not kill the program half-way through a
    // row; set before anything is written.
    EndingSignals::IgnoreFileSizeSignal();

    // The whole line is read before the toolkit starts, so that help, version and mistakes
    // need no display; the toolkit's own options (-platform, -display, ...) are left to it.
    QList<QByteArray> rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments.append(QByteArray(argv[i]));
    }
    const CommandLine commandLine = ParseRawCommandLine(rawArguments, QDir::currentPath());
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        print(stdout, commandLine.Text);
        return 0;
    case CommandLine::Action::Fail:
        print(stderr, commandLine.Text);
        return kUsageError;
    case CommandLine::Action::Run:
        break;
    }

    const int status = Run(argc, argv, commandLine);
    // The window, its data file session and the toolkit are gone: what is left of this run
    // on disk goes with its registration.
    RunningInstance::Unregister();
    if (endingSignal != 0) {
        EndingSignals::EndBy(endingSignal);
    }
    return status;
}
