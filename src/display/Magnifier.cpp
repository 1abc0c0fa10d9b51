#include "display/Magnifier.h"

#include "display/MagnifierRules.h"
#include "display/PictureBox.h"
#include "display/ScaledImage.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Two frames of a 60 Hz screen: the magnifier repaints at most 30 times a second, while the
// cross-hair follows every move; a hand placing a point moves slowly, and the cross-hair's
// moves keep most of the time.
constexpr int kFrameMs = 33;
constexpr QRgb kOffPicture = 0xff808080;
constexpr QRgb kGridColour = 0xff000000;

// Half and half with the grid colour, so that the pixel's own colour still shows: with a
// black grid each channel c becomes (c + 1) / 2, all three at once.
static_assert(kGridColour == 0xff000000, "the blend below is for a black grid");
QRgb OnGrid(QRgb pixel) {
    return 0xff000000u | (((pixel >> 1) & 0x007f7f7fu) + (pixel & 0x00010101u));
}

// Each pixel of `piece` as a `factor` x `factor` cell of `view`, the cell of piece's top-left
// pixel starting at `origin` (0 or less) of the view; with `grid`, half-tone grid lines along
// the first row and column of every cell (`gridColumns` tells the columns). A line of cells is
// worked out once and copied to each of its rows.
void Enlarge(const QImage& piece, QImage& view, QPoint origin, int factor, bool grid,
             const std::vector<bool>& gridColumns) {
    const int width = view.width();
    std::vector<QRgb> plain(static_cast<size_t>(width)); // a row of the cells
    std::vector<QRgb> ruled(static_cast<size_t>(width)); // the same with the grid's columns
    const auto onGrid = [&](int v, int o) { return ((v - o) % factor + factor) % factor == 0; };
    int built = -1;
    for (int y = 0; y < view.height(); ++y) {
        const int row = std::clamp((y - origin.y()) / factor, 0, piece.height() - 1);
        if (row != built) {
            built = row;
            const auto* from = reinterpret_cast<const QRgb*>(piece.constScanLine(row));
            int x = 0;
            for (int column = 0; x < width; ++column) {
                const QRgb pixel = from[std::min(column, piece.width() - 1)];
                const int end = std::min(width, origin.x() + (column + 1) * factor);
                for (; x < end; ++x) {
                    plain[size_t(x)] = pixel;
                    ruled[size_t(x)] = grid && gridColumns[size_t(x)] ? OnGrid(pixel) : pixel;
                }
            }
        }
        auto* to = reinterpret_cast<QRgb*>(view.scanLine(y));
        if (grid && onGrid(y, origin.y())) {
            for (int x = 0; x < width; ++x) {
                to[x] = OnGrid(plain[size_t(x)]);
            }
        } else {
            std::memcpy(to, ruled.data(), size_t(width) * sizeof(QRgb));
        }
    }
}

} // namespace

Magnifier::Magnifier(PictureBox& box, std::function<MagnifierScene()> scene, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
    , box_(box)
    , scene_(std::move(scene))
    , factor_(MagnifierRules::kDefaultFactor)
    , pending_(new QTimer(this)) {
    setObjectName(QStringLiteral("Magnifier"));
    setWindowTitle(QStringLiteral("Magnifier"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(MagnifierRules::kMinimumViewSize + QSize(0, TextHeight()));
    resize(MagnifierRules::kDefaultViewSize + QSize(0, TextHeight()));
    pending_->setSingleShot(true);
    connect(pending_, &QTimer::timeout, this, &Magnifier::Refresh);
}

int Magnifier::TextHeight() const {
    // Three lines: the position, and once a start point is set the live result and its angle.
    return 3 * fontMetrics().height() + 6;
}

void Magnifier::SetFactor(int factor) {
    factor = MagnifierRules::ValidFactor(factor);
    if (factor == factor_) {
        return;
    }
    factor_ = factor;
    Refresh();
    emit FactorChanged(factor_);
}

void Magnifier::StepFactor(int steps) {
    SetFactor(MagnifierRules::SteppedFactor(factor_, steps));
}

void Magnifier::Follow() {
    if (!isVisible()) {
        return;
    }
    const qint64 since = sinceRender_.isValid() ? sinceRender_.elapsed() : kFrameMs;
    if (since >= kFrameMs) {
        Refresh();
    } else {
        // The first change after the frame shows it: while the pointer keeps moving, no
        // wake-up of its own between moves. Once it rests, the timer shows where it stopped,
        // a frame after the last change.
        pending_->start(kFrameMs);
    }
}

void Magnifier::Refresh() {
    pending_->stop();
    sinceRender_.start();
    Render();
    update();
}

void Magnifier::Render() {
    const QSize size(width(), std::max(1, height() - TextHeight()));
    if (view_.size() != size) {
        view_ = QImage(size, QImage::Format_RGB32);
    }
    const MagnifierScene scene = scene_ ? scene_() : MagnifierScene{};
    text_ = scene.text;
    if (!scene.pointer) {
        view_.fill(kOffPicture);
        return;
    }
    const auto pictureAt = [&scene](QPoint boxPixel) {
        return QPoint(MagnifierRules::PicturePixelOf(boxPixel.x(), scene.MagStep),
                      MagnifierRules::PicturePixelOf(boxPixel.y(), scene.MagStep));
    };
    const MagnifierRules::Layout layout =
        MagnifierRules::LayoutFor(size, pictureAt(*scene.pointer), factor_);
    if (piece_.size() != layout.source.size()) {
        piece_ = QImage(layout.source.size(), QImage::Format_RGB32);
    }
    if (scene.MagStep == 2) {
        box_.PaintArea(piece_, layout.source); // box pixels are picture pixels
    } else {
        TakePicturePixels(layout.source, scene.MagStep);
    }
    const bool grid = MagnifierRules::ShowsGrid(factor_);
    if (grid && (gridFactor_ != factor_ || gridOrigin_ != layout.origin.x() ||
                 gridColumns_.size() != size_t(size.width()))) {
        gridFactor_ = factor_;
        gridOrigin_ = layout.origin.x();
        gridColumns_.assign(size_t(size.width()), false);
        for (int x = 0; x < size.width(); ++x) {
            gridColumns_[size_t(x)] = ((x - gridOrigin_) % factor_ + factor_) % factor_ == 0;
        }
    }
    Enlarge(piece_, view_, layout.origin, factor_, grid, gridColumns_);
    if (scene.start) {
        // A ring around the start point's cell, in two colours so that it shows on any picture.
        const QPoint cell = layout.CellAt(pictureAt(
            QPoint(int(std::floor(scene.start->x())), int(std::floor(scene.start->y())))));
        const QPointF centre = QPointF(cell) + QPointF(factor_ / 2.0, factor_ / 2.0);
        const double radius = factor_ * 0.75 + 4;
        QPainter painter(&view_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(QColor(0xd0, 0x20, 0x20), 1.5));
        painter.drawEllipse(centre, radius, radius);
    }
}

void Magnifier::TakePicturePixels(const QRect& source, int MagStep) {
    // The picture's own pixels, on white as the box shows them; white off the picture.
    piece_.fill(Qt::white);
    const QImage& picture = box_.Picture();
    const QRect inside = source & picture.rect();
    if (!inside.isEmpty()) {
        const QImage flat = FlattenOnWhite(picture.copy(inside));
        const QPoint at = inside.topLeft() - source.topLeft();
        for (int y = 0; y < flat.height(); ++y) {
            std::memcpy(piece_.scanLine(at.y() + y) + size_t(at.x()) * 4, flat.constScanLine(y),
                        size_t(flat.width()) * 4);
        }
    }
    // A picture pixel is shown under a line when the screen shows a line on any box pixel
    // that shows it: the box pixels with the lines and without them tell where.
    const MagnifierRules::BoxSpan firstX = MagnifierRules::BoxPixelsOf(source.left(), MagStep);
    const MagnifierRules::BoxSpan lastX = MagnifierRules::BoxPixelsOf(source.right(), MagStep);
    const MagnifierRules::BoxSpan firstY = MagnifierRules::BoxPixelsOf(source.top(), MagStep);
    const MagnifierRules::BoxSpan lastY = MagnifierRules::BoxPixelsOf(source.bottom(), MagStep);
    const QRect boxArea(QPoint(firstX.first, firstY.first), QPoint(lastX.last, lastY.last));
    if (boxArea.isEmpty()) {
        return;
    }
    if (withLines_.size() != boxArea.size()) {
        withLines_ = QImage(boxArea.size(), QImage::Format_RGB32);
        withoutLines_ = QImage(boxArea.size(), QImage::Format_RGB32);
    }
    box_.PaintArea(withLines_, boxArea);
    box_.Drawing().CopyTo(withoutLines_, boxArea);
    std::vector<MagnifierRules::BoxSpan> columns(size_t(source.width()));
    for (int x = 0; x < source.width(); ++x) {
        columns[size_t(x)] = MagnifierRules::BoxPixelsOf(source.left() + x, MagStep);
    }
    for (int y = 0; y < source.height(); ++y) {
        const MagnifierRules::BoxSpan rows = MagnifierRules::BoxPixelsOf(source.top() + y, MagStep);
        auto* out = reinterpret_cast<QRgb*>(piece_.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const MagnifierRules::BoxSpan& cols = columns[size_t(x)];
            bool underLine = false;
            for (int by = rows.first; by <= rows.last && !underLine; ++by) {
                const auto* shown =
                    reinterpret_cast<const QRgb*>(withLines_.constScanLine(by - boxArea.top()));
                const auto* plain =
                    reinterpret_cast<const QRgb*>(withoutLines_.constScanLine(by - boxArea.top()));
                for (int bx = cols.first; bx <= cols.last && !underLine; ++bx) {
                    underLine = shown[bx - boxArea.left()] != plain[bx - boxArea.left()];
                }
            }
            if (underLine) {
                out[x] ^= 0x00ffffff; // inverting ink, as on the screen
            }
        }
    }
}

void Magnifier::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    if (view_.isNull()) {
        Render();
    }
    painter.drawImage(QPoint(0, 0), view_);
    const QRect line(0, view_.height(), width(), height() - view_.height());
    painter.fillRect(line, palette().window());
    painter.setPen(palette().windowText().color());
    const QString shown = QStringLiteral("%1x  %2").arg(factor_).arg(text_);
    if (shown != shownText_) {
        shownText_ = shown;
        textLines_.clear();
        for (const QString& part : shown.split(QLatin1Char('\n'))) {
            QStaticText text(part);
            text.setTextFormat(Qt::PlainText);
            text.setPerformanceHint(QStaticText::AggressiveCaching);
            text.prepare(QTransform(), font());
            textLines_.push_back(text);
        }
    }
    // The lines one below the other, centred as a block in the strip below the view.
    const int lineHeight = fontMetrics().height();
    int y = line.top() + (line.height() - lineHeight * int(textLines_.size())) / 2;
    for (const QStaticText& text : textLines_) {
        painter.drawStaticText(QPoint(line.left() + 4, y), text);
        y += lineHeight;
    }
}

void Magnifier::wheelEvent(QWheelEvent* event) {
    // One notch (120) is one step; a touchpad's small turns add up to one.
    wheelAngle_ += event->angleDelta().y();
    const int steps = wheelAngle_ / 120;
    wheelAngle_ -= steps * 120;
    if (steps != 0) {
        StepFactor(steps);
    }
    event->accept();
}

void Magnifier::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refresh();
    emit GeometryChanged();
}

void Magnifier::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    emit GeometryChanged();
}

void Magnifier::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit Closed();
}
