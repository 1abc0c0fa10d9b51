// The command line: which action it asks for, and which file, as an absolute path.
#include "app/CommandLine.h"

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
    EXPECT_EQ(ParseCommandLine({"linealis", "--version"}, "/").Text, "linealis ver.2.13b\n");
    const QString help = ParseCommandLine({"linealis", "--help"}, "/").Text;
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

} // namespace
