// The program's command line: `linealis [FILE]`, `--help` and `--version`. Plain QtCore, so
// that help and version can be printed before (and without) a connection to a display.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action {
        Run,         // start the program, opening File when it is not empty
        ShowHelp,    // print Text to standard output and end successfully
        ShowVersion, // print Text to standard output and end successfully
        Fail,        // print Text to standard error and end with a usage error
    };
    Action action = Action::Run;
    QString File; // absolute path of the picture to open, empty when none was given
    // The same path as the system's bytes, when the name given is not valid in the system's
    // encoding and so File cannot name it exactly; empty otherwise.
    QByteArray FileBytes;
    QString Text; // what to print for every action but Run
};

// Exit status of a command line that could not be understood.
inline constexpr int kUsageError = 2;

// Reads `arguments` (the program's name first). A relative FILE is taken from
// `currentFolder`. A file: URL stands for its local path, unless a file of exactly that name
// exists in `currentFolder` ("file:x.png" is that file when there is one, else x.png).
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);

// The command line as the program receives it, before the toolkit has seen it: the toolkit's
// own options (-platform NAME, -display NAME, -style=NAME, -reverse, ...) are passed over, and
// a FILE whose name is not valid in the system's encoding keeps its bytes in FileBytes.
CommandLine ParseRawCommandLine(const QList<QByteArray>& arguments, const QString& currentFolder);

// `arguments` without the options the toolkit takes for itself, and their values.
QStringList WithoutToolkitOptions(const QStringList& arguments);
