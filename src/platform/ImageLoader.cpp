#include "platform/ImageLoader.h"

#include "base/TextRules.h"

#include "platform/ImageLimits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

qint64 LittleEndian(QByteArrayView bytes, qsizetype at, int size) {
    qint64 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The fields of a BMP file's headers that tell how its pixels are stored.
struct BmpHeader {
    qint64 pixelOffset = 0;
    qint64 infoSize = 0;
    qint64 width = 0;
    qint64 height = 0; // negative for rows stored top down
    qint64 bitsPerPixel = 0;
    qint64 compression = 0;

    static constexpr qint64 Uncompressed = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3,
                            AlphaBitFields = 6;
};

// The headers from the first bytes of a BMP file (at most 34 are looked at).
std::optional<BmpHeader> ReadBmpHeader(QByteArrayView head) {
    if (head.size() < 26 || !head.startsWith("BM")) {
        return std::nullopt;
    }
    BmpHeader h;
    h.pixelOffset = LittleEndian(head, 10, 4);
    h.infoSize = LittleEndian(head, 14, 4);
    if (h.infoSize == 12) { // the old layout: 16-bit sizes, never compressed
        h.width = LittleEndian(head, 18, 2);
        h.height = LittleEndian(head, 20, 2);
        h.bitsPerPixel = LittleEndian(head, 24, 2);
    } else if (h.infoSize >= 40 && head.size() >= 34) {
        h.width = static_cast<qint32>(LittleEndian(head, 18, 4));
        h.height = static_cast<qint32>(LittleEndian(head, 22, 4));
        h.bitsPerPixel = LittleEndian(head, 28, 2);
        h.compression = LittleEndian(head, 30, 4);
    } else {
        return std::nullopt;
    }
    return h;
}

// Qt's BMP reader stops quietly where a file is cut short and returns the image with the rows
// it never read holding whatever was in memory. For the uncompressed layouts the header says
// how many bytes the pixels take, so a file too short to hold them can be told apart: true
// for such a file. The pixels are taken to start no earlier than the header's own offset and
// the end of the info header, which never asks more of a file than the reader needs.
bool IsTruncated(const BmpHeader& h, qint64 fileSize) {
    if ((h.compression != BmpHeader::Uncompressed && h.compression != BmpHeader::BitFields &&
         h.compression != BmpHeader::AlphaBitFields) ||
        h.width <= 0 || h.height == 0 || h.bitsPerPixel <= 0 || h.bitsPerPixel > 32) {
        return false; // compressed, or a size the reader refuses itself
    }
    const qint64 rows = h.height < 0 ? -h.height : h.height;
    const qint64 rowBytes = (h.width * h.bitsPerPixel + 31) / 32 * 4;
    const qint64 pixelStart = std::max(h.pixelOffset, 14 + h.infoSize);
    // Compared by division: the product of a lying header's sizes need not fit in 64 bits.
    return pixelStart > fileSize || (fileSize - pixelStart) / rowBytes < rows;
}

const QString TooLarge = QLatin1String(kImageTooLargeText);

// Why a picture of `size` at `bitsPerPixel` (0: not known, taken as 32) cannot be held, naming
// the limit that refuses it; empty when it can. The picture is kept in its own format and shown
// through a bounded cache of 32-bit tiles, so its own size is what must fit.
QString Refusal(QSize size, int bitsPerPixel, qint64 limit) {
    if (size.width() > kImageSideLimit || size.height() > kImageSideLimit) {
        return TooLarge + QStringLiteral(" It is %1 x %2 pixels, and no side may be longer than "
                                         "%3 pixels.")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(kImageSideLimit);
    }
    const qint64 bytes =
        PictureBytes(size.width(), size.height(), bitsPerPixel > 0 ? bitsPerPixel : 32);
    if (bytes > limit) {
        return TooLarge + QStringLiteral(" It would take %1 of memory, and the memory limit for "
                                         "a picture is %2 on this machine now.")
                              .arg(MemorySizeText(bytes), MemorySizeText(limit));
    }
    return {};
}

} // namespace

namespace {

// Decodes what `reader` reads: `head` holds the first bytes of the data and `dataSize` is its
// length, which the BMP checks need. Files and the clipboard's bytes come through here alike.
QImage Decode(QImageReader& reader, QByteArrayView head, qint64 dataSize, QString* error) {
    const qint64 limit = ImageMemoryLimit();
    // The decoders' own limit counts at least four bytes a pixel whatever the format. For a
    // picture of unknown size it is ours, so that nothing larger is made; for one whose size
    // is known and fits ours, it lets that picture through.
    qint64 decoderLimit = limit;
    const auto limitDecoders = [&decoderLimit] {
        // One limit for every reader of the process (two decodes at once may see each other's;
        // it only backs up the checks here, before and after the decode).
        QImageReader::setAllocationLimit(int(
            std::min<qint64>(decoderLimit / (1024 * 1024) + 1, std::numeric_limits<int>::max())));
    };
    limitDecoders();
    // Pictures are shown upright, as their EXIF or TIFF orientation says. The checks of the
    // size below hold either way round: they treat both sides alike.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!reader.canRead() || (size.isValid() && size.isEmpty())) {
        Fail(error, QStringLiteral("The data is not an image that can be read: %1")
                        .arg(reader.errorString()));
        return {};
    }
    if (size.isValid()) {
        const QImage::Format format = reader.imageFormat();
        const int bits =
            format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
        if (const QString why = Refusal(size, bits, limit); !why.isEmpty()) {
            Fail(error, why);
            return {};
        }
        decoderLimit =
            std::max(limit, PictureBytes(size.width(), size.height(), std::max(bits, 32)));
    }
    limitDecoders();
    QImage image;
    if (const auto bmp = reader.format() == "bmp" ? ReadBmpHeader(head) : std::nullopt) {
        if (IsTruncated(*bmp, dataSize)) {
            Fail(error, QStringLiteral("The image is cut short: it does not hold the "
                                       "pixels its header announces."));
            return {};
        }
        // The reader writes only the pixels that runs name and leaves those that a jump or an
        // early end skips as whatever was in memory. Given an image of the size and format it
        // will make, it fills that one instead, so skipped pixels take the first colour of the
        // palette. The size is known to fit the limit by now.
        if ((bmp->compression == BmpHeader::RunLength8 ||
             bmp->compression == BmpHeader::RunLength4) &&
            size.isValid()) {
            image = QImage(size, reader.imageFormat());
            image.fill(0);
        }
    }
    if (!reader.read(&image) || image.isNull() || image.width() <= 0 || image.height() <= 0) {
        Fail(error, QStringLiteral("The image could not be decoded: %1").arg(reader.errorString()));
        return {};
    }
    if (const QString why = Refusal(image.size(), image.depth(), limit); !why.isEmpty()) {
        Fail(error, why);
        return {};
    }
    return image;
}

constexpr qsizetype kHeadBytes = 34;

} // namespace

QImage LoadImageFile(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        Fail(error, QStringLiteral("The file does not exist."));
        return {};
    }
    if (!info.isFile()) {
        Fail(error, QStringLiteral("This is not a file."));
        return {};
    }
    QByteArray head;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            head = file.read(kHeadBytes);
        }
    }
    // By name, so that the file's suffix picks the decoder that is asked first.
    QImageReader reader(path);
    return Decode(reader, head, info.size(), error);
}

QImage LoadImageData(const QByteArray& bytes, const QByteArray& format, QString* error) {
    if (bytes.isEmpty()) {
        Fail(error, QStringLiteral("There is no image data."));
        return {};
    }
    QByteArray data = bytes; // shared, not copied: the buffers only read it
    // As with a file's suffix, the named format is asked first and the data decides when
    // that decoder cannot read it: PNG bytes offered as a BMP still make a picture.
    QByteArray decoder = format;
    if (!decoder.isEmpty()) {
        QBuffer probe(&data);
        probe.open(QIODevice::ReadOnly);
        if (!QImageReader(&probe, decoder).canRead()) {
            decoder.clear();
        }
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, decoder);
    return Decode(reader, QByteArrayView(bytes).first(std::min(bytes.size(), kHeadBytes)),
                  bytes.size(), error);
}

QString ImageFileFilter() {
    QStringList patterns{QStringLiteral("*.bmp")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern)) {
            patterns.append(pattern);
        }
    }
    return QStringLiteral("BMP file(*.bmp)|*.bmp|All images|") + patterns.join(QLatin1Char(';'));
}
