#include "acquisition/PictureResolution.h"

#include "base/TextRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Units of the data files in one pixel of the picture at 100 %.
constexpr double kUnitsPerPixel = 15;

// Reads numbers of `size` bytes at `at` of `bytes`, in the byte order given; a read outside the
// bytes is noted and gives 0, so one check at the end tells a cut-short file.
class Bytes {
public:
    Bytes(QByteArrayView bytes, bool bigEndian)
        : bytes_(bytes)
        , bigEndian_(bigEndian) {}

    uint32_t Number(qint64 at, int size) {
        if (at < 0 || size > 4 || at > bytes_.size() - size) {
            outside_ = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte =
                static_cast<unsigned char>(bytes_[at + (bigEndian_ ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    bool Outside() const { return outside_; }
    qint64 Size() const { return bytes_.size(); }

private:
    QByteArrayView bytes_;
    bool bigEndian_;
    bool outside_ = false;
};

std::optional<StatedResolution> Stated(double x, double y, ResolutionUnit unit) {
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) {
        return std::nullopt; // a zero resolution states nothing
    }
    return StatedResolution{x, y, unit};
}

// The resolution tags of the first image file directory of the TIFF structure that `tiff`
// starts with (a TIFF file, or the EXIF block of a JPEG file).
std::optional<StatedResolution> FromTiff(QByteArrayView tiff) {
    if (tiff.size() < 8) {
        return std::nullopt;
    }
    bool bigEndian = false;
    if (tiff.startsWith("MM")) {
        bigEndian = true;
    } else if (!tiff.startsWith("II")) {
        return std::nullopt;
    }
    Bytes b(tiff, bigEndian);
    if (b.Number(2, 2) != 42) {
        return std::nullopt;
    }
    const qint64 directory = b.Number(4, 4);
    const uint32_t entries = b.Number(directory, 2);
    if (b.Outside()) {
        return std::nullopt;
    }
    constexpr uint16_t kXResolution = 0x011a, kYResolution = 0x011b, kResolutionUnit = 0x0128;
    constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;
    // A number of the tag's type from the entry at `at`; negative when it cannot be read.
    const auto value = [&b](qint64 at) -> double {
        const uint32_t type = b.Number(at + 2, 2);
        const uint32_t count = b.Number(at + 4, 4);
        if (count < 1) {
            return -1;
        }
        if (type == kShort) {
            return b.Number(at + 8, 2);
        }
        if (type == kLong) {
            return b.Number(at + 8, 4);
        }
        if (type == kRational) {
            const qint64 where = b.Number(at + 8, 4);
            const uint32_t numerator = b.Number(where, 4);
            const uint32_t denominator = b.Number(where + 4, 4);
            return denominator == 0 ? -1 : double(numerator) / denominator;
        }
        return -1;
    };
    std::optional<double> x, y;
    uint32_t unit = 2; // inches when the tag is absent
    for (uint32_t i = 0; i < entries; ++i) {
        const qint64 at = directory + 2 + qint64(i) * 12;
        const uint32_t tag = b.Number(at, 2);
        if (tag == kXResolution) {
            x = value(at);
        } else if (tag == kYResolution) {
            y = value(at);
        } else if (tag == kResolutionUnit) {
            unit = uint32_t(std::max(0.0, value(at)));
        }
        if (b.Outside()) {
            return std::nullopt;
        }
    }
    if (!x || !y) {
        return std::nullopt;
    }
    switch (unit) {
    case 1:
        return Stated(*x, *y, ResolutionUnit::None);
    case 2:
        return Stated(*x, *y, ResolutionUnit::Inch);
    case 3:
        return Stated(*x, *y, ResolutionUnit::Centimetre);
    default:
        return std::nullopt;
    }
}

std::optional<StatedResolution> FromPng(QByteArrayView png) {
    Bytes b(png, true);
    // The chunks after the signature, up to the pixels: pHYs must come before them.
    for (qint64 at = 8; at + 8 <= png.size();) {
        const qint64 length = b.Number(at, 4);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (type == "IDAT" || type == "IEND") {
            break;
        }
        if (type == "pHYs") {
            if (length != 9) {
                return std::nullopt;
            }
            const double x = b.Number(at + 8, 4);
            const double y = b.Number(at + 12, 4);
            const uint32_t unit = b.Number(at + 16, 1);
            if (b.Outside() || unit > 1) {
                return std::nullopt;
            }
            return Stated(x, y, unit == 1 ? ResolutionUnit::Metre : ResolutionUnit::None);
        }
        at += 12 + length;
    }
    return std::nullopt;
}

std::optional<StatedResolution> FromJpeg(QByteArrayView jpeg) {
    Bytes b(jpeg, true);
    std::optional<StatedResolution> jfif, exif;
    for (qint64 at = 2; at + 4 <= jpeg.size();) {
        if (b.Number(at, 1) != 0xff) {
            break;
        }
        const uint32_t marker = b.Number(at + 1, 1);
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xda || marker == 0xd9) {
            break; // the pixels start: the headers are behind
        }
        const qint64 length = b.Number(at + 2, 2);
        if (length < 2) {
            break;
        }
        const QByteArrayView segment =
            jpeg.sliced(at + 4, std::min(length - 2, jpeg.size() - at - 4));
        if (marker == 0xe0 && segment.size() >= 12 &&
            segment.startsWith(QByteArrayView("JFIF\0", 5))) {
            Bytes s(segment, true);
            const uint32_t unit = s.Number(7, 1);
            const double x = s.Number(8, 2);
            const double y = s.Number(10, 2);
            if (unit == 0) {
                jfif = Stated(x, y, ResolutionUnit::None);
            } else if (unit == 1) {
                jfif = Stated(x, y, ResolutionUnit::Inch);
            } else if (unit == 2) {
                jfif = Stated(x, y, ResolutionUnit::Centimetre);
            }
        } else if (marker == 0xe1 && !exif && segment.startsWith(QByteArrayView("Exif\0\0", 6))) {
            exif = FromTiff(segment.sliced(6));
        }
        at += 2 + length;
    }
    // A density with a unit says the most; EXIF's resolution stands in when JFIF gives only
    // the pixels' aspect.
    if (jfif && jfif->Unit != ResolutionUnit::None) {
        return jfif;
    }
    return exif ? exif : jfif;
}

std::optional<StatedResolution> FromBmp(QByteArrayView bmp) {
    Bytes b(bmp, false);
    if (b.Number(14, 4) < 40) {
        return std::nullopt; // the old header has no resolution
    }
    const auto x = static_cast<int32_t>(b.Number(38, 4));
    const auto y = static_cast<int32_t>(b.Number(42, 4));
    if (b.Outside()) {
        return std::nullopt;
    }
    return Stated(x, y, ResolutionUnit::Metre);
}

// A number with at most two decimals, without trailing zeros: 300, 118.11.
QString Short(double value) {
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

// The length of one of the resolution's units in `unit` (mm, cm or in); 0 for another.
double UnitLength(ResolutionUnit from, const QString& unit) {
    constexpr double kMmPer[] = {0, 25.4, 10, 1000}; // None, Inch, Centimetre, Metre
    const double mm = kMmPer[int(from)];
    if (unit == u"mm") {
        return mm;
    }
    if (unit == u"cm") {
        return from == ResolutionUnit::Inch ? 2.54 : mm / 10;
    }
    if (unit == u"in") {
        return from == ResolutionUnit::Inch ? 1 : mm / 25.4;
    }
    return 0;
}

} // namespace

bool StatedResolution::HasLength() const {
    return Unit != ResolutionUnit::None && X > 0 && Y > 0 && std::isfinite(X) && std::isfinite(Y);
}

std::optional<StatedResolution> ReadStatedResolution(QByteArrayView file) {
    if (file.startsWith("\x89PNG\r\n\x1a\n")) {
        return FromPng(file);
    }
    if (file.startsWith("\xff\xd8")) {
        return FromJpeg(file);
    }
    if (file.startsWith("II") || file.startsWith("MM")) {
        return FromTiff(file);
    }
    if (file.startsWith("BM")) {
        return FromBmp(file);
    }
    return std::nullopt;
}

QString DescribeResolution(const std::optional<StatedResolution>& resolution) {
    if (!resolution) {
        return QStringLiteral("none stated");
    }
    const StatedResolution& r = *resolution;
    const QString both =
        r.IsSingle() ? Short(r.X) : Short(r.X) + QStringLiteral(" × ") + Short(r.Y);
    switch (r.Unit) {
    case ResolutionUnit::None:
        return QStringLiteral("none stated (only the pixels' aspect)");
    case ResolutionUnit::Inch:
        return both + QStringLiteral(" dpi");
    case ResolutionUnit::Centimetre:
        return both + QStringLiteral(" pixels per cm");
    case ResolutionUnit::Metre:
        break;
    }
    const QString dpi = r.IsSingle()
                            ? Short(r.X * 0.0254)
                            : Short(r.X * 0.0254) + QStringLiteral(" × ") + Short(r.Y * 0.0254);
    return both + QStringLiteral(" pixels per metre (") + dpi + QStringLiteral(" dpi)");
}

std::optional<LengthScale> ScaleFromResolution(const StatedResolution& resolution,
                                               const QString& unit, QString* error) {
    if (!resolution.HasLength()) {
        return Fail(error, QStringLiteral("The picture does not state its resolution."),
                    std::optional<LengthScale>());
    }
    if (!resolution.IsSingle()) {
        return Fail(error,
                    QStringLiteral("The picture has no single scale: it states %1, a different "
                                   "resolution across and down. Set the scale from a distance "
                                   "of known length instead.")
                        .arg(DescribeResolution(resolution)),
                    std::optional<LengthScale>());
    }
    const double length = UnitLength(resolution.Unit, unit);
    // One division, as from a known length: 300 dpi in mm is 25.4 / 4500 per unit, so that
    // 300 pixels (4500 units) come out as 25.4 mm.
    const double perUnit = length / (resolution.X * kUnitsPerPixel);
    if (!(length > 0) || !ScaleInRange(perUnit)) {
        return Fail(error,
                    QStringLiteral("The resolution the picture states (%1) makes a scale "
                                   "Linealis cannot write.")
                        .arg(DescribeResolution(resolution)),
                    std::optional<LengthScale>());
    }
    return LengthScale{perUnit, unit};
}
