// The line shapes over the picture: inverting ink, crossings, and moving lines that leave
// no trace although only the pixels under them are repainted.
#include "display/PictureBox.h"
#include "support/Images.h"
#include "support/InPlacePaint.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class LineOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        image = PatternedImage(QSize(240, 180));
        box.SetImage(image, ScaledImage(image, 2));
        box.SetLineStyle(0, PictureBox::LineStyle::Dashed);
        box.SetLineStyle(1, PictureBox::LineStyle::Dashed);
        box.SetLineStyle(2, PictureBox::LineStyle::Solid);
        box.SetLineStyle(3, PictureBox::LineStyle::Solid);
        box.SetLineStyle(4, PictureBox::LineStyle::Dotted);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    // What the screen shows now: the result of every partial repaint so far.
    QImage onScreen() {
        QCoreApplication::processEvents();
        return box.screen()
            ->grabWindow(box.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // What a repaint of the whole box shows.
    QImage repaintedWhole() { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    static QRgb inverse(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

    QImage image;
    PictureBox box;
};

TEST_F(LineOverlay, LinesInvertThePixelsUnderThemAndCrossingsInvertTwice) {
    box.SetLine(2, QLineF(0, 40, 239, 40));   // horizontal, solid
    box.SetLine(3, QLineF(100, 0, 100, 179)); // vertical, solid
    box.SetLineVisible(2, true);
    box.SetLineVisible(3, true);
    const QImage shown = onScreen();
    EXPECT_EQ(shown.pixel(10, 40), inverse(image.pixel(10, 40)));
    EXPECT_EQ(shown.pixel(100, 150), inverse(image.pixel(100, 150)));
    EXPECT_EQ(shown.pixel(10, 41), image.pixel(10, 41)); // one pixel wide
    EXPECT_EQ(shown.pixel(101, 150), image.pixel(101, 150));
    EXPECT_EQ(shown.pixel(100, 40), image.pixel(100, 40)); // inverted twice
}

TEST_F(LineOverlay, DashedAndDottedLinesLeaveGaps) {
    box.SetLine(0, QLineF(0, 20, 239, 20));
    box.SetLine(4, QLineF(0, 60, 239, 60));
    box.SetLineVisible(0, true);
    box.SetLineVisible(4, true);
    const QImage shown = onScreen();
    for (int y : {20, 60}) {
        int inverted = 0;
        int kept = 0;
        for (int x = 0; x < 240; ++x) {
            (shown.pixel(x, y) == inverse(image.pixel(x, y)) ? inverted : kept) += 1;
            EXPECT_TRUE(shown.pixel(x, y) == image.pixel(x, y) ||
                        shown.pixel(x, y) == inverse(image.pixel(x, y)));
        }
        EXPECT_GT(inverted, 40) << y;
        EXPECT_GT(kept, 40) << y;
    }
}

TEST_F(LineOverlay, MovingLinesLeavesNoTraceAtAnyWidthOrSlope) {
    const QLineF places[] = {{0, 0, 239, 179}, {10, 170, 230, 5},  {120, 0, 121, 179},
                             {0, 90, 239, 91}, {30, 20, 200, 160}, {5, 100, 235, 60},
                             {60, 179, 180, 0}};
    for (int width : {1, 2, 4}) {
        SCOPED_TRACE(width);
        box.SetLineWidth(width);
        box.SetLineVisible(0, true);
        box.SetLineVisible(2, true);
        box.SetLineVisible(4, true);
        for (const QLineF& place : places) {
            box.SetLine(0, place);
            box.SetLine(2, place.translated(7, -3));
            box.SetLine(4, QLineF(place.p2(), place.p1()).translated(-5, 4));
            onScreen();
        }
        // Everything shown equals a fresh repaint of the lines where they are now.
        EXPECT_EQ(onScreen(), repaintedWhole());
    }
    // Hidden again, the picture is exactly as loaded.
    for (int i = 0; i < PictureBox::kLineCount; ++i) {
        box.SetLineVisible(i, false);
    }
    EXPECT_EQ(onScreen(), image);
}

// A move inverts the old lines off and the new ones on in the window's pixels: the pixels
// under the old places come back exactly, the new places are inverted and nothing else is
// touched. Anything else to repaint in the same paint takes the whole way and agrees too.
TEST_F(LineOverlay, AMoveInvertsOnlyTheLinesThatChanged) {
    box.SetLine(0, QLineF(0, 30, 239, 30));
    box.SetLine(1, QLineF(50, 0, 50, 179));
    box.SetLine(2, QLineF(10, 170, 230, 5));
    box.SetLineVisible(0, true);
    box.SetLineVisible(1, true);
    box.SetLineVisible(2, true);
    onScreen();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool inPlace;
    };
    const Step steps[] = {
        {"a guide line moves", [&] { box.SetLine(0, QLineF(0, 31, 239, 31)); }, true},
        {"both guide lines move",
         [&] {
             box.SetLine(0, QLineF(0, 90, 239, 90));
             box.SetLine(1, QLineF(51, 0, 51, 179));
         },
         true},
        {"a slanted line turns across the others", [&] { box.SetLine(2, QLineF(0, 0, 239, 179)); },
         true},
        {"the rubber band appears",
         [&] {
             box.SetLine(4, QLineF(20, 20, 200, 150));
             box.SetLineVisible(4, true);
         },
         true},
        {"a line is hidden", [&] { box.SetLineVisible(1, false); }, true},
        {"the width changes", [&] { box.SetLineWidth(3); }, true},
        {"a style changes", [&] { box.SetLineStyle(0, PictureBox::LineStyle::Solid); }, true},
        {"a move with another part to repaint",
         [&] {
             box.SetLine(0, QLineF(0, 100, 239, 100));
             box.update(QRect(150, 150, 40, 20));
         },
         false},
        {"a move after the picture was repainted", [&] { box.SetLine(2, QLineF(30, 179, 200, 0)); },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const QImage before = onScreen();
        step.change();
        const QImage after = onScreen();
        // Where the server draws the lines, a move paints nothing of the window at all.
        if (!box.LinesOnServer()) {
            EXPECT_EQ(box.LastPaintInvertedOnly(), step.inPlace);
        }
        const QImage expected = repaintedWhole();
        ASSERT_EQ(after, expected);
        // Only pixels under an old or a new line place changed, each to its inverse.
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                const QRgb is = after.pixel(x, y);
                if (was != is) {
                    ASSERT_EQ(is, inverse(was)) << x << "," << y;
                }
            }
        }
    }
    // All hidden, the picture is exactly as loaded.
    for (int i = 0; i < PictureBox::kLineCount; ++i) {
        box.SetLineVisible(i, false);
    }
    EXPECT_EQ(onScreen(), image);
    EXPECT_TRUE(box.LastPaintInvertedOnly() || box.LinesOnServer());
}

// The region of a line within a shown part covers every pixel the line inverts there, and
// no more than that part (and the pen's margin) however long the line is.
TEST(LineRegion, CoversTheLineWithinTheShownPart) {
    const QImage white = [] {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    const QRect shown(150, 100, 200, 120);
    const QLineF lines[] = {{0, 0, 599, 399},   {599, 10, 0, 390},  {250, 0, 250, 399},
                            {0, 160, 599, 160}, {0, 399, 599, 398}, {-3000, -2000, 4000, 2500},
                            {10, 10, 60, 40}};
    for (int width : {1, 2, 5, 16}) {
        for (const QLineF& line : lines) {
            SCOPED_TRACE(testing::Message() << "width " << width << " line " << line.x1() << ","
                                            << line.y1() << " " << line.x2() << "," << line.y2());
            PictureBox box;
            box.SetImage(white, ScaledImage(white, 2));
            box.SetLineWidth(width);
            box.SetLineStyle(0, PictureBox::LineStyle::Solid);
            box.SetLine(0, line);
            box.SetLineVisible(0, true);
            const QImage drawn = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRegion region = PictureBox::LineRegion(line, width, shown);
            for (int y = shown.top(); y <= shown.bottom(); ++y) {
                for (int x = shown.left(); x <= shown.right(); ++x) {
                    if (drawn.pixel(x, y) != qRgb(255, 255, 255)) {
                        ASSERT_TRUE(region.contains(QPoint(x, y))) << x << "," << y;
                    }
                }
            }
            // Bands are at most 64 rows high, and as wide as the line is within them.
            const int reach = width / 2 + 2 + 64;
            EXPECT_TRUE(
                shown.adjusted(-reach, -reach, reach, reach).contains(region.boundingRect()) ||
                region.isEmpty());
        }
    }
    // A line wholly outside the shown part costs nothing.
    EXPECT_TRUE(PictureBox::LineRegion(QLineF(0, 10, 100, 20), 1, shown).isEmpty());
}

TEST_F(LineOverlay, ZeroLengthLinesDrawNothing) {
    box.SetLineVisible(0, true);
    box.SetLineVisible(1, true);
    EXPECT_EQ(onScreen(), image);
}

// Inside a scrolled window the picture is painted straight into the window's pixels: the
// lines land where the picture is shown and nothing is written over the scroll bars.
TEST(LineOverlayScrolled, PaintsOnlyTheShownPartAtItsPlace) {
    const QImage image = PatternedImage(QSize(400, 300));
    QScrollArea host;
    auto* box = new PictureBox;
    box->SetImage(image, ScaledImage(image, 2));
    host.setWidget(box);
    host.resize(200, 150);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.horizontalScrollBar()->setValue(120);
    host.verticalScrollBar()->setValue(90);
    box->SetLineVisible(0, true);
    box->SetLineVisible(1, true);
    for (const QLineF& place :
         {QLineF(0, 0, 399, 299), QLineF(130, 0, 130, 299), QLineF(0, 100, 399, 110)}) {
        box->SetLine(0, place);
        box->SetLine(1, QLineF(place.p2(), place.p1()).translated(9, -4));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const QImage shown =
        host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, rendered);
}

// Scrolling between moves: the lines shown before a scroll are taken off where they moved
// to, and the parts scrolled into view get the picture with the current lines.
TEST(LineOverlayScrolled, ScrollingBetweenMovesLeavesNoTrace) {
    const QImage image = PatternedImage(QSize(500, 400));
    QScrollArea host;
    auto* box = new PictureBox;
    box->SetImage(image, ScaledImage(image, 2));
    box->SetLineStyle(0, PictureBox::LineStyle::Dashed);
    box->SetLineStyle(1, PictureBox::LineStyle::Solid);
    host.setWidget(box);
    host.resize(220, 160);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    box->SetLineVisible(0, true);
    box->SetLineVisible(1, true);
    const auto shownEqualsRendered = [&] {
        QCoreApplication::processEvents();
        const QImage shown =
            host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown == rendered;
    };
    int inPlace = 0;
    const QPoint scrolls[] = {{0, 0}, {37, 0}, {37, 61}, {150, 200}, {149, 201}, {0, 240}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const QPointF at(60 + 31 * i, 50 + 27 * i);
        box->SetLine(0, QLineF(at.x(), 0, at.x(), 399));
        box->SetLine(1, QLineF(0, 0, 499, at.y()));
        QCoreApplication::processEvents();
        inPlace += box->LastPaintInvertedOnly() || box->LinesOnServer() ? 1 : 0;
        if (i % 2 == 1) {
            const QPoint scroll = scrolls[size_t(i / 2)];
            host.horizontalScrollBar()->setValue(scroll.x());
            host.verticalScrollBar()->setValue(scroll.y());
        }
        ASSERT_TRUE(shownEqualsRendered());
    }
    EXPECT_GT(inPlace, 0); // the moves between scrolls took the in-place way
}

// The fast paint path runs on the offscreen platform too (the X11 tests check xcb).
TEST(PictureBoxPaintPath, WritesStraightIntoTheBackingStore) {
    ExpectPictureBoxPaintsInPlace();
}

} // namespace
