/*
 * Opens data files for a save or an undo and manages the private backup folder. The constructor
 * calls Open up to three times. Open opens the path without following a link and without blocking,
 * checks that it is a regular file the owner may write, and takes an exclusive flock. It then
 * compares the path's device and inode with the locked descriptor, and retries when the file was
 * replaced meanwhile. Once open, Content, Stamp, HoldsAt and Append act on that locked descriptor.
 * Append forces the bytes to disk and cuts the file back to its earlier size when anything fails.
 */
#include "records/DataFile.h"

#include "base/AtomicFile.h"
#include "base/RunningInstance.h"
#include "base/TextRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program saving to the same file holds its lock for the few milliseconds of one
// save; a lock held much longer belongs to something that hangs.
constexpr int kLockAttempts = 100;
// At most 100 tries 20 ms apart: a lock held for about two seconds counts as busy.
constexpr int kLockPauseMs = 20;

// Polls a non-blocking flock so the wait is bounded. EINTR and EWOULDBLOCK are retried, while any
// other error returns false at once with flock's errno. When the tries run out, errno is set to
// EWOULDBLOCK so that Open can mark the file busy.
bool lockExclusively(int fd) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        QThread::msleep(kLockPauseMs);
    }
    errno = EWOULDBLOCK;
    return false;
}

} // namespace

QString BackupFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is treated like an unset one, since the XDG rules allow only
    // absolute paths.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/linealis");
}

QString BackupPathFor(const QString& dataPath, const QString& folder, const QString& instanceTag) {
    const QString absolute = QFileInfo(dataPath).absoluteFilePath();
    // The first 24 hex digits (96 bits) of the SHA-256 of the absolute path set apart data files
    // that share a name. For example, "/home/u/My Data.txt" becomes "My_Data-<hash>-<tag>.bak".
    const QByteArray hash =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // The data file's name first, so that a person looking in the folder finds their way.
    QString name = QFileInfo(dataPath).completeBaseName().left(40);
    // Only ASCII letters, digits, "-" and "_" stay; spaces, dots and non-ASCII letters such as "é"
    // become "_".
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') &&
            c != QLatin1Char('_')) {
            c = QLatin1Char('_');
        }
    }
    return folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash) +
           QLatin1Char('-') + instanceTag + QStringLiteral(".bak");
}

QString NewInstanceTag() {
    // The run's own tag: a later start removes the backups of a run no longer running by it.
    return RunningInstance::Tag();
}

QByteArray EncodedLine(const QString& line) {
    return line.toUtf8() + QByteArrayLiteral("\r\n");
}

bool PrepareBackupFolder(const QString& folder, QString* error) {
    const QString parent = QFileInfo(folder).absolutePath();
    // Only the parent is made with default permissions; the folder itself is made below with mode
    // 0700, so it is never open to others even for a moment.
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) {
        return Fail(error,
                    QStringLiteral("The folder %1 could not be made.").arg(ShownPath(parent)));
    }
    const QByteArray name = QFile::encodeName(folder);
    // EEXIST is accepted because whatever already exists is checked next with lstat, which sees a
    // link as a link rather than its target.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return Fail(error, QStringLiteral("The folder %1 could not be made: %2")
                               .arg(ShownPath(folder), AtomicFile::SystemErrorText(errno)));
    }
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        return Fail(error, QStringLiteral("The folder %1 cannot be used: %2")
                               .arg(ShownPath(folder), AtomicFile::SystemErrorText(errno)));
    }
    if (S_ISLNK(info.st_mode)) {
        return Fail(error, QStringLiteral("The backup folder %1 is a link; backups are only "
                                          "kept in a folder of your own.")
                               .arg(ShownPath(folder)));
    }
    if (!S_ISDIR(info.st_mode)) {
        return Fail(error,
                    QStringLiteral("The backup folder %1 is not a folder.").arg(ShownPath(folder)));
    }
    if (info.st_uid != ::geteuid()) {
        return Fail(
            error,
            QStringLiteral("The backup folder %1 belongs to another user.").arg(ShownPath(folder)));
    }
    // chmod runs only when group or others hold some permission bit.
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0) {
        return Fail(error, QStringLiteral("The backup folder %1 cannot be made private: %2")
                               .arg(ShownPath(folder), AtomicFile::SystemErrorText(errno)));
    }
    return true;
}

bool CreateDataFile(const QString& path, const QString& header, QString* error) {
    return AtomicFile::Replace(path, EncodedLine(header), {}, error);
}

QString ResolvedDataPath(const QString& chosen) {
    const QFileInfo info(chosen);
    // A path that is not a link is only made absolute. For a link, the canonical path resolves the
    // whole chain, and it is empty when the target is missing, so the link's own target is used
    // then.
    if (!info.isSymLink()) {
        return info.absoluteFilePath();
    }
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

OpenDataFile::OpenDataFile(const QString& path, Access access) {
    // An undo of another program may put a new file in place while this one waits for the
    // lock: a row appended to the old one would be lost with it. Open the new one then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Open returns true when it is finished, whether or not it succeeded. False means only
        // that the path was replaced while waiting for the lock. Closing the descriptor releases
        // that lock before the next try.
        if (Open(path, access)) {
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    error_ = QStringLiteral("%1 keeps being replaced.").arg(ShownPath(path));
}

bool OpenDataFile::Open(const QString& path, Access access) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO put in the file's place cannot hang the program; never
    // through a link.
    const bool append = access != Access::Read;
    // O_APPEND makes every write land at the end of the file; O_CLOEXEC keeps the descriptor out
    // of programs started later.
    const int flags = (append ? O_RDWR | O_APPEND : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(name.constData(), flags);
    if (fd_ < 0) {
        switch (errno) {
        // With O_NOFOLLOW, a link as the last path component fails with ELOOP.
        case ELOOP:
            error_ = QStringLiteral("%1 has been replaced by a link.").arg(ShownPath(path));
            break;
        case ENOENT:
            error_ = QStringLiteral("%1 does not exist any more.").arg(ShownPath(path));
            break;
        case EISDIR:
            error_ = QStringLiteral("%1 is a folder.").arg(ShownPath(path));
            break;
        default:
            error_ =
                QStringLiteral("%1: %2").arg(ShownPath(path), AtomicFile::SystemErrorText(errno));
        }
        return true;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = QStringLiteral("%1: %2").arg(ShownPath(path), AtomicFile::SystemErrorText(errno));
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = QStringLiteral("%1 is not a regular file.").arg(ShownPath(path));
        return true;
    }
    // The permission bits are kept even when the read-only check below refuses the file.
    mode_ = info.st_mode & 07777;
    // A file its owner made read-only stays so, also for a user whom the system would let
    // write it anyway.
    if (append && (info.st_mode & S_IWUSR) == 0) {
        error_ = QStringLiteral("%1 is read-only.").arg(ShownPath(path));
        return true;
    }
    // busy_ is set only when the whole wait ran out; other lock errors leave it false.
    if (!lockExclusively(fd_)) {
        busy_ = errno == EWOULDBLOCK;
        error_ = QStringLiteral("%1 is in use by another program.").arg(ShownPath(path));
        return true;
    }
    // When the path is gone or names another inode, the lock is held on a file no longer there, so
    // Open returns false and the constructor tries again.
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != info.st_dev ||
        now.st_ino != info.st_ino) {
        return false;
    }
    const std::optional<FileStamp> locked = StampOf(fd_);
    if (!locked) {
        error_ = QStringLiteral("%1: %2").arg(ShownPath(path), AtomicFile::SystemErrorText(errno));
        return true;
    }
    // The size is taken under the lock, so Append later measures its rows against it.
    size_ = locked->size;
    path_ = path;
    // Read and Append load the content now, and a read failure makes the whole object unusable
    // through error_. AppendUnread defers reading to ReadContent.
    if (access != Access::AppendUnread) {
        QString readError;
        if (!ReadContent(&readError)) {
            error_ = readError;
        }
    }
    return true;
}

bool OpenDataFile::ReadContent(QString* error) {
    // Any opening error is reported again here.
    if (fd_ < 0 || !error_.isEmpty()) {
        return Fail(error, error_);
    }
    // Later calls do not read again; content_ then already holds what Append added.
    if (read_) {
        return true;
    }
    QString readError;
    const std::optional<QByteArray> content = AtomicFile::ReadAll(fd_, &readError);
    if (!content) {
        return Fail(error,
                    QStringLiteral("%1 could not be read: %2").arg(ShownPath(path_), readError));
    }
    content_ = *content;
    // The size becomes the number of bytes actually read.
    size_ = content_.size();
    read_ = true;
    return true;
}

std::optional<FileStamp> OpenDataFile::Stamp() const {
    if (fd_ < 0 || !error_.isEmpty()) {
        return std::nullopt;
    }
    return StampOf(fd_);
}

bool OpenDataFile::HoldsAt(qint64 offset, const QByteArray& bytes) const {
    if (fd_ < 0 || !error_.isEmpty() || offset < 0) {
        return false;
    }
    // pread leaves the file offset unchanged and is repeated for short reads. A zero return means
    // the file ends before `bytes` does, so the answer is false. Empty `bytes` compare equal
    // without any read.
    QByteArray found(bytes.size(), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < found.size()) {
        const ssize_t n =
            ::pread(fd_, found.data() + got, size_t(found.size() - got), off_t(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += n;
    }
    return found == bytes;
}

namespace {

// The nanosecond fields tell apart two writes within one second.
FileStamp StampFrom(const struct stat& info) {
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedSec = qint64(info.st_mtim.tv_sec);
    stamp.modifiedNsec = qint64(info.st_mtim.tv_nsec);
    stamp.changedSec = qint64(info.st_ctim.tv_sec);
    stamp.changedNsec = qint64(info.st_ctim.tv_nsec);
    return stamp;
}

} // namespace

std::optional<FileStamp> StampOf(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return StampFrom(info);
}

std::optional<FileStamp> StampAt(const QString& path) {
    struct stat info {};
    // lstat returns a link's own status, so a link or any non-regular file at the path gives no
    // stamp.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return StampFrom(info);
}

OpenDataFile::~OpenDataFile() {
    if (fd_ >= 0) {
        ::close(fd_); // releases the lock
    }
}

bool OpenDataFile::Append(const QByteArray& bytes, QString* error) {
    if (fd_ < 0 || !error_.isEmpty()) {
        return Fail(error, error_);
    }
    // The expected start is the size under the lock plus earlier appends, not the file's current
    // size.
    const off_t before = off_t(size_);
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    int errorNumber = 0;
    while (left > 0 && errorNumber == 0) {
        const ssize_t written = ::write(fd_, next, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write would loop forever, so it is reported as a full disk.
        if (written <= 0) {
            errorNumber = written < 0 ? errno : ENOSPC;
            break;
        }
        next += written;
        left -= written;
    }
    // On the disk before it counts as written: a full disk may only show at this point.
    if (errorNumber == 0 && ::fsync(fd_) != 0) {
        errorNumber = errno;
    }
    struct stat info {};
    // The file must grow by exactly the appended bytes: 120 bytes plus an 18-byte row must give
    // 138. Any other size means something else changed it, and the write is undone.
    if (errorNumber == 0 && (::fstat(fd_, &info) != 0 || info.st_size != before + bytes.size())) {
        errorNumber = EIO;
    }
    if (errorNumber != 0) {
        // A part of the row may have gone in: take it out again.
        if (::ftruncate(fd_, before) == 0) {
            ::fsync(fd_);
        }
        return Fail(error, AtomicFile::SystemErrorText(errorNumber));
    }
    // A file opened unread keeps only its size up to date.
    if (read_) {
        content_.append(bytes);
    }
    size_ += bytes.size();
    return true;
}
