// Linealis: measure distances on raster images.
#include "app/CommandLine.h"
#include "mainwindow/Form1.h"
#include "platform/LinuxProcessService.h"
#include "platform/PlatformServices.h"
#include "platform/PortalScreenCapture.h"
#include "platform/QtClipboard.h"
#include "platform/QtFileDialogBackend.h"
#include "platform/QtMessageService.h"
#include "platform/QtSystemInfo.h"
#include "platform/X11Desktop.h"
#include "settings/SettingsModule.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
    // Help and version need no display: they are answered before the toolkit starts. The
    // rest of the line is read once the toolkit has taken its own options (-platform, ...).
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const CommandLine early = ParseCommandLine(rawArguments, QDir::currentPath());
    if (early.action == CommandLine::Action::ShowHelp ||
        early.action == CommandLine::Action::ShowVersion) {
        print(stdout, early.Text);
        return 0;
    }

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
    const CommandLine commandLine = ParseCommandLine(app.arguments(), QDir::currentPath());
    if (commandLine.action != CommandLine::Action::Run) {
        print(stderr, commandLine.Text);
        return kUsageError;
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
    if (!window.Form_Load()) {
        return 0;
    }
    window.show();
    if (!commandLine.File.isEmpty()) {
        window.OpenImageFile(commandLine.File);
    }
    return app.exec();
}
