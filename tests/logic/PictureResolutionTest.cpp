// The resolution a picture file states: read from the bytes of PNG, JPEG, TIFF and BMP files
// written here field by field (a file that states 300 dpi, 96 dpi, nothing, a unit of none,
// different numbers across and down), and the scale it gives.
#include "acquisition/PictureResolution.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Writes the low `size` bytes of `value` with the most significant byte first, dropping any higher
// bits; for example, Big(300, 2) gives 0x01 0x2c.
QByteArray Big(uint32_t value, int size) {
    QByteArray bytes;
    for (int i = size - 1; i >= 0; --i) {
        bytes.append(char((value >> (8 * i)) & 0xff));
    }
    return bytes;
}

// Writes the same bytes as Big, but least significant first; for example, Little(300, 2) gives
// 0x2c 0x01.
QByteArray Little(uint32_t value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        bytes.append(char((value >> (8 * i)) & 0xff));
    }
    return bytes;
}

QByteArray PngChunk(const char* type, const QByteArray& data) {
    // The length field counts only `data`, not the type or the four trailing zero bytes that sit
    // where the chunk's CRC belongs.
    return Big(uint32_t(data.size()), 4) + type + data + Big(0, 4);
}

// A PNG file's chunks; `pHYs` when given, before the pixels or (`late`) after them.
QByteArray Png(std::optional<std::pair<uint32_t, uint32_t>> pHYs, int unit = 1, bool late = false) {
    // The nine pHYs bytes are big-endian X and Y pixels per unit, then the unit byte; the expected
    // results treat 1 as metre and 0 as no unit.
    const QByteArray phys =
        pHYs ? PngChunk("pHYs", Big(pHYs->first, 4) + Big(pHYs->second, 4) + char(unit))
             : QByteArray();
    // The signature is given with an explicit length of 8. IHDR carries its 13 data bytes as
    // zeros, and the pHYs chunk lands either between IHDR and IDAT or between IDAT and IEND.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", QByteArray(13, '\0')) +
           (late ? QByteArray() : phys) + PngChunk("IDAT", QByteArray(4, '\0')) +
           (late ? phys : QByteArray()) + PngChunk("IEND", {});
}

// One TIFF directory entry, always written with a count of 1.
struct Tag {
    uint16_t tag;
    uint16_t type; // 3 short, 4 long, 5 rational
    uint32_t value;
    uint32_t denominator = 1; // of a rational
};

// A TIFF structure with one directory holding `tags`, the rationals after it.
QByteArray Tiff(const std::vector<Tag>& tags, bool bigEndian = false) {
    // Picks the byte order once, so every field below follows the "II" or "MM" mark.
    const auto n = [bigEndian](uint32_t v, int size) {
        return bigEndian ? Big(v, size) : Little(v, size);
    };
    QByteArray head = bigEndian ? QByteArray("MM") + n(42, 2) : QByteArray("II") + n(42, 2);
    // The first directory starts at offset 8, right after this 8-byte header.
    head += n(8, 4);
    QByteArray directory = n(uint32_t(tags.size()), 2);
    QByteArray values;
    // Rationals follow the 8-byte header, the 2-byte count, 12 bytes per entry and the 4-byte
    // next-directory offset. For three tags that is 8+2+36+4 = 50, so X's rational is at 50 and
    // Y's at 58.
    const uint32_t valuesAt = 8 + 2 + uint32_t(tags.size()) * 12 + 4;
    for (const Tag& t : tags) {
        directory += n(t.tag, 2) + n(t.type, 2) + n(1, 4);
        // A rational's 8 bytes don't fit the entry's 4-byte field, so the entry holds their offset
        // instead.
        if (t.type == 5) {
            directory += n(valuesAt + uint32_t(values.size()), 4);
            values += n(t.value, 4) + n(t.denominator, 4);
        } else if (t.type == 3) {
            // A short fills the first two bytes of the 4-byte field, padded with zeros.
            directory += n(t.value, 2) + n(0, 2);
        } else {
            directory += n(t.value, 4);
        }
    }
    // A next-directory offset of zero ends the chain after this one directory.
    directory += n(0, 4);
    return head + directory + values;
}

std::vector<Tag> Resolution(uint32_t x, uint32_t y, std::optional<uint32_t> unit) {
    // These are the TIFF XResolution, YResolution and ResolutionUnit tags, with a denominator of 1
    // by default. In the expected results, unit 1 means none, 2 means inch and 3 means centimetre.
    std::vector<Tag> tags{{0x011a, 5, x}, {0x011b, 5, y}};
    if (unit) {
        tags.push_back({0x0128, 3, *unit});
    }
    return tags;
}

QByteArray JpegSegment(int marker, const QByteArray& data) {
    // The length field counts its own two bytes plus the data but not the marker; for example, 16
    // data bytes give 18.
    return QByteArray(1, '\xff') + char(marker) + Big(uint32_t(data.size() + 2), 2) + data;
}

// A JPEG file's headers: a JFIF density when `jfifUnit` is given, an EXIF block when `exif` is.
QByteArray Jpeg(std::optional<int> jfifUnit, uint16_t x = 0, uint16_t y = 0,
                const QByteArray& exif = {}) {
    QByteArray bytes("\xff\xd8", 2);
    if (jfifUnit) {
        // This APP0 payload is "JFIF" with its zero byte, version 1.02, the units byte, big-endian
        // X and Y densities, and a zero thumbnail size.
        bytes += JpegSegment(0xe0, QByteArray("JFIF\0\x01\x02", 7) + char(*jfifUnit) + Big(x, 2) +
                                       Big(y, 2) + QByteArray(2, '\0'));
    }
    if (!exif.isEmpty()) {
        // APP1 holds the six-byte Exif header and then the TIFF structure, whose offsets count
        // from the TIFF's own first byte.
        bytes += JpegSegment(0xe1, QByteArray("Exif\0\0", 6) + exif);
    }
    // A zero-filled table segment and a start-of-scan segment come before a few scan bytes and the
    // end marker, so any density header precedes the image data.
    return bytes + JpegSegment(0xdb, QByteArray(65, '\0')) + JpegSegment(0xda, QByteArray(10, 0)) +
           QByteArray("\x12\x34\xff\xd9", 4);
}

// A BMP file's headers: the Windows one of 40 bytes, or the old one of 12 (no resolution).
QByteArray Bmp(int32_t x, int32_t y, bool old = false) {
    if (old) {
        // The 14-byte file header plus the 12-byte core header (16-bit width and height, planes,
        // 24 bits) total 26. This is both the stated file size and the data offset, and no pixels
        // follow.
        return QByteArray("BM") + Little(26, 4) + Little(0, 4) + Little(26, 4) + Little(12, 4) +
               Little(1, 2) + Little(1, 2) + Little(1, 2) + Little(24, 2);
    }
    // 14 + 40 gives data offset 54, and one 24-bit pixel padded to 4 bytes gives size 58. The
    // header fields run size 40, width 1, height 1, planes, bit count, no compression, image size
    // 4, then X and Y pixels per metre; a negative value is written as its two's-complement bytes.
    return QByteArray("BM") + Little(58, 4) + Little(0, 4) + Little(54, 4) + Little(40, 4) +
           Little(1, 4) + Little(1, 4) + Little(1, 2) + Little(24, 2) + Little(0, 4) +
           Little(4, 4) + Little(uint32_t(x), 4) + Little(uint32_t(y), 4) + Little(0, 4) +
           Little(0, 4) + QByteArray(4, '\0');
}

using U = ResolutionUnit;
using R = std::optional<StatedResolution>;

// "PNG cut short" ends at byte 40, inside the pHYs chunk, which runs from 33 to 54. "TIFF cut
// short" drops the last 12 of 66 bytes, losing X's denominator and all of Y's rational. "TIFF
// fraction" states 1200/4 = 300. A JFIF unit of 0 gives way to EXIF, while a JFIF unit of 1 wins
// over it.
TEST(PictureResolution, ReadFromTheFilesOwnBytes) {
    const struct {
        const char* what;
        QByteArray file;
        R stated;
    } cases[] = {
        {"PNG 300 dpi", Png({{11811, 11811}}), StatedResolution{11811, 11811, U::Metre}},
        {"PNG 96 dpi", Png({{3780, 3780}}), StatedResolution{3780, 3780, U::Metre}},
        {"PNG nothing", Png(std::nullopt), std::nullopt},
        {"PNG unit none", Png({{2, 1}}, 0), StatedResolution{2, 1, U::None}},
        {"PNG X != Y", Png({{11811, 5906}}), StatedResolution{11811, 5906, U::Metre}},
        {"PNG after the pixels", Png({{11811, 11811}}, 1, true), std::nullopt},
        {"PNG zero", Png({{0, 0}}), std::nullopt},
        {"PNG cut short", Png({{11811, 11811}}).first(40), std::nullopt},
        {"JPEG 300 dpi", Jpeg(1, 300, 300), StatedResolution{300, 300, U::Inch}},
        {"JPEG 96 dpi", Jpeg(1, 96, 96), StatedResolution{96, 96, U::Inch}},
        {"JPEG nothing", Jpeg(std::nullopt), std::nullopt},
        {"JPEG unit none", Jpeg(0, 1, 1), StatedResolution{1, 1, U::None}},
        {"JPEG X != Y", Jpeg(1, 300, 150), StatedResolution{300, 150, U::Inch}},
        {"JPEG dots per cm", Jpeg(2, 118, 118), StatedResolution{118, 118, U::Centimetre}},
        {"JPEG EXIF 300 dpi", Jpeg(std::nullopt, 0, 0, Tiff(Resolution(300, 300, 2))),
         StatedResolution{300, 300, U::Inch}},
        {"JPEG EXIF behind a JFIF aspect", Jpeg(0, 1, 1, Tiff(Resolution(300, 300, 2), true)),
         StatedResolution{300, 300, U::Inch}},
        {"JPEG JFIF dpi before EXIF", Jpeg(1, 600, 600, Tiff(Resolution(72, 72, 2))),
         StatedResolution{600, 600, U::Inch}},
        {"JPEG EXIF unit none", Jpeg(std::nullopt, 0, 0, Tiff(Resolution(72, 72, 1))),
         StatedResolution{72, 72, U::None}},
        {"JPEG EXIF without resolution", Jpeg(std::nullopt, 0, 0, Tiff({{0x0112, 3, 6}})),
         std::nullopt},
        {"TIFF 300 dpi", Tiff(Resolution(300, 300, 2)), StatedResolution{300, 300, U::Inch}},
        {"TIFF 96 dpi, big-endian", Tiff(Resolution(96, 96, 2), true),
         StatedResolution{96, 96, U::Inch}},
        {"TIFF nothing", Tiff({{0x0100, 3, 1}, {0x0101, 3, 1}}), std::nullopt},
        {"TIFF unit none", Tiff(Resolution(1, 1, 1)), StatedResolution{1, 1, U::None}},
        {"TIFF X != Y", Tiff(Resolution(300, 150, 2)), StatedResolution{300, 150, U::Inch}},
        {"TIFF cm", Tiff(Resolution(118, 118, 3)), StatedResolution{118, 118, U::Centimetre}},
        {"TIFF without a unit: inches", Tiff(Resolution(300, 300, std::nullopt)),
         StatedResolution{300, 300, U::Inch}},
        {"TIFF fraction", Tiff({{0x011a, 5, 1200, 4}, {0x011b, 5, 300}}),
         StatedResolution{300, 300, U::Inch}},
        {"TIFF zero denominator", Tiff({{0x011a, 5, 300, 0}, {0x011b, 5, 300}}), std::nullopt},
        {"TIFF cut short", Tiff(Resolution(300, 300, 2)).chopped(12), std::nullopt},
        {"BMP 300 dpi", Bmp(11811, 11811), StatedResolution{11811, 11811, U::Metre}},
        {"BMP 96 dpi", Bmp(3780, 3780), StatedResolution{3780, 3780, U::Metre}},
        {"BMP nothing", Bmp(0, 0), std::nullopt},
        {"BMP X != Y", Bmp(11811, 3780), StatedResolution{11811, 3780, U::Metre}},
        {"BMP negative", Bmp(-11811, -11811), std::nullopt},
        {"BMP old header", Bmp(0, 0, true), std::nullopt},
        {"GIF", QByteArray("GIF89a\x01\0\x01\0", 10), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const R read = ReadStatedResolution(c.file);
        EXPECT_EQ(read, c.stated);
        // Every shorter start of the file is read without fault.
        for (qsizetype n = 0; n < c.file.size(); ++n) {
            // The result is ignored; the check is only that every prefix, from empty up to one
            // byte short, is read without a crash.
            ReadStatedResolution(QByteArrayView(c.file).first(n));
        }
    }
}

// Only Inch, Centimetre and Metre count as offered. Metre is also shown in dpi: 11811 × 0.0254 =
// 299.9994 shows as 300, and 3780 × 0.0254 = 96.012 shows as 96.01.
TEST(PictureResolution, OfferedOnlyWithAUnitAndDescribed) {
    const struct {
        R stated;
        bool offered;
        const char* text;
    } cases[] = {
        {StatedResolution{300, 300, U::Inch}, true, "300 dpi"},
        {StatedResolution{300, 150, U::Inch}, true, "300 × 150 dpi"},
        {StatedResolution{118.11, 118.11, U::Centimetre}, true, "118.11 pixels per cm"},
        {StatedResolution{11811, 11811, U::Metre}, true, "11811 pixels per metre (300 dpi)"},
        {StatedResolution{3780, 3780, U::Metre}, true, "3780 pixels per metre (96.01 dpi)"},
        {StatedResolution{1, 1, U::None}, false, "none stated (only the pixels' aspect)"},
        {std::nullopt, false, "none stated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.stated && c.stated->HasLength(), c.offered);
        EXPECT_EQ(DescribeResolution(c.stated).toStdString(), c.text);
    }
}

// 300 pixels at 300 dpi (4500 units of the data files) are exactly an inch in every unit, set
// as a known length of 25.4 mm over those 300 pixels would set it.
TEST(PictureResolution, ScaleIsExactAndSetAsFromAKnownLength) {
    const StatedResolution dpi300{300, 300, U::Inch};
    const struct {
        const char* unit;
        double length;
        const char* shown;
    } cases[] = {{"mm", 25.4, "25.400"}, {"cm", 2.54, "2.5400"}, {"in", 1, "1.0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const std::optional<LengthScale> scale =
            ScaleFromResolution(dpi300, QString::fromLatin1(c.unit));
        ASSERT_TRUE(scale);
        EXPECT_EQ(scale->Unit, QString::fromLatin1(c.unit));
        // 4500 units are 300 pixels, 15 units each, so at 300 dpi the length is exactly one inch:
        // 25.4 mm.
        EXPECT_EQ(scale->LengthOf(4500), c.length); // exactly
        EXPECT_EQ(FormatLength(*scale, 4500), c.shown);
        // The scale must compare equal to one built from 4500 units measured as the given length.
        EXPECT_EQ(scale, ScaleFromDistance(4500, c.length, QString::fromLatin1(c.unit)));
    }
    // Per centimetre and per metre too.
    const auto mm = [](StatedResolution r) { return ScaleFromResolution(r, "mm")->LengthOf(15); };
    EXPECT_DOUBLE_EQ(mm({100, 100, U::Centimetre}), 0.1);
    EXPECT_DOUBLE_EQ(mm({11811, 11811, U::Metre}), 1000.0 / 11811);
    EXPECT_DOUBLE_EQ(ScaleFromResolution({11811, 11811, U::Metre}, "in")->LengthOf(4500),
                     300 / 11811.0 / 0.0254);
    // 300 pixels at 11811 per metre come to 25.39995 mm, shown to three places as 25.400.
    EXPECT_EQ(FormatLength(*ScaleFromResolution({11811, 11811, U::Metre}, "mm"), 4500), "25.400");
}

TEST(PictureResolution, NoScaleWithoutOneNumberAndAUnit) {
    QString why;
    // Differing X and Y, a unit of none, or an unknown unit name each give no scale; the reason
    // text names the stated resolution.
    EXPECT_FALSE(ScaleFromResolution({300, 150, U::Inch}, "mm", &why));
    EXPECT_TRUE(why.contains("no single scale")) << why.toStdString();
    EXPECT_TRUE(why.contains("300 × 150 dpi")) << why.toStdString();
    why.clear();
    EXPECT_FALSE(ScaleFromResolution({1, 1, U::None}, "mm", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(ScaleFromResolution({300, 300, U::Inch}, "furlong"));
}

} // namespace
