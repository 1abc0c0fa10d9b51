// Which editor "Edit data file" starts, and how: saves wait for the editor's process to end,
// so that process must live exactly as long as the file is open in it.
#include "platform/TextEditor.h"

#include <gtest/gtest.h>

namespace {

const auto nothingInstalled = [](const QString&) { return QString(); };

TEST(TextEditor, VisualIsSplitLikeACommandLineWithoutAShell) {
    const struct {
        const char* visual;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"my-editor", "my-editor", {}},
        {"mousepad", "mousepad", {"--disable-server"}}, // a known one keeps to its own instance
        {"/usr/bin/gedit", "/usr/bin/gedit", {"--standalone"}},
        {"  kate  -n ", "kate", {"-n"}}, // options given are the user's
        {"\"/opt/my editor/edit\" --new-window", "/opt/my editor/edit", {"--new-window"}},
        {"gedit; rm -rf ~", "gedit;", {"rm", "-rf", "~"}}, // words, never a command to run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visual);
        const auto editor = FindTextEditor(QString::fromUtf8(c.visual), nothingInstalled);
        ASSERT_TRUE(editor.has_value());
        EXPECT_EQ(editor->program, c.program);
        EXPECT_EQ(editor->arguments, c.arguments);
    }
}

// Each graphical editor looked for, found alone, starts with the option its --help gives
// for a process of its own (those that hand a file to a running instance otherwise).
TEST(TextEditor, EveryKnownEditorStartsInItsOwnInstance) {
    const struct {
        const char* name;
        QStringList arguments;
    } cases[] = {
        {"gnome-text-editor", {"--standalone"}},
        {"gedit", {"--standalone"}},
        {"kwrite", {}},
        {"kate", {"--new"}},
        {"mousepad", {"--disable-server"}},
        {"featherpad", {"--standalone"}},
        {"l3afpad", {}},
        {"leafpad", {}},
        {"geany", {"--new-instance"}},
        {"xedit", {}},
    };
    ASSERT_EQ(KnownEditors().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const auto editor = FindTextEditor(QString(), [&](const QString& asked) {
            return asked == name ? "/usr/bin/" + asked : QString();
        });
        ASSERT_TRUE(editor.has_value());
        EXPECT_EQ(editor->program, "/usr/bin/" + name);
        EXPECT_EQ(editor->arguments, c.arguments);
    }
}

TEST(TextEditor, WithoutVisualTheFirstInstalledEditorIsTaken) {
    const auto installed = [](const QString& name) {
        return name == "mousepad" || name == "xedit" ? "/usr/bin/" + name : QString();
    };
    const auto editor = FindTextEditor(QString(), installed);
    ASSERT_TRUE(editor.has_value());
    EXPECT_EQ(editor->program, "/usr/bin/mousepad");
    EXPECT_FALSE(FindTextEditor("   ", nothingInstalled).has_value());
}

// An editor that needs a terminal runs in one whose process lives as long as the editor.
TEST(TextEditor, ATerminalEditorRunsInATerminalThatLivesAsLongAsIt) {
    const struct {
        const char* visual;
        const char* terminalFound; // as x-terminal-emulator, or xterm when it starts with "!"
        QStringList expected;      // program and arguments
    } cases[] = {
        {"vim", "/usr/bin/x-terminal-emulator", {"/usr/bin/x-terminal-emulator", "-e", "vim"}},
        {"nano -l",
         "/opt/gnome-terminal.wrapper",
         {"/opt/gnome-terminal.wrapper", "--wait", "--", "nano", "-l"}},
        {"/usr/bin/vi",
         "/opt/xfce4-terminal",
         {"/opt/xfce4-terminal", "--disable-server", "-x", "/usr/bin/vi"}},
        {"nvim", "/opt/konsole", {"/opt/konsole", "--nofork", "-e", "nvim"}},
        {"vim", "!/usr/bin/xterm", {"/usr/bin/xterm", "-e", "vim"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visual);
        const QString found = QString::fromLatin1(c.terminalFound);
        const bool onlyXterm = found.startsWith('!');
        const auto editor = FindTextEditor(QString::fromLatin1(c.visual), [&](const QString& name) {
            if (onlyXterm) {
                return name == "xterm" ? found.mid(1) : QString();
            }
            return name == "x-terminal-emulator" ? found : QString();
        });
        ASSERT_TRUE(editor.has_value());
        EXPECT_EQ(QStringList{editor->program} + editor->arguments, c.expected);
    }
    EXPECT_FALSE(FindTextEditor("vim", nothingInstalled).has_value());
}

} // namespace
