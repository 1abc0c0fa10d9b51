#include "display/PictureBox.h"

#include "display/EventCodes.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void PictureBox::SetImage(const QImage& picture, const ScaledImage& drawing) {
    picture_ = picture;
    drawing_ = drawing;
    shown_.valid = false;
    pendingOther_ = true;
    resize(drawing_.size());
    update();
}

void PictureBox::SetLineStyle(int index, LineStyle style) {
    lines_[index].style = style;
    if (lines_[index].visible) {
        updateLine(lines_[index]);
    }
}

void PictureBox::SetLine(int index, QLineF line) {
    Shape& shape = lines_[index];
    if (shape.line == line) {
        return;
    }
    if (shape.visible) {
        updateLine(shape);
    }
    shape.line = line;
    if (shape.visible) {
        updateLine(shape);
    }
}

void PictureBox::SetLineVisible(int index, bool visible) {
    Shape& shape = lines_[index];
    if (shape.visible != visible) {
        shape.visible = visible;
        updateLine(shape);
    }
}

void PictureBox::SetLineWidth(int width) {
    width = std::clamp(width, 1, 16);
    if (width == lineWidth_) {
        return;
    }
    for (const Shape& shape : lines_) {
        if (shape.visible) {
            updateLine(shape);
        }
    }
    lineWidth_ = width;
    for (const Shape& shape : lines_) {
        if (shape.visible) {
            updateLine(shape);
        }
    }
}

namespace {
// What one more rectangle of a line's region costs, in pixels. A move inverts only the line's
// own pixels, whatever the region; the region's pixels are only handed to the window system,
// while each rectangle costs the repaint machinery and the flush a request of its own: few tall
// bands are cheaper than many that hug the line.
constexpr double kBandCost = 16384;
} // namespace

QRegion PictureBox::LineRegion(QLineF line, int width, const QRect& clip) {
    // A margin of the pen's half width and one pixel of rounding on every side.
    const int m = width / 2 + 2;
    if (clip.isEmpty() || !std::isfinite(line.x1()) || !std::isfinite(line.y1()) ||
        !std::isfinite(line.x2()) || !std::isfinite(line.y2())) {
        return {};
    }
    // The part of the line that can touch a pixel of `clip`: within the clip widened by the
    // margin.
    double t0 = 0.0;
    double t1 = 1.0;
    const double d[2] = {line.dx(), line.dy()};
    const double p[2] = {line.x1(), line.y1()};
    const double low[2] = {double(clip.left()) - m, double(clip.top()) - m};
    const double high[2] = {double(clip.right()) + 1 + m, double(clip.bottom()) + 1 + m};
    for (int axis = 0; axis < 2; ++axis) {
        for (const bool lowEdge : {true, false}) {
            // Keep the part on the inner side of this edge.
            const double inside = lowEdge ? p[axis] - low[axis] : high[axis] - p[axis];
            const double towards = lowEdge ? -d[axis] : d[axis];
            if (towards == 0.0) {
                if (inside < 0) {
                    return {};
                }
                continue;
            }
            const double t = inside / towards;
            if (towards > 0) {
                t1 = std::min(t1, t);
            } else {
                t0 = std::max(t0, t);
            }
        }
    }
    if (t0 > t1) {
        return {};
    }
    line = QLineF(line.pointAt(t0), line.pointAt(t1));

    // Horizontal bands a few rows high, each as wide as the line is within its rows (and
    // the margin above and below): disjoint, sorted rectangles that hug the line.
    const QPointF top = line.y1() <= line.y2() ? line.p1() : line.p2();
    const QPointF bottom = line.y1() <= line.y2() ? line.p2() : line.p1();
    const double dy = bottom.y() - top.y();
    const auto xAt = [&](double y) {
        if (dy < 1e-9) {
            return std::pair(std::min(top.x(), bottom.x()), std::max(top.x(), bottom.x()));
        }
        const double t = std::clamp((y - top.y()) / dy, 0.0, 1.0);
        const double x = top.x() + t * (bottom.x() - top.x());
        return std::pair(x, x);
    };
    // The band height that keeps the pixels repainted few without making the rectangles
    // too many: steep lines get tall bands, flat ones short bands.
    const double run = std::abs(bottom.x() - top.x()) / std::max(dy, 1.0);
    // A power of two, and the bands start at its multiples: the regions of several lines
    // then share band edges, and their union stays a few rectangles per band.
    const int kBand = int(std::bit_floor(
        unsigned(std::clamp(int(std::sqrt(kBandCost / std::max(run, 1e-3))), 1, 64))));
    const int last = int(std::ceil(bottom.y())) + m;
    const int first = int(std::floor((std::floor(top.y()) - m) / kBand)) * kBand;
    std::vector<QRect> bands;
    bands.reserve(size_t((last - first) / kBand + 2));
    for (int y = first; y <= last; y += kBand) {
        const int bandBottom = std::min(y + kBand - 1, last);
        const auto [a0, a1] = xAt(y - m);
        const auto [b0, b1] = xAt(bandBottom + m);
        const int left = int(std::floor(std::min({a0, a1, b0, b1}))) - m;
        const int right = int(std::ceil(std::max({a0, a1, b0, b1}))) + m;
        if (!bands.empty() && bands.back().left() == left && bands.back().right() == right) {
            bands.back().setBottom(bandBottom); // a vertical line is a single rectangle
        } else {
            bands.emplace_back(QPoint(left, y), QPoint(right, bandBottom));
        }
    }
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

QRect PictureBox::shownArea() const {
    const QRect all = rect();
    if (!isVisible()) {
        return all;
    }
    // Within a scroll area: the part of the box its viewport shows (with a little to spare, so
    // that a line just outside is still caught at the edge).
    const QRect seen = visibleRegion().boundingRect();
    return seen.isEmpty() ? all : seen.adjusted(-8, -8, 8, 8) & all;
}

void PictureBox::updateLine(const Shape& shape) {
    const QRegion region = LineRegion(shape.line, lineWidth_, shownArea());
    pendingLines_ += region;
    update(region);
}

namespace {

// Inverts the pixels of `line` (box coordinates) that fall into `piece` (box coordinates too),
// whose rows start at `bits` and lie `bpl` bytes apart. Pixels are stepped along the line's major
// axis, so a line costs one pixel per step however it is clipped; the dash pattern counts steps
// from the line's first end, so every piece of a repaint agrees on it.
void invertLine(uchar* bits, qsizetype bpl, QRect piece, const QLineF& line, int width,
                PictureBox::LineStyle style) {
    const QPoint origin = piece.topLeft();
    const double dx = line.dx();
    const double dy = line.dy();
    if (dx == 0.0 && dy == 0.0) {
        return;
    }
    int on = 0;
    int period = 0;
    switch (style) {
    case PictureBox::LineStyle::Dashed:
        on = 4 * width;
        period = 6 * width;
        break;
    case PictureBox::LineStyle::Dotted:
        on = width;
        period = 3 * width;
        break;
    case PictureBox::LineStyle::Solid:
        break;
    }
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // Along the major axis: u; across: v. Coordinates relative to the piece.
    const double u1 = xMajor ? line.x1() - origin.x() : line.y1() - origin.y();
    const double v1 = xMajor ? line.y1() - origin.y() : line.x1() - origin.x();
    const double du = xMajor ? dx : dy;
    const double dv = xMajor ? dy : dx;
    const int uSize = xMajor ? piece.width() : piece.height();
    const int vSize = xMajor ? piece.height() : piece.width();
    const double uStart = std::floor(u1);
    const double uEnd = std::floor(u1 + du);
    const double step = du > 0 ? 1.0 : -1.0;
    const int lowOffset = -(width - 1) / 2;
    const int highOffset = width / 2;
    // Only the steps that can touch the piece: within it along the major axis, and near
    // enough to it across.
    double from = std::max(std::min(uStart, uEnd), 0.0);
    double to = std::min(std::max(uStart, uEnd), double(uSize) - 1);
    const double gradient = step * (dv / std::abs(du));
    const double nearLow = -highOffset - 2.0;
    const double nearHigh = double(vSize) - lowOffset + 1.0;
    if (std::abs(gradient) > 1e-12) {
        const double a = uStart + (nearLow - v1) / gradient;
        const double b = uStart + (nearHigh - v1) / gradient;
        from = std::max(from, std::floor(std::min(a, b)));
        to = std::min(to, std::ceil(std::max(a, b)));
    } else if (v1 < nearLow || v1 > nearHigh) {
        return;
    }
    if (from > to) {
        return;
    }
    // Stepped away from the line's first end, so the dash phase just counts on.
    const double first = step > 0 ? from : to;
    const auto steps = static_cast<long long>(to - from) + 1;
    long long phase = period > 0 ? static_cast<long long>(std::abs(first - uStart)) % period : 0;
    for (long long i = 0; i < steps; ++i) {
        const double u = first + step * double(i);
        const bool drawn = period == 0 || phase < on;
        if (period > 0 && ++phase == period) {
            phase = 0;
        }
        if (!drawn) {
            continue;
        }
        const double v = std::floor(v1 + (u - uStart) * gradient + 0.5);
        for (int k = lowOffset; k <= highOffset; ++k) {
            const double vk = v + k;
            if (vk < 0 || vk >= vSize) {
                continue;
            }
            const int x = xMajor ? int(u) : int(vk);
            const int y = xMajor ? int(vk) : int(u);
            auto* pixel = reinterpret_cast<quint32*>(bits + y * bpl) + x;
            *pixel ^= 0x00ffffffu;
        }
    }
}

constexpr int kCopyRows = 64;

} // namespace

namespace {

bool sameShape(const PictureBox::LineStyle styleA, bool visibleA, const QLineF& a,
               const PictureBox::LineStyle styleB, bool visibleB, const QLineF& b) {
    if (visibleA != visibleB) {
        return false;
    }
    return !visibleA || (styleA == styleB && a == b);
}

} // namespace

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRegion region = event->region() & rect();
    // A paint into the window's own pixels, not a picture of the box made elsewhere (grab(),
    // render()), which leaves what the window shows as it was.
    QPaintEngine* engine = painter.paintEngine();
    QBackingStore* store = backingStore();
    const bool toWindow =
        engine != nullptr && store != nullptr && engine->paintDevice() == store->paintDevice();
    lastPaintInvertedOnly_ = toWindow && invertChanges(painter, region);
    lastPaintInPlace_ = lastPaintInvertedOnly_ || paintInPlace(painter, region, toWindow);
    if (!lastPaintInPlace_) {
        paintThroughPainter(painter, region);
    }
    if (!toWindow) {
        return;
    }
    if (!lastPaintInPlace_) {
        shown_.valid = false;
    }
    // Every paint leaves the current lines wherever the window shows the box: the regions of
    // their changes were all part of this one.
    shown_.lines = lines_;
    shown_.width = lineWidth_;
    pendingLines_ = QRegion();
    pendingOther_ = false;
}

bool PictureBox::invertChanges(QPainter& painter, const QRegion& region) {
    // Only when the window's pixels still hold what the last paint left, at the same place,
    // and this paint is for nothing but the lines: then the inverting ink takes the old lines
    // off (a line drawn twice vanishes) and puts the new ones on.
    if (!shown_.valid || pendingOther_ || pendingLines_.isEmpty()) {
        return false;
    }
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return false;
    }
    const auto* target = static_cast<const QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || target->devicePixelRatio() != 1.0) {
        return false;
    }
    const QPoint offset(int(transform.dx()), int(transform.dy()));
    if (target->constBits() != shown_.bits || target->bytesPerLine() != shown_.bytesPerLine ||
        target->size() != shown_.size || offset != shown_.offset) {
        return false;
    }
    const QRegion clip = engine->systemClip();
    // The region painted must be exactly the lines' changes as far as the window shows them:
    // anything more (an exposed part) needs the picture.
    const auto inWindow = [&](const QRegion& part) {
        QRegion within = part.translated(offset) & target->rect();
        if (!clip.isEmpty()) {
            within &= clip;
        }
        return within;
    };
    const QRegion allowed = inWindow(region);
    if (!(allowed ^ inWindow(pendingLines_)).isEmpty()) {
        return false;
    }
    const bool widthChanged = lineWidth_ != shown_.width;
    auto* bits = const_cast<uchar*>(target->constBits());
    const qsizetype bpl = target->bytesPerLine();
    // Every pixel of a line the window shows lies within its region, so where the box is
    // shown as one rectangle (a scroll area's viewport) each line is stepped along once over
    // all of it; else piece by piece.
    QRegion pieces = allowed;
    if (const QRegion seen = visibleRegion(); seen.rectCount() == 1) {
        pieces = QRegion(seen.boundingRect().translated(offset) & target->rect());
    }
    for (int i = 0; i < kLineCount; ++i) {
        const Shape& before = shown_.lines[size_t(i)];
        const Shape& now = lines_[size_t(i)];
        if (!widthChanged && sameShape(before.style, before.visible, before.line, now.style,
                                       now.visible, now.line)) {
            continue;
        }
        for (const QRect& part : pieces) {
            uchar* at = bits + part.top() * bpl + qsizetype(part.left()) * 4;
            const QRect piece = part.translated(-offset);
            if (before.visible) {
                invertLine(at, bpl, piece, before.line, shown_.width, before.style);
            }
            if (now.visible) {
                invertLine(at, bpl, piece, now.line, lineWidth_, now.style);
            }
        }
    }
    return true;
}

void PictureBox::paintPiece(uchar* bits, qsizetype stride, const QRect& area) const {
    drawing_.CopyTo(bits, stride, area);
    for (const Shape& shape : lines_) {
        if (shape.visible) {
            invertLine(bits, stride, area, shape.line, lineWidth_, shape.style);
        }
    }
}

bool PictureBox::paintInPlace(QPainter& painter, const QRegion& region, bool toWindow) {
    // When the painter draws straight into a plain 32-bit image at whole-pixel offsets (the
    // window's backing store, or an image the window is rendered into), the picture and the
    // lines are written into that image directly, with nothing of the painter's machinery per
    // row (a move that only changed lines does not come here: it inverts them in place).
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return false;
    }
    const auto* target = static_cast<const QImage*>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || target->devicePixelRatio() != 1.0 ||
        transform.dx() != std::round(transform.dx()) ||
        transform.dy() != std::round(transform.dy())) {
        return false;
    }
    const QPoint offset(int(transform.dx()), int(transform.dy()));
    // What the painter may touch, in the image's pixels: the exposed region, within the
    // system clip when the window sets one (a scrolled or covered picture).
    QRegion allowed = region.translated(offset) & target->rect();
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty()) {
        allowed &= clip;
    }
    // The painter's own memory: written in place, never detached.
    auto* bits = const_cast<uchar*>(target->constBits());
    const qsizetype bpl = target->bytesPerLine();
    for (const QRect& part : allowed) {
        paintPiece(bits + part.top() * bpl + qsizetype(part.left()) * 4, bpl,
                   part.translated(-offset));
    }
    if (toWindow) {
        shown_.bits = target->constBits();
        shown_.bytesPerLine = bpl;
        shown_.size = target->size();
        shown_.offset = offset;
        shown_.valid = true;
    }
    return true;
}

void PictureBox::paintThroughPainter(QPainter& painter, const QRegion& region) {
    // Each exposed rectangle is made in a scratch image and copied out once.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : region) {
        const qsizetype needed = qsizetype(area.width()) * area.height();
        if (qsizetype(scratch_.size()) < needed) {
            scratch_.resize(size_t(needed));
        }
        QImage piece(reinterpret_cast<uchar*>(scratch_.data()), area.width(), area.height(),
                     area.width() * 4, QImage::Format_RGB32);
        paintPiece(piece.bits(), piece.bytesPerLine(), area);
        // In bands of a few rows: a tall narrow strip drawn at once is handed to worker
        // threads, which costs more than the copy itself.
        for (int y = 0; y < area.height(); y += kCopyRows) {
            const int rows = std::min(kCopyRows, area.height() - y);
            painter.drawImage(QPoint(area.left(), area.top() + y), piece,
                              QRect(0, y, area.width(), rows));
        }
    }
}

QPointF PictureBox::PixelTwips(const QMouseEvent& event) const {
    // At a display scale of 1.25 to 2 the pointer's position comes in fractions of a logical
    // pixel: the pixel measured is the one that holds the hot spot, never a neighbour it was
    // rounded into.
    const QPointF at = event.position();
    return {std::floor(at.x()) * twipsX_, std::floor(at.y()) * twipsY_};
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = PixelTwips(*event);
    emit MouseMove(buttonsCode(event->buttons()), shiftCode(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF at = PixelTwips(*event);
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = PixelTwips(*event);
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                 float(at.y()), event->globalPosition().toPoint());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    Q_UNUSED(event);
    emit DblClick();
}

void PictureBox::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Scrolled: the window system may move the shown pixels on its side only (X11 does), and
    // the window's own copy of them then no longer holds what the screen shows. The whole
    // shown part is painted anew, so that the next move inverts pixels this box wrote.
    shown_.valid = false;
    pendingOther_ = true;
    update(shownArea());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    shown_.valid = false;
    pendingOther_ = true;
    emit resized();
}
