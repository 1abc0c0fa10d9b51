#include "app/CommandLine.h"

#include "base/Version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    "                 PNG, JPEG, GIF, TIFF or any other format Qt reads. A file: URL\n"
    "                 stands for its local path, unless a file of exactly that name\n"
    "                 is in the current folder.\n"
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
        // A file of exactly the name given goes first: "file:x.png" may be its name.
        if (url.isLocalFile() && !QFileInfo::exists(QDir(currentFolder).absoluteFilePath(path))) {
            path = url.toLocalFile();
        }
        result.File = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    }
    return result;
}

QStringList WithoutToolkitOptions(const QStringList& arguments) {
    // The options the toolkit reads from the command line of every program, with and without
    // a value; it takes them with one dash or two.
    static const QStringList withValue{
        QStringLiteral("-platform"),
        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),
        QStringLiteral("-session"),
        QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),
        QStringLiteral("-display"),
        QStringLiteral("-geometry"),
        QStringLiteral("-title"),
        QStringLiteral("-name"),
        QStringLiteral("-visual"),
        QStringLiteral("-ncols"),
        QStringLiteral("-cmap"),
        QStringLiteral("-qmljsdebugger"),
    };
    static const QStringList alone{
        QStringLiteral("-reverse"), QStringLiteral("-widgetcount"), QStringLiteral("-nograb"),
        QStringLiteral("-dograb"),  QStringLiteral("-sync"),        QStringLiteral("-testability"),
    };
    QStringList kept = arguments.mid(0, 1); // the program's name
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            kept += arguments.mid(i); // only names from here on
            break;
        }
        const QString option =
            argument.startsWith(QStringLiteral("--")) ? argument.mid(1) : argument;
        if (withValue.contains(option)) {
            ++i; // and its value
            continue;
        }
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        if (alone.contains(option) || (equals > 0 && withValue.contains(option.left(equals)))) {
            continue;
        }
        kept.append(argument);
    }
    return kept;
}

CommandLine ParseRawCommandLine(const QList<QByteArray>& arguments, const QString& currentFolder) {
    QStringList decoded;
    for (const QByteArray& argument : arguments) {
        decoded.append(QFile::decodeName(argument));
    }
    CommandLine result = ParseCommandLine(WithoutToolkitOptions(decoded), currentFolder);
    if (result.action != CommandLine::Action::Run || result.File.isEmpty()) {
        return result;
    }
    // A name that does not survive the way through text is kept as the bytes it was given.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (argument.startsWith('-') || QFile::encodeName(decoded[i]) == argument) {
            continue;
        }
        result.FileBytes =
            argument.startsWith('/') ? argument : QFile::encodeName(currentFolder) + '/' + argument;
        break;
    }
    return result;
}
