// The memory limit for one decoded picture, worked out from the machine's figures: the least
// room any of them leaves, halved.
#include "platform/ImageLimits.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 MB = 1024 * 1024;
constexpr qint64 GB = 1024 * MB;

using Figure = std::optional<qint64>;
MemoryFigures Figures(Figure available, Figure groupLimit, Figure groupUsed, Figure addressLimit,
                      Figure addressUsed) {
    MemoryFigures figures;
    figures.available = available;
    figures.groupLimit = groupLimit;
    figures.groupUsed = groupUsed;
    figures.addressLimit = addressLimit;
    figures.addressUsed = addressUsed;
    return figures;
}

TEST(ImageMemoryLimit, IsHalfTheLeastRoomAnyFigureLeaves) {
    const struct {
        const char* what;
        MemoryFigures figures;
        qint64 limit;
    } cases[] = {
        // free now, control group limit and use, address space limit and use
        {"nothing known", Figures({}, {}, {}, {}, {}), kImageMemoryFallback},
        {"free memory only", Figures(24 * GB, {}, {}, {}, {}), 12 * GB},
        {"a control group tighter than the machine", Figures(24 * GB, 4 * GB, 1 * GB, {}, {}),
         1536 * MB},
        {"a control group looser than the machine", Figures(2 * GB, 64 * GB, 1 * GB, {}, {}),
         1 * GB},
        {"a control group whose use is unknown", Figures(24 * GB, 2 * GB, {}, {}, {}), 1 * GB},
        {"an address space limit", Figures(24 * GB, {}, {}, 8 * GB, 2 * GB), 3 * GB},
        {"all three, the address space tightest", Figures(16 * GB, 12 * GB, 2 * GB, 5 * GB, 1 * GB),
         2 * GB},
        {"a group already over its limit", Figures({}, 1 * GB, 3 * GB, {}, {}), 1 * MB},
        {"no memory free", Figures(0, {}, {}, {}, {}), 1 * MB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImageMemoryLimitFrom(c.figures), c.limit);
    }
}

TEST(ImageMemoryLimit, ASetLimitHoldsUntilGivenBack) {
    SetImageMemoryLimit(5 * MB);
    EXPECT_EQ(ImageMemoryLimit(), 5 * MB);
    SetImageMemoryLimit(0);
    // This machine's figures: something was read, and the limit is what they make.
    const MemoryFigures figures = ReadMemoryFigures();
    EXPECT_TRUE(figures.available.has_value()) << "/proc/meminfo has MemAvailable";
    EXPECT_GE(ImageMemoryLimit(), 1 * MB);
    EXPECT_LE(ImageMemoryLimit(), std::max(*figures.available, 2 * MB));
}

TEST(ImageMemoryLimit, PictureBytesAndTheirText) {
    EXPECT_EQ(PictureBytes(20000, 15000, 32), qint64(1200000000));
    EXPECT_EQ(PictureBytes(20000, 15000, 24), qint64(900000000));
    EXPECT_EQ(PictureBytes(20000, 15000, 8), qint64(300000000));
    EXPECT_EQ(PictureBytes(3, 2, 1), 8);   // each row padded to 32 bits
    EXPECT_EQ(PictureBytes(3, 2, 24), 24); // 9 bytes a row, padded to 12
    // The largest sides allowed do not overflow.
    EXPECT_EQ(PictureBytes(kImageSideLimit, kImageSideLimit, 64),
              qint64(kImageSideLimit) * 8 * kImageSideLimit);

    EXPECT_EQ(MemorySizeText(1200000000), QStringLiteral("1.1 GB"));
    EXPECT_EQ(MemorySizeText(300000000), QStringLiteral("286 MB"));
    EXPECT_EQ(MemorySizeText(12 * GB), QStringLiteral("12 GB"));
    EXPECT_EQ(MemorySizeText(1440000), QStringLiteral("1.4 MB"));
    EXPECT_EQ(MemorySizeText(1000), QStringLiteral("1 kB"));
}

} // namespace
