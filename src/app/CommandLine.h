// The program's command line: `linealis [FILE]`, `--help` and `--version`. Plain QtCore, so
// that help and version can be printed before (and without) a connection to a display.
#pragma once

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
    QString Text; // what to print for every action but Run
};

// Exit status of a command line that could not be understood.
inline constexpr int kUsageError = 2;

// Reads `arguments` (the program's name first). A relative FILE is taken from
// `currentFolder`; a file: URL stands for its local path.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);
