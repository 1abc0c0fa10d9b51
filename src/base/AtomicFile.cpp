#include "base/AtomicFile.h"

#include "base/RunningInstance.h"
#include "base/TextRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace AtomicFile {
namespace {

// Closes a descriptor and removes the temporary file on every early way out.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!name.isEmpty()) {
            ::unlink(name.constData());
        }
    }
    // The file was renamed into place: nothing to remove.
    void Keep() { name.clear(); }

    int fd = -1;
    QByteArray name;
};

// Opens a new file of a random name beside `target`, never following a link and never
// taking over an existing file (the folder may be shared with other users).
bool openTemporary(const QByteArray& target, Temporary& temp, int* errorNumber) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    const QByteArray base = slash >= 0 ? target.mid(slash + 1) : target;
    // Named after this run, and its folder put on record first, so that a later start can
    // remove it when this program is killed before it is renamed or removed.
    const QByteArray tag = RunningInstance::Tag().toLatin1();
    RunningInstance::NoteTemporaryFolder(slash > 0 ? target.left(slash) : QByteArray("/"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + '.' + base.left(100) + '.' + tag + '.' +
                                QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
                                ".tmp";
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temp.fd = fd;
            temp.name = name;
            return true;
        }
        if (errno != EEXIST) {
            *errorNumber = errno;
            return false;
        }
    }
    *errorNumber = EEXIST;
    return false;
}

bool writeWholeImpl(int fd, QByteArrayView content, int* errorNumber) {
    const char* next = content.data();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            *errorNumber = errno;
            return false;
        }
        if (written == 0) {
            *errorNumber = ENOSPC;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

mode_t currentUmask() {
    // Read without changing it for longer than this call: the program has one thread that
    // creates files.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

QString SystemErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

std::optional<QByteArray> ReadAll(int fd, QString* error) {
    QByteArray content;
    char chunk[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(error, SystemErrorText(errno));
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(chunk, got);
        offset += got;
    }
}

bool Replace(const QString& path, QByteArrayView content, const Options& options, QString* error) {
    QString targetPath = QFileInfo(path).absoluteFilePath();
    if (options.followLink) {
        const QFileInfo link(targetPath);
        if (link.isSymLink()) {
            const QString target = link.canonicalFilePath();
            // A dangling link names the file to make.
            targetPath = target.isEmpty() ? link.symLinkTarget() : target;
        }
    }
    const QByteArray target = QFile::encodeName(targetPath);

    mode_t mode = 0;
    bool keepMode = false;
    struct stat old {};
    if (::lstat(target.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            return Fail(error, QStringLiteral("%1 is a folder.").arg(ShownPath(targetPath)));
        }
        if (S_ISREG(old.st_mode)) {
            mode = old.st_mode & 07777;
            keepMode = true;
        } else if (!S_ISLNK(old.st_mode)) {
            return Fail(error,
                        QStringLiteral("%1 is not a regular file.").arg(ShownPath(targetPath)));
        }
    } else if (errno != ENOENT) {
        return Fail(error,
                    QStringLiteral("%1: %2").arg(ShownPath(targetPath), SystemErrorText(errno)));
    }
    if (options.mode) {
        mode = *options.mode & 07777;
        keepMode = true;
    }
    if (!keepMode) {
        mode = 0666 & ~currentUmask();
    }

    Temporary temp;
    int errorNumber = 0;
    if (!openTemporary(target, temp, &errorNumber)) {
        return Fail(error, QStringLiteral("No file can be written in the folder of %1: %2")
                               .arg(ShownPath(targetPath), SystemErrorText(errorNumber)));
    }
    const auto writeFailed = [&](int number) {
        return Fail(error, QStringLiteral("%1 could not be written: %2")
                               .arg(ShownPath(targetPath), SystemErrorText(number)));
    };
    if (!writeWholeImpl(temp.fd, content, &errorNumber)) {
        return writeFailed(errorNumber);
    }
    if (::fchmod(temp.fd, mode) != 0) {
        return writeFailed(errno);
    }
    // A full disk may only show when the data reaches it.
    if (::fsync(temp.fd) != 0) {
        return writeFailed(errno);
    }
    struct stat written {};
    if (::fstat(temp.fd, &written) != 0) {
        return writeFailed(errno);
    }
    if (written.st_size != content.size()) {
        return writeFailed(ENOSPC);
    }
    const int fd = std::exchange(temp.fd, -1);
    if (::close(fd) != 0) {
        return writeFailed(errno);
    }
    if (::rename(temp.name.constData(), target.constData()) != 0) {
        return writeFailed(errno);
    }
    temp.Keep();
    // The rename itself on the disk; the file is in place whatever this answers.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray("/");
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool WriteWhole(int fd, QByteArrayView content, int* errorNumber) {
    int ignored = 0;
    return writeWholeImpl(fd, content, errorNumber != nullptr ? errorNumber : &ignored);
}

} // namespace AtomicFile
