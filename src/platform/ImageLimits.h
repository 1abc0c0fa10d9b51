// How large a decoded picture may be. The memory limit follows the machine: what is free now,
// and the limits the process runs under (its control group's memory.max, its address space
// limit). Larger (or hostile) images are refused, before decoding when their size is known,
// instead of exhausting memory.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The longest side of an image that can be shown. At 200 % the picture becomes a widget, and
// a widget is at most 16777215 pixels long; longer sides come only from lying headers.
inline constexpr int kImageSideLimit = 8388607;

// What the machine and the process have, in bytes; each figure is unknown when it cannot be
// read.
struct MemoryFigures {
    std::optional<qint64> available;    // the kernel's estimate of what can be had now
    std::optional<qint64> groupLimit;   // the control group's memory.max ("max": unknown)
    std::optional<qint64> groupUsed;    // the control group's memory.current
    std::optional<qint64> addressLimit; // RLIMIT_AS (infinite: unknown)
    std::optional<qint64> addressUsed;  // the process's virtual size now
};

// The limit used when no figure could be read.
inline constexpr qint64 kImageMemoryFallback = qint64(1024) * 1024 * 1024;

// The most one decoded picture may take: half of the least room any of the figures leaves (the
// picture shown stays while the next one decodes, and the decoder needs room of its own).
// kImageMemoryFallback when nothing is known; never below 1 MB.
qint64 ImageMemoryLimitFrom(const MemoryFigures& figures);

// The figures of this machine and process (/proc/meminfo, the process's control group under
// /sys/fs/cgroup, getrlimit, /proc/self/status).
MemoryFigures ReadMemoryFigures();

// The limit in force: the one set by SetImageMemoryLimit, else the machine's, read afresh.
qint64 ImageMemoryLimit();
// Sets the limit for every later decode, from any thread; 0 gives it back to the machine's
// figures. Tools and tests that must not depend on the machine set one.
void SetImageMemoryLimit(qint64 bytes);

// The bytes a picture of `width` x `height` pixels at `bitsPerPixel` takes in memory (rows
// padded to 32 bits, as QImage keeps them). Sides up to kImageSideLimit never overflow.
qint64 PictureBytes(qint64 width, qint64 height, int bitsPerPixel);

// The first sentence of every refusal by a limit; the next one names the limit.
inline constexpr char kImageTooLargeText[] = "The image is too large to be shown.";
inline bool IsImageLimitRefusal(const QString& error) {
    return error.startsWith(QLatin1String(kImageTooLargeText));
}

// "12 GB", "1.2 GB", "300 MB", "1.4 MB", "512 kB": a size for a message.
QString MemorySizeText(qint64 bytes);
