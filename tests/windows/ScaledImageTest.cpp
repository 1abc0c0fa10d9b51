// The picture as shown at a magnification, made a tile at a time.
#include "display/ScaledImage.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage patterned(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb((x * 13) & 0xff, (y * 11) & 0xff, ((x ^ y) * 5) & 0xff));
        }
    }
    return image;
}

// What the picture box shows: the scaled image copied out in many small exposed pieces.
QImage drawnInPieces(const ScaledImage& scaled, int piece) {
    QImage canvas(scaled.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const qsizetype stride = canvas.bytesPerLine();
    for (int y = 0; y < scaled.size().height(); y += piece) {
        for (int x = 0; x < scaled.size().width(); x += piece) {
            const QRect part = QRect(x, y, piece, piece).intersected(scaled.rect());
            scaled.CopyTo(canvas.bits() + y * stride + qsizetype(x) * 4, stride, part);
        }
    }
    return canvas;
}

TEST(ScaledImage, PiecesDrawnAnywhereMatchTheWholeScaledImage) {
    const QImage picture = patterned(QSize(301, 203)); // odd sizes cross tile borders
    const struct {
        int step;
        QSize size;
    } cases[] = {// each side rounded half to even: 150.5 -> 150, 101.5 -> 102
                 {1, {150, 102}},
                 {2, {301, 203}},
                 {3, {452, 304}},
                 {4, {602, 406}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const ScaledImage scaled(picture, c.step);
        EXPECT_EQ(scaled.size(), c.size);
        const QImage whole = scaled.toImage();
        EXPECT_EQ(drawnInPieces(scaled, 37), whole);
        EXPECT_EQ(drawnInPieces(scaled, 300), whole);
    }
}

// Scaled tiles are kept within their budget however much is shown, the tile shown longest
// ago making room; a region shown again after its tiles were let go comes back the same.
TEST(ScaledImage, TilesStayWithinTheirBudgetAndComeBackTheSame) {
    const QImage picture = patterned(QSize(700, 520));
    for (const int step : {1, 3, 4}) {
        SCOPED_TRACE(step);
        ScaledImage scaled(picture, step);
        EXPECT_EQ(scaled.TileBudget(), ScaledImage::kDefaultTileBudget);
        constexpr qsizetype kTileBytes = 256 * 256 * 4;
        scaled.SetTileBudget(3 * kTileBytes);
        const QImage whole = scaled.toImage();
        const QRect first(10, 20, 300, 200);
        QImage seen(first.size(), QImage::Format_RGB32);
        scaled.CopyTo(seen, first);
        EXPECT_EQ(seen, whole.copy(first));
        // Everything else, piece by piece: never more than the budget held.
        for (int y = 0; y < scaled.size().height(); y += 97) {
            for (int x = 0; x < scaled.size().width(); x += 131) {
                const QRect part = QRect(x, y, 131, 97).intersected(scaled.rect());
                QImage piece(part.size(), QImage::Format_RGB32);
                scaled.CopyTo(piece, part);
                ASSERT_EQ(piece, whole.copy(part)) << x << "," << y;
                ASSERT_LE(scaled.TileBytes(), scaled.TileBudget());
            }
        }
        QImage again(first.size(), QImage::Format_RGB32);
        scaled.CopyTo(again, first);
        EXPECT_EQ(again, seen);
        // A smaller budget lets go at once; even none keeps the one tile being shown.
        scaled.SetTileBudget(kTileBytes);
        EXPECT_LE(scaled.TileBytes(), kTileBytes);
        scaled.SetTileBudget(0);
        EXPECT_EQ(scaled.TileBytes(), 0);
        scaled.CopyTo(again, first);
        EXPECT_EQ(again, seen);
        EXPECT_LE(scaled.TileBytes(), kTileBytes);
    }
}

// The budget the program sets for its screen holds every tile of a screen-sized view at any
// scroll position, so a repaint of the whole view never pushes out a tile it needs itself.
TEST(ScaledImage, TheScreensBudgetHoldsAWholeViewAtAnyScrollPosition) {
    constexpr qsizetype kTileBytes = 256 * 256 * 4;
    EXPECT_EQ(ScaledImage::TileBudgetFor(QSize(1920, 1200)), ScaledImage::kDefaultTileBudget);
    const QImage picture = patterned(QSize(2400, 1400)); // 4800 x 2800 at 200 %
    const ScaledImage large(picture, 4);
    for (const QSize screen : {QSize(1920, 1200), QSize(2560, 1440), QSize(3840, 2160)}) {
        SCOPED_TRACE(screen.width());
        ScaledImage scaled = large;
        scaled.SetTileBudget(ScaledImage::TileBudgetFor(screen));
        // A view just off the tile borders touches one more tile each way.
        const QRect view(QPoint(255, 129), screen);
        QImage shown(view.size(), QImage::Format_RGB32);
        scaled.CopyTo(shown, view);
        const qsizetype touched = ((255 + screen.width() + 255) / 256 - 255 / 256) *
                                  ((129 + screen.height() + 255) / 256 - 129 / 256);
        EXPECT_EQ(scaled.TileBytes(), touched * kTileBytes); // every one of them kept
    }
}

TEST(ScaledImage, SmoothWithoutSeamsOrBleeding) {
    QImage flat(97, 61, QImage::Format_RGB32);
    flat.fill(qRgb(12, 140, 230));
    for (int step : {1, 3, 4}) {
        const QImage whole = ScaledImage(flat, step).toImage();
        for (int y = 0; y < whole.height(); y += 7) {
            for (int x = 0; x < whole.width(); x += 5) {
                ASSERT_EQ(whole.pixel(x, y), qRgb(12, 140, 230)) << step << " " << x << "," << y;
            }
        }
    }
    // 50 %: each pixel is the mean of its 2 x 2 block.
    QImage blocks(2, 2, QImage::Format_RGB32);
    blocks.setPixel(0, 0, qRgb(0, 0, 0));
    blocks.setPixel(1, 0, qRgb(100, 40, 8));
    blocks.setPixel(0, 1, qRgb(200, 80, 16));
    blocks.setPixel(1, 1, qRgb(100, 40, 0));
    EXPECT_EQ(ScaledImage(blocks, 1).toImage().pixel(0, 0), qRgb(100, 40, 6));
    // 200 %: between a black and a white pixel the enlargement passes through grey.
    QImage edge(2, 1, QImage::Format_RGB32);
    edge.setPixel(0, 0, qRgb(0, 0, 0));
    edge.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage wide = ScaledImage(edge, 4).toImage();
    ASSERT_EQ(wide.size(), QSize(4, 2));
    EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_GT(qRed(wide.pixel(1, 0)), 0);
    EXPECT_LT(qRed(wide.pixel(2, 0)), 255);
    EXPECT_EQ(wide.pixel(3, 0), qRgb(255, 255, 255));
}

// A picture is kept in its own format (an 8-bit scan needs no 32-bit copy of the whole); what is
// shown from it, drawn in pieces or copied, is what its 32-bit form on white would show.
TEST(ScaledImage, PicturesInTheirOwnFormatShowAsTheir32BitFormOnWhite) {
    const QImage rgb = patterned(QSize(301, 203));
    QImage translucent = rgb.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y) {
        for (int x = 0; x < translucent.width(); x += 3) {
            translucent.setPixel(x, y, qRgba(200, 10, 60, (x + y) & 0xff));
        }
    }
    QImage palette = rgb.convertToFormat(QImage::Format_Indexed8);
    palette.setColor(0, qRgba(0, 0, 0, 0)); // a transparent palette entry
    const struct {
        const char* what;
        QImage picture;
    } cases[] = {
        {"grey", rgb.convertToFormat(QImage::Format_Grayscale8)},
        {"24-bit", rgb.convertToFormat(QImage::Format_RGB888)},
        {"palette with a transparent colour", palette},
        {"translucent", translucent},
        {"1-bit", rgb.convertToFormat(QImage::Format_Mono)},
    };
    for (const auto& c : cases) {
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE(std::string(c.what) + " at step " + std::to_string(step));
            QImage onWhite(c.picture.size(), QImage::Format_RGB32);
            onWhite.fill(Qt::white);
            QPainter(&onWhite).drawImage(0, 0, c.picture);
            const ScaledImage scaled(c.picture, step);
            const QImage expected = ScaledImage(onWhite, step).toImage();
            EXPECT_EQ(scaled.toImage(), expected);
            EXPECT_EQ(drawnInPieces(scaled, 37), expected);
        }
    }
}

} // namespace
