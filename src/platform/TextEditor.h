// The user's plain-text editor: $VISUAL when set, else the first graphical text editor
// installed from a short list of common ones. The editor's process must live exactly as long
// as the file is open in it, since saves wait for it to end: graphical editors that hand a
// file to an instance already running are started in their own-instance mode, and an editor
// that needs a terminal runs in a terminal window that lives as long as it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct EditorCommand {
    QString program;
    QStringList arguments; // given before the file to edit
};

// A graphical editor of the list, with the option that keeps its process to one file.
struct KnownEditor {
    const char* name;
    const char* ownInstanceOption; // null: every start is a process of its own already
};

// The graphical editors looked for when $VISUAL is not set, the desktops' own first.
const std::initializer_list<KnownEditor>& KnownEditors();

// True for editors that run in a terminal (vi, nano, ...), named by path or by name.
bool IsTerminalEditor(const QString& program);

// The editor to start. `visual` is the value of $VISUAL (a program, possibly followed by
// arguments, split like a command line but never run through a shell); `findExecutable`
// answers the full path of a program name on the PATH, or an empty text. Empty when there
// is no editor to start (also when $VISUAL names a terminal editor and no terminal is
// installed).
std::optional<EditorCommand>
FindTextEditor(const QString& visual, const std::function<QString(const QString&)>& findExecutable);

// The editor of this machine and this user's environment.
std::optional<EditorCommand> SystemTextEditor();
