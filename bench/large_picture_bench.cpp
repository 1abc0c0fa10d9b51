// Memory of opening very large pictures: a 20000 x 15000 colour PNG and a grey one, each
// opened through the program's loader (kept in the pixel format the decoder gives) and shown
// at 100 % and 200 % through the scaled tiles, against the size of the decoded picture. Not a
// test: it prints and exits 0. It needs some gigabytes of free memory (it says so and prints no
// figures where there are not) and takes about a minute.
//
//   large_picture_bench
#include "BenchWindow.h"
#include "ProcessMemory.h"
#include "display/ScaledImage.h"
#include "platform/ImageLimits.h"
#include "platform/ImageLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

using bench::kShownArea;
using bench::nowMs;

constexpr QSize kSize(20000, 15000);
constexpr double MiB = 1024.0 * 1024.0;

// A scan-like picture: bands with a texture of 64-pixel squares, which compresses as a scan
// of a drawing does.
bool writePicture(const QString& path, QImage::Format format) {
    QImage image(kSize, format);
    if (image.isNull()) {
        return false;
    }
    for (int y = 0; y < kSize.height(); ++y) {
        uchar* line = image.scanLine(y);
        const qsizetype bytes = image.bytesPerLine();
        for (qsizetype x = 0; x < bytes; ++x) {
            line[x] = uchar(((y / 300) % 2 ? 0x30 : 0xd0) + ((x / 64 + y / 64) % 4) * 8);
        }
    }
    QImageWriter writer(path, "png");
    return writer.write(image);
}

const char* formatName(QImage::Format format) {
    switch (format) {
    case QImage::Format_Grayscale8:
        return "8-bit grey";
    case QImage::Format_RGB32:
        return "32-bit RGB";
    case QImage::Format_RGB888:
        return "24-bit RGB";
    case QImage::Format_ARGB32:
        return "32-bit ARGB";
    default:
        return "other";
    }
}

void measure(const char* what, QImage::Format written, const QString& path) {
    const double writeStart = nowMs(CLOCK_MONOTONIC);
    if (!writePicture(path, written)) {
        std::printf("%s: the picture could not be written\n", what);
        return;
    }
    const double writeMs = nowMs(CLOCK_MONOTONIC) - writeStart;
    const bool reset = resetPeak();
    const double before = statusMiB("VmRSS:");
    double decodedMiB = 0;
    double decodeMs = 0;
    QString error;
    QImage::Format format = QImage::Format_Invalid;
    {
        const double start = nowMs(CLOCK_MONOTONIC);
        const QImage picture = LoadImageFile(path, &error);
        decodeMs = nowMs(CLOCK_MONOTONIC) - start;
        if (!picture.isNull()) {
            decodedMiB = double(picture.sizeInBytes()) / MiB;
            format = picture.format();
            // Shown as the window shows it: a screenful of tiles at 100 % and at 200 %.
            for (const int MagStep : {2, 4}) {
                const ScaledImage drawing(picture, MagStep);
                const QRect middle(QPoint(drawing.size().width() / 3, drawing.size().height() / 3),
                                   kShownArea);
                QImage screen(kShownArea, QImage::Format_RGB32);
                drawing.CopyTo(screen, middle);
            }
        }
    }
    const double peak = (reset ? statusMiB("VmHWM:") : statusMiB("VmRSS:")) - before;
    std::printf("%s, %d x %d PNG (%.0f KiB file, written in %.1f s)\n", what, kSize.width(),
                kSize.height(), double(QFileInfo(path).size()) / 1024, writeMs / 1e3);
    QFile::remove(path);
    if (decodedMiB == 0) {
        std::printf("  refused: %s\n", qPrintable(error));
        return;
    }
    std::printf("  kept as                           %s\n", formatName(format));
    std::printf("  decoded picture                   %8.0f MiB\n", decodedMiB);
    std::printf("  peak memory of opening and showing%8.0f MiB%s\n", peak,
                reset ? "" : " (sampled: the peak could not be reset)");
    std::printf("  peak / decoded                    %8.2f\n", peak / decodedMiB);
    std::printf("  decode                            %8.1f s\n", decodeMs / 1e3);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QGuiApplication app(argc, argv);
    const MemoryFigures figures = ReadMemoryFigures();
    const qint64 limit = ImageMemoryLimit();
    std::printf("Large pictures: memory limit for one picture %s (free now %s)\n",
                qPrintable(MemorySizeText(limit)),
                figures.available ? qPrintable(MemorySizeText(*figures.available)) : "unknown");
    // The colour picture is written from 24-bit pixels (900 MB) and decoded to 32-bit (1.2 GB);
    // both at once, with room to spare.
    constexpr qint64 kNeeded = qint64(4) * 1024 * 1024 * 1024;
    if (!figures.available || *figures.available < kNeeded) {
        std::printf("  skipped: %s of free memory needed\n", qPrintable(MemorySizeText(kNeeded)));
        return 0;
    }
    const QTemporaryDir dir; // private to this user
    measure("Grey", QImage::Format_Grayscale8, dir.filePath("grey.png"));
    measure("Colour", QImage::Format_RGB888, dir.filePath("colour.png"));
    return 0;
}
