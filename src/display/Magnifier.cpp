#include "display/Magnifier.h"

#include "display/MagnifierRules.h"
#include "display/PictureBox.h"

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
    // Two lines: the position, and the live result once a start point is set.
    return 2 * fontMetrics().height() + 6;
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
    const MagnifierRules::Layout layout = MagnifierRules::LayoutFor(size, *scene.pointer, factor_);
    if (piece_.size() != layout.source.size()) {
        piece_ = QImage(layout.source.size(), QImage::Format_RGB32);
    }
    box_.PaintArea(piece_, layout.source);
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
        const QPoint cell = layout.CellAt(
            QPoint(int(std::floor(scene.start->x())), int(std::floor(scene.start->y()))));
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
