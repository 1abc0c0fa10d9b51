// Replacing a whole file so that it is either the old file or the new one, never a part of
// either: the content goes into a temporary file beside the target, every write and the
// flush to the disk are checked, and only a complete file is renamed into place. Used for
// every file the program replaces: the settings, the data file, its backup and its restore.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace AtomicFile {

struct Options {
    // Permission bits of the new file. Unset: those of the file it replaces, or, for a new
    // file, read and write for everyone the umask lets through.
    std::optional<mode_t> mode;
    // True: a symbolic link at the path is kept and the file it points to is replaced (a
    // settings file kept in another folder). False: a link at the path is itself replaced,
    // so nothing is ever written through it.
    bool followLink = false;
};

// Makes `path` hold exactly `content`. On any failure (no room, no permission, a folder or
// other non-regular file in the way) the old file stays as it was, no temporary file is
// left behind, and `error`, when given, says why in a sentence.
bool Replace(const QString& path, QByteArrayView content, const Options& options = {},
             QString* error = nullptr);

// The text of a system error number, as the user reads it ("No space left on device").
QString SystemErrorText(int errorNumber);

// Reads the whole of an open descriptor from offset 0 (never blocks on a regular file).
// Empty optional on a read error; `error` then says why.
std::optional<QByteArray> ReadAll(int fd, QString* error = nullptr);

// Writes all of `content` at the descriptor's offset, going on after short writes and
// interruptions. False when it cannot, with the system's error number in `errorNumber`.
bool WriteWhole(int fd, QByteArrayView content, int* errorNumber = nullptr);

} // namespace AtomicFile
