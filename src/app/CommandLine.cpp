#include "app/CommandLine.h"

#include "settings/SettingsModule.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

namespace {

const QString kHelpText = QStringLiteral(
    "Usage: linealis [options] [FILE]\n"
    "Measure distances on raster images.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "\n"
    "Arguments:\n"
    "  FILE           A picture to open once the start-up options are confirmed: BMP,\n"
    "                 PNG, JPEG, GIF, TIFF or any other format Qt reads.\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/linealis/lq.ini; see linealis(1).\n");

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A picture to open."),
                                 QStringLiteral("[FILE]"));

    CommandLine result;
    const bool understood = parser.parse(arguments);
    // Help and version win over any other mistake on the line, as in most programs.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.Text = kHelpText;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        result.Text = QStringLiteral("linealis %1\n").arg(QString::fromLatin1(kVersionText));
        return result;
    }
    const QStringList files = parser.positionalArguments();
    QString error;
    if (!understood) {
        error = parser.errorText();
    } else if (files.size() > 1) {
        error = QStringLiteral("Only one FILE can be opened at a time.");
    } else if (files.size() == 1 && files.first().isEmpty()) {
        error = QStringLiteral("The FILE name is empty.");
    }
    if (!error.isEmpty()) {
        result.action = CommandLine::Action::Fail;
        result.Text = QStringLiteral("linealis: %1\nTry 'linealis --help' for more information.\n")
                          .arg(error);
        return result;
    }
    if (files.size() == 1) {
        QString path = files.first();
        const QUrl url(path);
        if (url.isLocalFile()) {
            path = url.toLocalFile();
        }
        result.File = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    }
    return result;
}
