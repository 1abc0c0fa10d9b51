#include "display/PictureBox.h"

#include "display/EventCodes.h"
#include "display/ScreenPixels.h"
#include "display/ServerInk.h"
#include "display/ServerPointer.h"

#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace ScreenPixels;

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    ink_ = ServerInk::ForThisDisplay();
    serverPointer_ = ServerPointer::ForThisDisplay();
}

PictureBox::~PictureBox() = default;

void PictureBox::SetImage(const QImage& picture, const ScaledImage& drawing) {
    picture_ = picture;
    drawing_ = drawing;
    if (!marks_.IsEmpty()) {
        marks_.Set(marks_.Marks(), drawing_.MagStep() / 2.0);
    }
    shown_.valid = false;
    pendingOther_ = true;
    resize(drawing_.size());
    update();
}

void PictureBox::SetMarks(std::vector<PictureMark> marks) {
    if (marks == marks_.Marks()) {
        return;
    }
    const QRect before = marks_.Bounds();
    marks_.Set(std::move(marks), drawing_.MagStep() / 2.0);
    // The picture under them is drawn again where they were and where they are now.
    pendingOther_ = true;
    update(before | marks_.Bounds());
}

void PictureBox::SetLineStyle(int index, LineStyle style) {
    if (inkFirst()) {
        Shape& shape = lines_[index];
        inkLine(shape, lineWidth_);
        shape.style = style;
        inkLine(shape, lineWidth_);
        sendInk();
        return;
    }
    lines_[index].style = style;
    if (lines_[index].visible) {
        updateLine(lines_[index]);
    }
}

void PictureBox::SetLine(int index, QLineF line) {
    Shape& shape = lines_[index];
    if (shape.line == line && shape.sub == pointerSub_) {
        return;
    }
    if (inkFirst()) {
        // The old place inverted back and the new one inverted, on the server.
        inkLine(shape, lineWidth_);
        shape.line = line;
        shape.sub = pointerSub_;
        inkLine(shape, lineWidth_);
        sendInk();
        return;
    }
    if (shape.visible) {
        updateLine(shape);
    }
    shape.line = line;
    shape.sub = pointerSub_;
    if (shape.visible) {
        updateLine(shape);
    }
}

void PictureBox::SetLineVisible(int index, bool visible) {
    Shape& shape = lines_[index];
    if (shape.visible != visible) {
        if (inkFirst()) {
            shape.visible = true;
            inkLine(shape, lineWidth_);
            shape.visible = visible;
            sendInk();
            return;
        }
        shape.visible = visible;
        updateLine(shape);
    }
}

void PictureBox::SetLineWidth(int width) {
    width = std::clamp(width, 1, 16);
    if (width == lineWidth_) {
        return;
    }
    if (inkFirst()) {
        for (const Shape& shape : lines_) {
            inkLine(shape, lineWidth_);
        }
        lineWidth_ = width;
        for (const Shape& shape : lines_) {
            inkLine(shape, lineWidth_);
        }
        sendInk();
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
    // Worked out again only when something it depends on moved or changed size: a move
    // changes several lines, each asking for it.
    QWidget* top = window();
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QSize parentSize = parentWidget() != nullptr ? parentWidget()->size() : QSize();
    ShownArea& cached = shownArea_;
    if (cached.valid && cached.offset == offset && cached.geometry == geometry() &&
        cached.parentSize == parentSize && cached.windowSize == top->size()) {
        return cached.area;
    }
    // Within a scroll area: the part of the box its viewport shows (with a little to spare, so
    // that a line just outside is still caught at the edge).
    const QRect seen = visibleRegion().boundingRect();
    cached = {seen.isEmpty() ? all : seen.adjusted(-8, -8, 8, 8) & all,
              offset,
              geometry(),
              parentSize,
              top->size(),
              true};
    return cached.area;
}

void PictureBox::updateLine(const Shape& shape) {
    const QRegion region = LineRegion(shape.line, lineWidth_, shownArea());
    pendingLines_ += region;
    update(region);
}

namespace {

// Calls `run` with each run of pixels (box coordinates) that `line` of `width` and `style`
// inverts within `clip`. Pixels are stepped along the line's major axis, so a line costs one
// step per pixel along it however it is clipped; each step covers `width` pixels across, and
// steps side by side at the same place across make one run. The dash pattern counts steps from
// the line's first end, so every part of a repaint, and the server's drawing, agree on it.
// With `Merge` false every step is its own run (a line of `width` pixels across): for
// inverting pixels in memory, where gathering runs costs more than it saves.
template <bool Merge = true, typename Run>
void lineRuns(const QLineF& line, int width, PictureBox::LineStyle style, const QRect& clip,
              Run&& run) {
    const double dx = line.dx();
    const double dy = line.dy();
    if ((dx == 0.0 && dy == 0.0) || clip.isEmpty()) {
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
    // Along the major axis: u; across: v.
    const double u1 = xMajor ? line.x1() : line.y1();
    const double v1 = xMajor ? line.y1() : line.x1();
    const double du = xMajor ? dx : dy;
    const double dv = xMajor ? dy : dx;
    const int uLow = xMajor ? clip.left() : clip.top();
    const int uHigh = xMajor ? clip.right() : clip.bottom();
    const int vLow = xMajor ? clip.top() : clip.left();
    const int vHigh = xMajor ? clip.bottom() : clip.right();
    const double uStart = std::floor(u1);
    const double uEnd = std::floor(u1 + du);
    const double step = du > 0 ? 1.0 : -1.0;
    const int lowOffset = -(width - 1) / 2;
    const int highOffset = width / 2;
    // Only the steps that can touch the clip: within it along the major axis, and near
    // enough to it across.
    double from = std::max(std::min(uStart, uEnd), double(uLow));
    double to = std::min(std::max(uStart, uEnd), double(uHigh));
    const double gradient = step * (dv / std::abs(du));
    const double nearLow = double(vLow) - highOffset - 2.0;
    const double nearHigh = double(vHigh) + 1.0 - lowOffset + 1.0;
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
    // The run being gathered: steps uA..uB (in stepping order) at vA..vB across.
    bool open = false;
    int uA = 0;
    int uB = 0;
    int vA = 0;
    int vB = 0;
    const auto close = [&] {
        if (!open) {
            return;
        }
        open = false;
        const int u0 = std::min(uA, uB);
        const int u1r = std::max(uA, uB);
        if (xMajor) {
            run(QRect(QPoint(u0, vA), QPoint(u1r, vB)));
        } else {
            run(QRect(QPoint(vA, u0), QPoint(vB, u1r)));
        }
    };
    const int uStep = step > 0 ? 1 : -1;
    for (long long i = 0; i < steps; ++i) {
        const double u = first + step * double(i);
        const bool drawn = period == 0 || phase < on;
        if (period > 0 && ++phase == period) {
            phase = 0;
        }
        if (!drawn) {
            close();
            continue;
        }
        const double v = std::floor(v1 + (u - uStart) * gradient + 0.5);
        const double low = std::max(v + lowOffset, double(vLow));
        const double high = std::min(v + highOffset, double(vHigh));
        if (low > high) {
            close();
            continue;
        }
        const int lo = int(low);
        const int hi = int(high);
        const int at = int(u);
        if constexpr (!Merge) {
            if (xMajor) {
                run(QRect(at, lo, 1, hi - lo + 1));
            } else {
                run(QRect(lo, at, hi - lo + 1, 1));
            }
            continue;
        }
        if (open && lo == vA && hi == vB && at == uB + uStep) {
            uB = at;
            continue;
        }
        close();
        open = true;
        uA = uB = at;
        vA = lo;
        vB = hi;
    }
    close();
}

// Inverts the pixels of `line` (box coordinates) that fall into `piece` (box coordinates too),
// whose rows start at `bits` and lie `bpl` bytes apart.
void invertLine(uchar* bits, qsizetype bpl, QRect piece, const QLineF& line, int width,
                PictureBox::LineStyle style) {
    const QPoint origin = piece.topLeft();
    lineRuns<false>(line, width, style, piece, [&](const QRect& run) {
        for (int y = run.top(); y <= run.bottom(); ++y) {
            auto* pixel = reinterpret_cast<quint32*>(bits + (y - origin.y()) * bpl) +
                          (run.left() - origin.x());
            for (int x = run.left(); x <= run.right(); ++x) {
                *pixel++ ^= 0x00ffffffu;
            }
        }
    });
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
    if (ink_ && toWindow) {
        // The picture alone: once the repaint is on the screen, the server draws the lines
        // over it (right after the window's repaint or exposure that this paint is part of).
        watchWindow();
        sendInk(true); // what is waiting goes before the repaint
        lastPaintInvertedOnly_ = false;
        lastPaintInPlace_ =
            paintInPlace(painter, region, false, false) || paintScaled(painter, region, false);
        if (!lastPaintInPlace_) {
            paintThroughPainter(painter, region, false);
        }
        painted_ += region;
        if (!inFlushEvent_ && !afterFlushQueued_) {
            afterFlushQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    afterFlushQueued_ = false;
                    afterFlush();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    lastPaintInvertedOnly_ = toWindow && invertChanges(painter, region);
    lastPaintInPlace_ = lastPaintInvertedOnly_ || paintInPlace(painter, region, toWindow, true) ||
                        paintScaled(painter, region, true);
    if (!lastPaintInPlace_) {
        paintThroughPainter(painter, region, true);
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

void PictureBox::paintPiece(uchar* bits, qsizetype stride, const QRect& area,
                            bool withLines) const {
    drawing_.CopyTo(bits, stride, area);
    marks_.Draw(bits, stride, area);
    if (!withLines) {
        return;
    }
    for (const Shape& shape : lines_) {
        if (shape.visible) {
            invertLine(bits, stride, area, shape.line, lineWidth_, shape.style);
        }
    }
}

namespace {

// The image `engine` paints into when it is a plain 32-bit one that can be written directly;
// null otherwise.
const QImage* plainTarget(QPaintEngine* engine) {
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    const auto* target = static_cast<const QImage*>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return nullptr;
    }
    return target;
}

} // namespace

bool PictureBox::paintInPlace(QPainter& painter, const QRegion& region, bool toWindow,
                              bool withLines) {
    // When the painter draws straight into a plain 32-bit image at whole-pixel offsets (the
    // window's backing store, or an image the window is rendered into), the picture and the
    // lines are written into that image directly, with nothing of the painter's machinery per
    // row (a move that only changed lines does not come here: it inverts them in place).
    QPaintEngine* engine = painter.paintEngine();
    const QImage* target = plainTarget(engine);
    if (target == nullptr) {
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
                   part.translated(-offset), withLines);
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

QLineF PictureBox::scaledLine(const Shape& shape, double scale, QPointF origin) {
    const auto at = [&](QPointF p) {
        return QPointF(firstScreenPixel(p.x(), scale, origin.x()) + shape.sub.x(),
                       firstScreenPixel(p.y(), scale, origin.y()) + shape.sub.y());
    };
    const QLineF& line = shape.line;
    if (!std::isfinite(line.x1()) || !std::isfinite(line.y1()) || !std::isfinite(line.x2()) ||
        !std::isfinite(line.y2())) {
        return {}; // no length: nothing drawn
    }
    return {at(line.p1()), at(line.p2())};
}

bool PictureBox::paintScaled(QPainter& painter, const QRegion& region, bool withLines) {
    // Only where the painter draws into a plain 32-bit image at a display scale above 1 (the
    // window's backing store, or an image the window is rendered into at that scale).
    QPaintEngine* engine = painter.paintEngine();
    const QImage* target = plainTarget(engine);
    if (target == nullptr) {
        return false;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() ||
        transform.m11() <= 1.0) {
        return false;
    }
    const double scale = transform.m11();
    const QPointF origin(transform.dx(), transform.dy());
    QRegion allowed;
    for (const QRect& part : region) {
        allowed += screenRect(part, scale, origin);
    }
    allowed &= target->rect();
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty()) {
        allowed &= clip;
    }
    auto* bits = const_cast<uchar*>(target->constBits());
    const qsizetype bpl = target->bytesPerLine();
    std::vector<int> columns;
    for (const QRect& part : allowed) {
        // Each row of picture pixels is copied out once and spread over the screen pixels
        // that show it.
        const int first = logicalPixelOf(part.left(), scale, origin.x());
        const int count = logicalPixelOf(part.right(), scale, origin.x()) - first + 1;
        columns.resize(size_t(part.width()));
        for (int i = 0; i < part.width(); ++i) {
            columns[size_t(i)] = logicalPixelOf(part.left() + i, scale, origin.x()) - first;
        }
        if (qsizetype(scratch_.size()) < count) {
            scratch_.resize(size_t(count));
        }
        int shownRow = std::numeric_limits<int>::min();
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* out = reinterpret_cast<quint32*>(bits + y * bpl) + part.left();
            const int row = logicalPixelOf(y, scale, origin.y());
            if (row == shownRow) {
                std::memcpy(out, reinterpret_cast<const uchar*>(out) - bpl,
                            size_t(part.width()) * 4);
                continue;
            }
            shownRow = row;
            drawing_.CopyTo(reinterpret_cast<uchar*>(scratch_.data()), qsizetype(count) * 4,
                            QRect(first, row, count, 1));
            for (int i = 0; i < part.width(); ++i) {
                out[i] = scratch_[size_t(columns[size_t(i)])];
            }
        }
        uchar* at = bits + part.top() * bpl + qsizetype(part.left()) * 4;
        marks_.Draw(at, bpl, part, scale, origin);
        if (!withLines) {
            continue;
        }
        for (const Shape& shape : lines_) {
            if (shape.visible) {
                invertLine(at, bpl, part, scaledLine(shape, scale, origin), lineWidth_,
                           shape.style);
            }
        }
    }
    return true;
}

void PictureBox::paintThroughPainter(QPainter& painter, const QRegion& region, bool withLines) {
    // Each exposed rectangle is made in a scratch image and copied out once.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : region) {
        const qsizetype needed = qsizetype(area.width()) * area.height();
        if (qsizetype(scratch_.size()) < needed) {
            scratch_.resize(size_t(needed));
        }
        QImage piece(reinterpret_cast<uchar*>(scratch_.data()), area.width(), area.height(),
                     area.width() * 4, QImage::Format_RGB32);
        paintPiece(piece.bits(), piece.bytesPerLine(), area, withLines);
        // In bands of a few rows: a tall narrow strip drawn at once is handed to worker
        // threads, which costs more than the copy itself.
        for (int y = 0; y < area.height(); y += kCopyRows) {
            const int rows = std::min(kCopyRows, area.height() - y);
            painter.drawImage(QPoint(area.left(), area.top() + y), piece,
                              QRect(0, y, area.width(), rows));
        }
    }
}

const PictureBox::OnWindow& PictureBox::onWindow() {
    OnWindow& on = onWindow_;
    QWidget* top = window();
    const WId id = top->internalWinId();
    if (!isVisible() || id == 0) {
        on = OnWindow();
        return on;
    }
    // What the shown part depends on: the box's place and size, its parent's size (a scroll
    // area's viewport), where it lies in the window and the window's size.
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QSize parentSize = parentWidget() != nullptr ? parentWidget()->size() : QSize();
    if (on.valid && on.window == id && on.offset == offset && on.geometry == geometry() &&
        on.parentSize == parentSize && on.windowSize == top->size()) {
        return on;
    }
    on.window = id;
    on.offset = offset;
    on.geometry = geometry();
    on.parentSize = parentSize;
    on.windowSize = top->size();
    on.clip.clear();
    // Within the 16-bit coordinates of the X protocol.
    const QRect wire = QRect(QPoint(-32768, -32768), QPoint(32767, 32767)).translated(-offset);
    for (const QRect& part : visibleRegion()) {
        if (const QRect inside = part & rect() & wire; !inside.isEmpty()) {
            on.clip.push_back(inside);
        }
    }
    on.valid = true;
    return on;
}

void PictureBox::inkLine(const Shape& shape, int width, const QRect& area) {
    if (!shape.visible) {
        return;
    }
    const OnWindow& on = onWindow();
    if (const double scale = devicePixelRatioF(); scale != 1.0) {
        // In the window's screen pixels: one wide at width 1, under the hot spot.
        const QPointF origin = QPointF(on.offset) * scale;
        const QLineF line = scaledLine(shape, scale, origin);
        const QRect wire(QPoint(-32768, -32768), QPoint(32767, 32767));
        for (const QRect& part : on.clip) {
            const QRect clip = screenRect(area.isNull() ? part : part & area, scale, origin) & wire;
            lineRuns(line, width, shape.style, clip,
                     [&](const QRect& run) { runs_.push_back(run); });
        }
        return;
    }
    for (const QRect& part : on.clip) {
        const QRect clip = area.isNull() ? part : part & area;
        lineRuns(shape.line, width, shape.style, clip,
                 [&](const QRect& run) { runs_.push_back(run.translated(on.offset)); });
    }
}

void PictureBox::sendInk(bool now) {
    if (holdInk_ && !now) {
        return; // sent when the pointer's handler returns: one batch for all its lines
    }
    if (!runs_.empty()) {
        ink_->Invert(onWindow_.window, runs_);
        runs_.clear();
    }
}

bool PictureBox::inkFirst() {
    if (!ink_) {
        return false;
    }
    // A repaint made outside the window's repaint or exposure (none is known to happen) gets
    // its lines before any of them moves.
    if (!painted_.isEmpty() && !inFlushEvent_) {
        afterFlush();
    }
    return true;
}

void PictureBox::afterFlush() {
    if (painted_.isEmpty()) {
        return;
    }
    const QRegion painted = painted_;
    painted_ = QRegion();
    for (const QRect& part : painted) {
        for (const Shape& shape : lines_) {
            inkLine(shape, lineWidth_, part);
        }
    }
    sendInk(true);
}

void PictureBox::watchWindow() {
    QWidget* top = window();
    if (watchedWindow_ != top) {
        if (watchedWindow_ != nullptr) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
    QWindow* handle = top->windowHandle();
    if (watchedHandle_ != handle) {
        if (watchedHandle_ != nullptr) {
            watchedHandle_->removeEventFilter(this);
        }
        watchedHandle_ = handle;
        if (handle != nullptr) {
            handle->installEventFilter(this);
        }
    }
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
    const bool repaint = event->type() == QEvent::UpdateRequest && watched == watchedWindow_;
    const bool exposure = event->type() == QEvent::Expose && watched == watchedHandle_;
    if (!ink_ || inFlushEvent_ || !(repaint || exposure)) {
        return QWidget::eventFilter(watched, event);
    }
    if (exposure && isVisible()) {
        // The server may have lost any part of the window, and the window's copy of it holds
        // the picture without lines: the shown part is painted within this exposure, and the
        // lines drawn over it after.
        for (const QRect& part : onWindow().clip) {
            update(part);
        }
    }
    // The repaint or exposure handled here, then the lines drawn over what it put on the
    // screen: the server takes the requests in this order, so the lines never go missing.
    sendInk(true); // what is waiting goes before the repaint
    inFlushEvent_ = true;
    watched->event(event);
    inFlushEvent_ = false;
    afterFlush();
    return true;
}

void PictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ink_) {
        watchWindow();
    }
}

QPointF PictureBox::PixelTwips(const QMouseEvent& event) {
    const double scale = devicePixelRatioF();
    if (scale == 1.0) {
        const QPointF at = event.position();
        pointerSub_ = QPoint();
        return {std::floor(at.x()) * twipsX_, std::floor(at.y()) * twipsY_};
    }
    // At a display scale of 1.25 to 2 the pointer's position comes in fractions of a logical
    // pixel: the pixel measured is the one shown under the hot spot's screen pixel, never a
    // neighbour it was rounded into.
    const QPointF inWindow = event.scenePosition() * scale;
    const QPoint device(int(std::floor(inWindow.x() + kScaleSlack)),
                        int(std::floor(inWindow.y() + kScaleSlack)));
    const QPoint pixel = boxPixelOf(device, &pointerSub_);
    return {pixel.x() * twipsX_, pixel.y() * twipsY_};
}

QPoint PictureBox::boxPixelOf(QPoint device, QPoint* sub) const {
    const double scale = devicePixelRatioF();
    const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * scale;
    const QPoint pixel(logicalPixelOf(device.x(), scale, origin.x()),
                       logicalPixelOf(device.y(), scale, origin.y()));
    if (sub != nullptr) {
        *sub = device - QPoint(int(firstScreenPixel(pixel.x(), scale, origin.x())),
                               int(firstScreenPixel(pixel.y(), scale, origin.y())));
    }
    return pixel;
}

std::optional<QPoint> PictureBox::PointerPixel() const {
    const WId id = window()->internalWinId();
    if (serverPointer_ && id != 0) {
        const std::optional<QPoint> device = serverPointer_->Where(id);
        if (!device) {
            return std::nullopt;
        }
        return boxPixelOf(*device);
    }
    return mapFromGlobal(QCursor::pos());
}

void PictureBox::MovePointerTo(QPoint pixel) {
    const WId id = window()->internalWinId();
    if (serverPointer_ && id != 0) {
        const double scale = devicePixelRatioF();
        const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * scale;
        serverPointer_->MoveTo(id, QPoint(int(firstScreenPixel(pixel.x(), scale, origin.x())),
                                          int(firstScreenPixel(pixel.y(), scale, origin.y()))));
        return;
    }
    QCursor::setPos(mapToGlobal(pixel));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // The lines the move changes go to the server together, in one batch.
    const bool held = holdInk_;
    holdInk_ = true;
    const QPointF at = PixelTwips(*event);
    emit MouseMove(buttonsCode(event->buttons()), shiftCode(event->modifiers()), float(at.x()),
                   float(at.y()));
    holdInk_ = held;
    if (ink_ && !held) {
        sendInk();
    }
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
