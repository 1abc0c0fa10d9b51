// The command line: which action it asks for, and which file, as an absolute path.
#include "app/CommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, FileArgumentsBecomeAbsolutePathsFromTheCurrentFolder) {
    const QString here = QStringLiteral("/home/user/scans");
    const struct {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{}, {}},
        {{"graph.bmp"}, "/home/user/scans/graph.bmp"},
        {{"./sub/graph one.png"}, "/home/user/scans/sub/graph one.png"},
        {{"../graph.png"}, "/home/user/graph.png"},
        {{"/data/pictures/x.tif"}, "/data/pictures/x.tif"},
        {{"file:///data/two%20words.jpg"}, "/data/two words.jpg"},
        {{"--", "-starts-with-dash.bmp"}, "/home/user/scans/-starts-with-dash.bmp"},
        {{"写真.bmp"}, "/home/user/scans/写真.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = ParseCommandLine(QStringList{"linealis"} + c.arguments, here);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(line.File, c.file);
    }
}

TEST(CommandLine, HelpAndVersionArePrintedWhateverElseIsOnTheLine) {
    const struct {
        QStringList arguments;
        Action action;
    } cases[] = {
        {{"--help"}, Action::ShowHelp},
        {{"-h"}, Action::ShowHelp},
        {{"graph.bmp", "--help"}, Action::ShowHelp},
        {{"--version"}, Action::ShowVersion},
        {{"-v"}, Action::ShowVersion},
        // The toolkit's own options are not known yet at the first look.
        {{"-platform", "offscreen", "--version"}, Action::ShowVersion},
        {{"a.bmp", "b.bmp", "--version"}, Action::ShowVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = ParseCommandLine(QStringList{"linealis"} + c.arguments, "/tmp");
        EXPECT_EQ(line.action, c.action);
        EXPECT_TRUE(line.File.isEmpty());
    }
    // The version is the one the about box shows.
    EXPECT_EQ(ParseCommandLine(QStringList{"linealis", "--version"}, "/").Text,
              "linealis ver.2.13b\n");
    const QString help = ParseCommandLine(QStringList{"linealis", "--help"}, "/").Text;
    for (const char* part : {"Usage: linealis [options] [FILE]", "--help", "--version", "FILE"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
    }
}

TEST(CommandLine, MistakesAreNamedWithAPointerToTheHelp) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "bogus"},
        {{"one.bmp", "two.bmp"}, "Only one FILE"},
        {{""}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const CommandLine line = ParseCommandLine(QStringList{"linealis"} + c.arguments, "/tmp");
        EXPECT_EQ(line.action, Action::Fail);
        EXPECT_TRUE(line.File.isEmpty());
        EXPECT_TRUE(line.Text.startsWith("linealis: ")) << line.Text.toStdString();
        EXPECT_TRUE(line.Text.contains(QString::fromUtf8(c.says), Qt::CaseInsensitive))
            << line.Text.toStdString();
        EXPECT_TRUE(line.Text.contains("linealis --help"));
    }
}

// What the program receives, before the toolkit has taken its own options: the same answers,
// so that a mistake is named (status 2) without a display, and the toolkit's options with
// their values are never taken for a FILE or a mistake.
TEST(CommandLine, TheRawLineIsReadWithTheToolkitsOptionsPassedOver) {
    const struct {
        QList<QByteArray> arguments;
        Action action;
        const char* file;
    } cases[] = {
        {{"--bogus"}, Action::Fail, ""},
        {{"-platform", "offscreen", "--bogus"}, Action::Fail, ""},
        {{"-platform", "xcb", "graph.bmp"}, Action::Run, "/tmp/graph.bmp"},
        {{"--platform", "xcb", "-display", ":5", "graph.bmp"}, Action::Run, "/tmp/graph.bmp"},
        {{"-style=fusion", "-reverse", "graph.bmp"}, Action::Run, "/tmp/graph.bmp"},
        {{"-geometry", "10x10", "-qwindowtitle", "x y"}, Action::Run, ""},
        {{"--", "-platform"}, Action::Run, "/tmp/-platform"},
        {{"-platform", "xcb", "--version"}, Action::ShowVersion, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QByteArrayList(c.arguments).join(' ').toStdString());
        const CommandLine line =
            ParseRawCommandLine(QList<QByteArray>{"linealis"} + c.arguments, "/tmp");
        EXPECT_EQ(line.action, c.action) << line.Text.toStdString();
        EXPECT_EQ(line.File, QString::fromUtf8(c.file));
        EXPECT_TRUE(line.FileBytes.isEmpty());
    }
}

// A name that is not valid UTF-8 cannot be held as text: its bytes are kept, as an absolute
// path, so that the program opens that very file rather than report it missing.
TEST(CommandLine, ANameThatIsNotValidUtf8KeepsItsBytes) {
    const struct {
        QByteArray argument;
        QByteArray bytes;
    } cases[] = {
        {"gr\xe4ph.bmp", "/tmp/scans/gr\xe4ph.bmp"},
        {"/data/\xff\xfe.png", "/data/\xff\xfe.png"},
        {"sub/\x8e\xca\x90\x5e.bmp", "/tmp/scans/sub/\x8e\xca\x90\x5e.bmp"},
        {"plain.bmp", ""},
        {"写真.bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toPercentEncoding().toStdString());
        const CommandLine line = ParseRawCommandLine(
            QList<QByteArray>{"linealis", "-platform", "xcb", c.argument}, "/tmp/scans");
        ASSERT_EQ(line.action, Action::Run);
        EXPECT_FALSE(line.File.isEmpty());
        EXPECT_EQ(line.FileBytes, c.bytes);
    }
}

// "file:x.png" is a URL for x.png, unless a file of exactly that name is in the current
// folder: the file the user can see goes first.
TEST(CommandLine, ALocalFileOfTheNameGivenGoesBeforeAFileUrl) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString here = dir.path();
    EXPECT_EQ(ParseCommandLine(QStringList{"linealis", "file:x.png"}, here).File, here + "/x.png");
    EXPECT_EQ(ParseCommandLine(QStringList{"linealis", "file://" + here + "/y.png"}, here).File,
              here + "/y.png");
    QFile named(here + "/file:x.png");
    ASSERT_TRUE(named.open(QIODevice::WriteOnly));
    named.close();
    EXPECT_EQ(ParseCommandLine(QStringList{"linealis", "file:x.png"}, here).File,
              here + "/file:x.png");
}

} // namespace
