// What the window shows of the lines after a series of moves, scrolls, exposures and changes of
// width and style is what a full repaint draws, pixel for pixel, for every shape, pen width and
// line style. On X11 the server draws the lines on the window itself and the window's own
// pixels hold the picture alone, so this compares two ways of drawing; elsewhere it checks the
// in-place inversion of the moves.
#include "display/PictureBox.h"
#include "support/Images.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Style = PictureBox::LineStyle;

// The lines of a cross-hair shape with the pointer at `p` (picture of 640 x 480).
enum class Shape { Cross, FreeAngle, SmallCrossWithBand };

std::vector<std::pair<int, QLineF>> linesOf(Shape shape, QPointF p) {
    switch (shape) {
    case Shape::Cross:
        return {{0, QLineF(0, p.y(), 639, p.y())}, {1, QLineF(p.x(), 0, p.x(), 479)}};
    case Shape::FreeAngle: {
        // Through the picture's centre and the pointer, and square to it, well past the
        // picture's edges.
        const QPointF c(320, 240);
        const QPointF d = (p - c) * 6.0;
        const QPointF n(-d.y(), d.x());
        return {{0, QLineF(c - d, c + d)}, {1, QLineF(c - n, c + n)}};
    }
    case Shape::SmallCrossWithBand:
        return {{0, QLineF(p.x() - 12, p.y(), p.x() + 12, p.y())},
                {1, QLineF(p.x(), p.y() - 12, p.x(), p.y() + 12)},
                {4, QLineF(QPointF(301.4, 207.6), p)}};
    }
    return {};
}

class Screenshot {
public:
    Screenshot() {
        const QImage image = PatternedImage(QSize(640, 480));
        box_ = new PictureBox;
        box_->SetImage(image, ScaledImage(image, 2));
        host_.setWidget(box_);
        host_.resize(300, 230);
        host_.show();
        exposed_ = QTest::qWaitForWindowExposed(&host_);
    }

    bool exposed() const { return exposed_; }
    PictureBox& box() { return *box_; }
    QScrollArea& host() { return host_; }

    // The window's pixels now, after every pending repaint, against a full repaint.
    bool shownEqualsRepainted(std::string* where) {
        QCoreApplication::processEvents();
        const QImage shown = host_.screen()
                                 ->grabWindow(host_.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage repainted = host_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != repainted.size()) {
            *where = "sizes differ";
            return false;
        }
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != repainted.pixel(x, y) && wrong++ == 0) {
                    *where = "first at " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
        if (wrong > 0) {
            *where += ", " + std::to_string(wrong) + " pixels";
        }
        return wrong == 0;
    }

    // Another window laid over part of this one and taken away: the window system asks for
    // that part again.
    void expose(QRect part) {
        QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        cover.setGeometry(QRect(host_.mapToGlobal(part.topLeft()), part.size()));
        cover.show();
        if (QTest::qWaitForWindowExposed(&cover)) {
            QTest::qWait(20);
        }
        cover.hide();
        QTest::qWait(40);
    }

private:
    QScrollArea host_;
    PictureBox* box_ = nullptr;
    bool exposed_ = false;
};

TEST(LineOverlayScreenshot, EveryShapeWidthAndStyleMatchesAFullRepaint) {
    Screenshot s;
    ASSERT_TRUE(s.exposed());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_TRUE(s.box().LinesOnServer()) << "the X server does not draw the lines";
    }
    const std::array<QPointF, 8> path = {
        QPointF(40, 30),   QPointF(57.4, 41.2),   QPointF(130, 170.5), QPointF(200.3, 96),
        QPointF(250, 201), QPointF(331.7, 260.1), QPointF(120, 300),   QPointF(290.2, 140.9)};
    const struct {
        const char* name;
        Shape shape;
    } shapes[] = {{"cross", Shape::Cross},
                  {"free-angle cross", Shape::FreeAngle},
                  {"small cross with rubber band", Shape::SmallCrossWithBand}};
    const struct {
        const char* name;
        Style style;
    } styles[] = {{"dashed", Style::Dashed}, {"solid", Style::Solid}, {"dotted", Style::Dotted}};
    std::string where;
    for (const auto& shape : shapes) {
        for (const auto& style : styles) {
            for (int width = 1; width <= 4; ++width) {
                SCOPED_TRACE(std::string(shape.name) + ", " + style.name + ", width " +
                             std::to_string(width));
                PictureBox& box = s.box();
                for (int i = 0; i < PictureBox::kLineCount; ++i) {
                    box.SetLineVisible(i, false);
                    box.SetLineStyle(i, style.style);
                }
                box.SetLineWidth(width);
                s.host().horizontalScrollBar()->setValue(0);
                s.host().verticalScrollBar()->setValue(0);
                for (const auto& [index, line] : linesOf(shape.shape, path[0])) {
                    box.SetLine(index, line);
                    box.SetLineVisible(index, true);
                }
                for (size_t step = 1; step < path.size(); ++step) {
                    SCOPED_TRACE("step " + std::to_string(step));
                    for (const auto& [index, line] : linesOf(shape.shape, path[step])) {
                        box.SetLine(index, line);
                    }
                    switch (step) {
                    case 2: // scrolled between moves
                        s.host().horizontalScrollBar()->setValue(57);
                        s.host().verticalScrollBar()->setValue(43);
                        break;
                    case 3: // part of the window lost and asked for again
                        s.expose(QRect(40, 30, 120, 90));
                        break;
                    case 4: // the width changes under the pointer, and back
                        box.SetLineWidth(width % 4 + 1);
                        ASSERT_TRUE(s.shownEqualsRepainted(&where)) << where;
                        box.SetLineWidth(width);
                        break;
                    case 5: // scrolled to the far corner, then the whole window exposed
                        s.host().horizontalScrollBar()->setValue(1000);
                        s.host().verticalScrollBar()->setValue(1000);
                        ASSERT_TRUE(s.shownEqualsRepainted(&where)) << where;
                        s.expose(QRect(QPoint(-10, -10), s.host().size() + QSize(20, 20)));
                        break;
                    case 6: // a line hidden and shown again where it lies now
                        box.SetLineVisible(1, false);
                        ASSERT_TRUE(s.shownEqualsRepainted(&where)) << where;
                        box.SetLineVisible(1, true);
                        break;
                    default:
                        break;
                    }
                    ASSERT_TRUE(s.shownEqualsRepainted(&where)) << where;
                }
            }
        }
    }
}

} // namespace
