/*
 * Picks the command that opens a file in a text editor so that the editor's process lasts as long
 * as the editing. FindTextEditor splits $VISUAL into a program and its arguments. A terminal
 * editor is handed to inTerminal, which wraps it in the system's terminal emulator. A graphical
 * editor is run as given, with the own-instance option from the known list added when no arguments
 * came with it. Without $VISUAL, the first known editor the lookup finds is used.
 */
#include "platform/TextEditor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Each one's own-instance option as its --help gives it (Debian 12's versions).
const std::initializer_list<KnownEditor> kKnownEditors = {
    {"gnome-text-editor", "--standalone"},
    {"gedit", "--standalone"},
    {"kwrite", nullptr},
    {"kate", "--new"},
    {"mousepad", "--disable-server"},
    {"featherpad", "--standalone"},
    {"l3afpad", nullptr},
    {"leafpad", nullptr},
    {"geany", "--new-instance"},
    {"xedit", nullptr},
};

// Matched against the file name alone, so /usr/bin/vim and vim both count.
const char* const kTerminalEditors[] = {
    "vi",  "vim",  "vim.basic", "vim.tiny", "nvim", "nano", "pico", "micro", "joe",
    "jed", "ne",   "mcedit",    "mg",       "vis",  "kak",  "hx",   "helix", "ed",
    "ex",  "zile", "jove",      "elvis",    "nvi",  "view", "rnano"};

// Terminal emulators and the arguments that run a command in them so that their process
// lives until the command ends (some hand a new window to a server and exit at once).
struct Terminal {
    const char* name;
    QStringList run;
};

// Matched against the resolved name of x-terminal-emulator; a terminal not listed here, and xterm,
// get plain -e.
const Terminal kTerminals[] = {
    {"gnome-terminal", {"--wait", "--"}},
    {"gnome-terminal.wrapper", {"--wait", "--"}},
    {"xfce4-terminal", {"--disable-server", "-x"}},
    {"xfce4-terminal.wrapper", {"--disable-server", "-x"}},
    {"konsole", {"--nofork", "-e"}},
    {"mate-terminal", {"--disable-factory", "-x"}},
    {"mate-terminal.wrapper", {"--disable-factory", "-x"}},
};

// Gives nothing when neither x-terminal-emulator nor xterm is found; e.g. vim with -p under a
// resolved gnome-terminal becomes gnome-terminal --wait -- vim -p.
std::optional<EditorCommand>
inTerminal(EditorCommand editor, const std::function<QString(const QString&)>& findExecutable) {
    QStringList run{QStringLiteral("-e")};
    QString terminal = findExecutable(QStringLiteral("x-terminal-emulator"));
    if (!terminal.isEmpty()) {
        // The alternatives link names the terminal the user chose.
        const QString chosen = QFileInfo(terminal).canonicalFilePath();
        // An empty canonical path, as for a dangling link, falls back to the link's own name.
        const QString name = QFileInfo(chosen.isEmpty() ? terminal : chosen).fileName();
        for (const Terminal& known : kTerminals) {
            if (name == QLatin1String(known.name)) {
                run = known.run;
            }
        }
    } else {
        terminal = findExecutable(QStringLiteral("xterm"));
    }
    if (terminal.isEmpty()) {
        return std::nullopt;
    }
    return EditorCommand{terminal, run + QStringList{editor.program} + editor.arguments};
}

} // namespace

const std::initializer_list<KnownEditor>& KnownEditors() {
    return kKnownEditors;
}

bool IsTerminalEditor(const QString& program) {
    const QString name = QFileInfo(program).fileName();
    for (const char* known : kTerminalEditors) {
        if (name == QLatin1String(known)) {
            return true;
        }
    }
    return false;
}

std::optional<EditorCommand>
FindTextEditor(const QString& visual,
               const std::function<QString(const QString&)>& findExecutable) {
    // An empty or blank $VISUAL yields no words and falls through to the search of the known list.
    QStringList words = QProcess::splitCommand(visual);
    if (!words.isEmpty()) {
        // The first word is the program; the rest stay as its arguments.
        EditorCommand editor{words.takeFirst(), words};
        if (IsTerminalEditor(editor.program)) {
            return inTerminal(std::move(editor), findExecutable);
        }
        // A known editor named in $VISUAL without options keeps to its own instance too;
        // options given with it are the user's choice.
        const QString name = QFileInfo(editor.program).fileName();
        for (const KnownEditor& known : kKnownEditors) {
            // For example VISUAL=kate yields kate --new, while kate with any argument is left
            // exactly as written.
            if (name == QLatin1String(known.name) && known.ownInstanceOption != nullptr &&
                editor.arguments.isEmpty()) {
                editor.arguments << QString::fromLatin1(known.ownInstanceOption);
            }
        }
        return editor;
    }
    // In list order, the first name the lookup resolves wins, and its full path becomes the
    // program.
    for (const KnownEditor& known : kKnownEditors) {
        const QString path = findExecutable(QString::fromLatin1(known.name));
        if (!path.isEmpty()) {
            QStringList arguments;
            if (known.ownInstanceOption != nullptr) {
                arguments << QString::fromLatin1(known.ownInstanceOption);
            }
            return EditorCommand{path, arguments};
        }
    }
    return std::nullopt;
}

std::optional<EditorCommand> SystemTextEditor() {
    // QStandardPaths::findExecutable searches PATH and returns an empty string when nothing is
    // found, which is the contract FindTextEditor expects.
    return FindTextEditor(qEnvironmentVariable("VISUAL"),
                          [](const QString& name) { return QStandardPaths::findExecutable(name); });
}
