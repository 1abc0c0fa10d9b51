/*
 * Reads memory figures from /proc, the cgroup v2 tree and getrlimit, and reduces them to a limit
 * for one picture. A limit set through SetImageMemoryLimit, held in an atomic, overrides them.
 * Also sizes pictures in bytes and words byte counts for messages.
 */
#include "platform/ImageLimits.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <sys/resource.h>

namespace {

// 0 means no limit is set; it is atomic so any thread may set it while decodes read it.
std::atomic<qint64> setLimit{0};

// The first number after `key` in a /proc file of "Key:   value kB" lines, in bytes.
std::optional<qint64> KilobytesEntry(const QByteArray& text, const QByteArray& key) {
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(key + ':')) {
            bool ok = false;
            // Takes the first token after the colon: "MemAvailable:   8000 kB" gives 8000, so
            // 8192000 bytes. Values below 2^50 kB cannot overflow when multiplied.
            const QByteArray value = line.mid(key.size() + 1).trimmed().split(' ').value(0);
            const qint64 kb = value.toLongLong(&ok);
            if (ok && kb >= 0 && kb < (qint64(1) << 50)) {
                return kb * 1024;
            }
        }
    }
    return std::nullopt;
}

QByteArray ReadSmallFile(const QString& path) {
    QFile file(path);
    // Reads at most 64 KiB; a file that cannot be opened gives empty bytes, which every parser
    // here takes as unknown.
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

// A control group file holding one number of bytes; "max" and anything else: unknown.
std::optional<qint64> GroupNumber(const QString& path) {
    bool ok = false;
    const qint64 value = ReadSmallFile(path).trimmed().toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

// The process's control group folder (cgroup v2: the "0::/path" line), else the root.
QString GroupFolder() {
    for (const QByteArray& line : ReadSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (line.startsWith("0::/")) {
            // mid(3) keeps the leading slash: "0::/user.slice" gives /sys/fs/cgroup/user.slice. A
            // root path, or one containing "..", gives the root.
            const QString path = QString::fromUtf8(line.mid(3)).trimmed();
            if (!path.contains(QStringLiteral(".."))) {
                return QStringLiteral("/sys/fs/cgroup") + (path == QStringLiteral("/") ? "" : path);
            }
        }
    }
    return QStringLiteral("/sys/fs/cgroup");
}

} // namespace

qint64 ImageMemoryLimitFrom(const MemoryFigures& figures) {
    std::optional<qint64> room;
    const auto consider = [&room](std::optional<qint64> limit, std::optional<qint64> used) {
        if (limit) {
            // Usage above a limit leaves 0 room, never a negative amount.
            const qint64 left = std::max<qint64>(0, *limit - used.value_or(0));
            room = room ? std::min(*room, left) : left;
        }
    };
    consider(figures.available, std::nullopt);
    consider(figures.groupLimit, figures.groupUsed);
    consider(figures.addressLimit, figures.addressUsed);
    if (!room) {
        return kImageMemoryFallback;
    }
    // Available 8 GB and a group limit of 4 GB with 1 GB used leave 3 GB of room, so the limit is
    // 1.5 GB.
    return std::max<qint64>(*room / 2, qint64(1024) * 1024);
}

MemoryFigures ReadMemoryFigures() {
    MemoryFigures figures;
    figures.available =
        KilobytesEntry(ReadSmallFile(QStringLiteral("/proc/meminfo")), "MemAvailable");
    const QString group = GroupFolder();
    figures.groupLimit = GroupNumber(group + QStringLiteral("/memory.max"));
    // Usage only counts against a limit, so it is read only when there is one.
    if (figures.groupLimit) {
        figures.groupUsed = GroupNumber(group + QStringLiteral("/memory.current"));
    }
    rlimit address{};
    // Staying below 2^62 lets the cast to qint64 keep the value.
    if (getrlimit(RLIMIT_AS, &address) == 0 && address.rlim_cur != RLIM_INFINITY &&
        address.rlim_cur < (rlim_t(1) << 62)) {
        figures.addressLimit = qint64(address.rlim_cur);
        figures.addressUsed =
            KilobytesEntry(ReadSmallFile(QStringLiteral("/proc/self/status")), "VmSize");
    }
    return figures;
}

qint64 ImageMemoryLimit() {
    const qint64 set = setLimit.load();
    return set > 0 ? set : ImageMemoryLimitFrom(ReadMemoryFigures());
}

void SetImageMemoryLimit(qint64 bytes) {
    // Negative values clamp to 0, which hands the limit back to the machine's figures.
    setLimit.store(std::max<qint64>(0, bytes));
}

qint64 PictureBytes(qint64 width, qint64 height, int bitsPerPixel) {
    // For 3 pixels at 24 bits: (72 + 31) / 32 = 3 words, so 12 bytes a row.
    return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

QString MemorySizeText(qint64 bytes) {
    constexpr double Mega = 1024.0 * 1024.0;
    if (bytes >= qint64(10) * 1024 * 1024 * 1024) {
        return QStringLiteral("%1 GB").arg(std::nearbyint(bytes / (Mega * 1024)));
    }
    if (bytes >= qint64(1024) * 1024 * 1024) {
        return QStringLiteral("%1 GB").arg(bytes / (Mega * 1024), 0, 'f', 1);
    }
    if (bytes >= qint64(10) * 1024 * 1024) {
        return QStringLiteral("%1 MB").arg(std::nearbyint(bytes / Mega));
    }
    if (bytes >= qint64(1024) * 1024) {
        return QStringLiteral("%1 MB").arg(bytes / Mega, 0, 'f', 1);
    }
    // Rounds kilobytes up, so 1 byte shows as 1 kB and 0 as 0 kB.
    return QStringLiteral("%1 kB").arg((bytes + 1023) / 1024);
}
