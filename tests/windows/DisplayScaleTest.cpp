// The picture box at a display scale above 1 (run with QT_SCALE_FACTOR set; skipped at 1):
// each screen pixel shows the picture pixel that a pointer there measures, and the lines
// that follow the pointer are one screen pixel wide through the hot spot's screen pixel, in
// the window's own pixels and in a picture of the window.
#include "display/MarkPainter.h"
#include "display/PictureBox.h"

#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Every picture pixel has its own colour: red and green its column and row.
QImage NumberedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x, y, 0x80));
        }
    }
    return image;
}

// A window at the display scale with a picture box of a numbered picture at 100 %, at an odd
// offset: at 1.5 and 1.25 the box starts inside a screen pixel.
class DisplayScale : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(140, 120);
        scale = window.devicePixelRatioF();
        if (scale == 1.0) {
            GTEST_SKIP() << "run with QT_SCALE_FACTOR set";
        }
        box = new PictureBox(&window);
        box->move(3, 5);
        box->SetImage(picture, ScaledImage(picture, 2));
    }
    // The picture pixel a screen pixel shows, by the box's place in the window.
    int columnOf(int x) const { return int(std::floor(x / scale + 1e-6)) - box->x(); }
    int rowOf(int y) const { return int(std::floor(y / scale + 1e-6)) - box->y(); }

    QWidget window;
    double scale = 1.0;
    PictureBox* box = nullptr;
    const QImage picture = NumberedPicture(100, 80);
};

TEST_F(DisplayScale, TheLinesPassThroughTheHotSpotAndEachScreenPixelShowsThePixelMeasured) {
    box->SetTwipsPerPixel(15, 15);
    for (int i = 0; i < 2; ++i) {
        box->SetLineStyle(i, PictureBox::LineStyle::Solid);
        box->SetLineVisible(i, true);
    }
    QPointF twips;
    // As the main window does: the cross-hair through the pixel measured.
    QObject::connect(box, &PictureBox::MouseMove, [&](int, int, float X, float Y) {
        twips = QPointF(X, Y);
        box->SetLine(0, QLineF(X / 15, 0, X / 15, 80));
        box->SetLine(1, QLineF(0, Y / 15, 100, Y / 15));
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto inverted = [](int x, int y) { return ~qRgb(x, y, 0x80) & 0xffffffu; };
    // Hot spots in the window's screen pixels: first, middle and last screen pixels of their
    // picture pixels.
    const QPoint hotSpots[] = {{8, 11},  {9, 12},   {10, 13},  {31, 47}, {32, 48},
                               {33, 49}, {100, 90}, {101, 91}, {102, 92}};
    for (const QPoint& hot : hotSpots) {
        const QPointF inWindow = QPointF(hot) / scale;
        const QPointF local = inWindow - QPointF(box->pos());
        QMouseEvent move(QEvent::MouseMove, local, inWindow, box->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        // The pixel measured is the one the hot spot's screen pixel shows.
        const QPoint pixel(int(twips.x() / 15), int(twips.y() / 15));
        EXPECT_EQ(pixel, QPoint(columnOf(hot.x()), rowOf(hot.y()))) << hot.x() << "," << hot.y();

        for (const bool onScreen : {true, false}) {
            QImage shown;
            if (onScreen) {
                window.repaint();
                QPaintDevice* store = window.backingStore()->paintDevice();
                ASSERT_EQ(store->devType(), int(QInternal::Image));
                shown = *static_cast<QImage*>(store);
            } else {
                shown = QImage((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
                shown.setDevicePixelRatio(scale);
                window.render(&shown);
            }
            const auto at = [&](int x, int y) { return shown.pixel(x, y) & 0xffffffu; };
            const auto plain = [&](int x, int y) { return (at(x, y) & 0xff) == 0x80; };
            const std::string where = QStringLiteral("hot spot %1,%2 %3")
                                          .arg(hot.x())
                                          .arg(hot.y())
                                          .arg(onScreen ? "on the screen" : "rendered")
                                          .toStdString();
            // The vertical line, a row away from the horizontal one: the hot spot's column
            // inverted over the pixels measured, its neighbours not.
            const int y = hot.y() < 60 ? hot.y() + 30 : hot.y() - 30;
            EXPECT_EQ(at(hot.x(), y), inverted(pixel.x(), rowOf(y))) << where;
            EXPECT_TRUE(plain(hot.x() - 1, y)) << where;
            EXPECT_TRUE(plain(hot.x() + 1, y)) << where;
            // The horizontal line likewise.
            const int x = hot.x() < 80 ? hot.x() + 30 : hot.x() - 30;
            EXPECT_EQ(at(x, hot.y()), inverted(columnOf(x), pixel.y())) << where;
            EXPECT_TRUE(plain(x, hot.y() - 1)) << where;
            EXPECT_TRUE(plain(x, hot.y() + 1)) << where;
            // Off the lines each screen pixel shows the picture pixel that holds it.
            EXPECT_EQ(at(x, y), qRgb(columnOf(x), rowOf(y), 0x80) & 0xffffffu) << where;
        }
    }
}

// A saved measurement's end points fill exactly the screen pixels of their picture pixels, as
// the picture shows them: at 1.25 and 1.5 one, two or more screen pixels wide by turns.
TEST_F(DisplayScale, SavedMarksFillTheScreenPixelsOfTheirEndPixels) {
    box->SetMarks({{{20.5, 30.5}, {71.5, 61.5}, {}, {}, QStringLiteral("S")},
                   {{9.5, 70.5}, {33.5, 11.5}, {}, {}, QString()}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    QPaintDevice* store = window.backingStore()->paintDevice();
    ASSERT_EQ(store->devType(), int(QInternal::Image));
    const QImage shown = *static_cast<QImage*>(store);

    const QPoint ends[] = {{20, 30}, {71, 61}, {9, 70}, {33, 11}};
    int filled = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint pixel(columnOf(x), rowOf(y));
            if (std::find(std::begin(ends), std::end(ends), pixel) != std::end(ends)) {
                EXPECT_EQ(shown.pixel(x, y), MarkLayer::CoreColour()) << x << "," << y;
                ++filled;
            }
        }
    }
    // Every end pixel is shown by at least one screen pixel in each direction.
    EXPECT_GE(filled, 4);
}

} // namespace
