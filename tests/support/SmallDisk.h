// Conditions of a disk that lets the program down, for tests of what it leaves behind: a
// per-process file size limit (anywhere), and a real small file system (a tmpfs, where the
// tests run as root).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// While it lives, no file of this process may grow beyond `bytes`: a write past that fails
// with EFBIG, as on a disk that is full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old_;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A tmpfs of `kib` KiB mounted on a temporary folder; Mounted() is false where this process
// may not mount (not root, or no such right in its sandbox).
class SmallDisk {
public:
    explicit SmallDisk(int kib) {
        if (::geteuid() != 0 || !dir_.isValid()) {
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Fills every block that is left with a file of its own; Free() gives them back.
    void Fill() {
        QFile fill(filePath("fill"));
        if (!fill.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            return;
        }
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size()) {
        }
        // The last part of a block may still take a few bytes.
        while (fill.write("x", 1) == 1) {
        }
    }
    void Free() { QFile::remove(filePath("fill")); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
