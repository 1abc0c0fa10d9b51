/*
 * Keeps one registration file per run in the state folder. Register makes it under another name,
 * takes an exclusive flock and renames it into place. NoteTemporaryFolder appends each new folder
 * to it, and Unregister removes this run's files from every noted folder and then the
 * registration. RemoveLeftoversOfEndedRuns treats another run as ended when its lock can be taken,
 * since a lock goes away when its holder's descriptor closes. The shared state lives in one
 * Registration, guarded by its mutex.
 */
#include "base/RunningInstance.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RunningInstance {
namespace {

const QByteArray kRegistrationPrefix = "running-";

struct Registration {
    std::mutex lock;
    int fd = -1;            // the registration file, locked while the program runs
    QByteArray stateFolder; // where it lies, with the backups
    QByteArray path;        // the registration file
    QSet<QByteArray> noted; // folders already on record
    bool atExitInstalled = false;
};

Registration& registration() {
    static Registration* r = new Registration; // never destroyed: used from atexit
    return *r;
}

void atExit() {
    Unregister();
}

// A zero-byte write counts as a failure, so the loop cannot spin. The registration is opened with
// O_APPEND, so each line lands at the end.
bool writeWhole(int fd, const QByteArray& bytes) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// pread from offset 0 leaves the descriptor's offset alone. A read error ends the loop with what
// was read so far, so a damaged registration gives fewer folders rather than none.
QByteArray readWhole(int fd) {
    QByteArray content;
    char chunk[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return content;
        }
        content.append(chunk, got);
        offset += got;
    }
}

// Removes the files of run `tag` in `folder`: its temporary files, and in the state folder
// its backups. Only regular files of this user, never through a link.
int removeFilesOf(const QByteArray& folder, const QByteArray& tag, bool backupsToo) {
    // O_NOFOLLOW: a noted folder that has since become a symbolic link is not opened, so nothing
    // is removed through it.
    const int folderFd =
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        return 0;
    }
    DIR* listing = ::fdopendir(folderFd);
    if (listing == nullptr) {
        ::close(folderFd);
        return 0;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (IsTemporaryOf(name, tag) || (backupsToo && IsBackupOf(name, tag))) {
            names.append(name);
        }
    }
    int removed = 0;
    for (const QByteArray& name : names) {
        struct stat info {};
        // Checking and removing relative to folderFd acts on the folder that was listed, even if
        // its path is renamed meanwhile.
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::unlinkat(folderFd, name.constData(), 0) == 0) {
            ++removed;
        }
    }
    ::closedir(listing); // closes folderFd
    return removed;
}

// The folders a registration lists, one per line, percent-encoded.
QList<QByteArray> notedFolders(const QByteArray& content) {
    QList<QByteArray> folders;
    for (const QByteArray& line : content.split('\n')) {
        if (!line.isEmpty()) {
            folders.append(QByteArray::fromPercentEncoding(line));
        }
    }
    return folders;
}

} // namespace

const QString& Tag() {
    static const QString tag = QString::number(::getpid()) + QLatin1Char('-') +
                               QString::number(QRandomGenerator::system()->generate64(), 36);
    return tag;
}

bool Register(const QString& stateFolder) {
    Registration& r = registration();
    const std::lock_guard guard(r.lock);
    if (r.fd >= 0) {
        return true;
    }
    const QByteArray folder = QFile::encodeName(stateFolder);
    const QByteArray tag = Tag().toLatin1();
    const QByteArray path = folder + '/' + kRegistrationPrefix + tag;
    // Made under another name and locked before it is put in place, so that a start
    // cleaning up never finds it unlocked.
    const QByteArray making = folder + "/.making-" + kRegistrationPrefix + tag;
    const int fd = ::open(making.constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // On failure the half-made file is removed and `r` stays unset, so every later call sees the
    // run as unregistered.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(making.constData(), path.constData()) != 0) {
        ::unlink(making.constData());
        ::close(fd);
        return false;
    }
    r.fd = fd;
    r.stateFolder = folder;
    r.path = path;
    // The state folder is only noted in memory, not written, so Unregister removes the backups
    // there. A later start always cleans that folder anyway, as its own.
    r.noted = {folder};
    if (!r.atExitInstalled) {
        r.atExitInstalled = true;
        std::atexit(atExit);
    }
    return true;
}

void NoteTemporaryFolder(const QByteArray& folder) {
    Registration& r = registration();
    const std::lock_guard guard(r.lock);
    if (r.fd < 0 || r.noted.contains(folder)) {
        return;
    }
    // Percent-encoding escapes a newline in a folder name, so each folder stays on one line. Only
    // a successful write marks the folder as noted, so a failed one is tried again at the next
    // temporary file.
    if (writeWhole(r.fd, folder.toPercentEncoding("/") + '\n')) {
        r.noted.insert(folder);
    }
}

bool IsTemporaryOf(const QByteArray& fileName, const QByteArray& tag) {
    if (tag.isEmpty() || !fileName.startsWith('.') || !fileName.endsWith(".tmp")) {
        return false;
    }
    // Example: ".data.csv.4321-k3.z9.tmp" with tag "4321-k3" loses ".tmp", finds "z9" after the
    // last dot (base-36 characters only), and keeps ".data.csv.4321-k3". Its 17 characters are at
    // least 7 + 3, and it ends with ".4321-k3", so the answer is true.
    QByteArray rest = fileName.chopped(4);
    const qsizetype dot = rest.lastIndexOf('.');
    if (dot <= 0 || dot == rest.size() - 1) {
        return false;
    }
    for (const char c : rest.mid(dot + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    rest.truncate(dot);
    // "." + a target name of at least one character + "." + tag
    return rest.size() >= tag.size() + 3 && rest.endsWith('.' + tag);
}

bool IsBackupOf(const QByteArray& fileName, const QByteArray& tag) {
    return !tag.isEmpty() &&
           (fileName.endsWith('-' + tag + ".bak") || fileName.endsWith('-' + tag + ".bak.next"));
}

int RemoveLeftoversOfEndedRuns(const QString& stateFolder) {
    const QByteArray folder = QFile::encodeName(stateFolder);
    const QByteArray ownTag = Tag().toLatin1();
    QList<QByteArray> registrations;
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            // The name must be longer than the prefix so the tag is not empty. ".making-running-…"
            // names do not start with the prefix and are not taken.
            if (name.startsWith(kRegistrationPrefix) && name.size() > kRegistrationPrefix.size()) {
                registrations.append(name);
            }
        }
        ::closedir(listing);
    }
    int removed = 0;
    for (const QByteArray& name : registrations) {
        const QByteArray tag = name.mid(kRegistrationPrefix.size());
        if (tag == ownTag) {
            continue;
        }
        const QByteArray path = folder + '/' + name;
        // O_NONBLOCK keeps the open from waiting on a FIFO found under this name, which fstat then
        // turns away.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // A registration still locked belongs to a program that runs.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        QList<QByteArray> folders = notedFolders(readWhole(fd));
        // The state folder is cleaned in the next line together with the backups. Every other
        // noted folder gets its temporary files removed only.
        folders.removeAll(folder);
        removed += removeFilesOf(folder, tag, true);
        for (const QByteArray& noted : folders) {
            removed += removeFilesOf(noted, tag, false);
        }
        ::unlink(path.constData());
        ::close(fd);
    }
    return removed;
}

void Unregister() {
    Registration& r = registration();
    const std::lock_guard guard(r.lock);
    if (r.fd < 0) {
        return;
    }
    const QByteArray tag = Tag().toLatin1();
    for (const QByteArray& noted : std::as_const(r.noted)) {
        removeFilesOf(noted, tag, noted == r.stateFolder);
    }
    ::unlink(r.path.constData());
    ::close(r.fd);
    // Reset so that a later call, such as the atexit one after main's own, returns at once.
    r.fd = -1;
    r.noted.clear();
}

} // namespace RunningInstance
