#include "display/MarkPainter.h"

#include "display/ScaledImage.h"
#include "display/ScreenPixels.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// Half the length of the tick across each end of a segment, and the width of the black edge
// around every stroke, box pixels.
constexpr double kTick = 4.0;
constexpr int kEdgeWidth = 3;
// Where a label starts, from its end point, box pixels.
constexpr QPointF kLabelOffset(6.0, -6.0);

QFont LabelFont() {
    QFont font;
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QPointF At(QPointF picture, double zoom) {
    return picture * zoom;
}

// The box pixels that show the picture pixel holding `picture`: those whose centres fall within
// it, and always the one the point itself lies in (at 50 % two picture pixels share one).
QRect EndPixelsOf(QPointF picture, double zoom) {
    const auto span = [zoom](double c, int* first, int* last) {
        const double pixel = std::floor(c);
        const int within = int(std::floor(c * zoom));
        *first = std::min(within, int(std::ceil(pixel * zoom - 0.5)));
        *last = std::max(within, int(std::ceil((pixel + 1) * zoom - 0.5)) - 1);
    };
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    span(picture.x(), &left, &right);
    span(picture.y(), &top, &bottom);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ticks across the ends of the segment from `start` to `end` (box pixels); a segment of
// no length gets a small upright cross.
std::vector<QLineF> Ticks(QPointF start, QPointF end) {
    const QPointF along = end - start;
    const double length = std::hypot(along.x(), along.y());
    if (length < 0.5) {
        return {QLineF(end - QPointF(kTick, 0), end + QPointF(kTick, 0)),
                QLineF(end - QPointF(0, kTick), end + QPointF(0, kTick))};
    }
    const QPointF across(-along.y() / length * kTick, along.x() / length * kTick);
    return {QLineF(start - across, start + across), QLineF(end - across, end + across)};
}

} // namespace

QRgb MarkLayer::CoreColour() {
    return qRgb(255, 204, 0);
}

QRgb MarkLayer::EdgeColour() {
    return qRgb(0, 0, 0);
}

std::vector<QRect> MarkLayer::EndPixels(const std::vector<PictureMark>& marks, double zoom) {
    std::vector<QRect> pixels;
    for (const PictureMark& mark : marks) {
        pixels.push_back(EndPixelsOf(mark.Start, zoom));
        pixels.push_back(EndPixelsOf(mark.End, zoom));
    }
    return pixels;
}

void MarkLayer::Paint(QPainter& painter, const std::vector<PictureMark>& marks, double zoom,
                      bool fillEnds) {
    if (marks.empty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QColor core = QColor::fromRgb(CoreColour());
    const QColor edge = QColor::fromRgb(EdgeColour());
    const auto strokes = [&](const PictureMark& mark, bool edgePass) {
        const QPointF start = At(mark.Start, zoom);
        const QPointF end = At(mark.End, zoom);
        QPen pen(edgePass ? edge : core, edgePass ? kEdgeWidth : 1, Qt::SolidLine,
                 edgePass ? Qt::SquareCap : Qt::FlatCap);
        if (mark.Cross && mark.Foot) {
            // The way dX and dY were measured: along the locked axis to the foot, then across.
            pen.setStyle(edgePass ? Qt::SolidLine : Qt::DashLine);
            painter.setPen(pen);
            const QPointF path[3]{At(*mark.Cross, zoom), At(*mark.Foot, zoom), end};
            painter.drawPolyline(path, 3);
            pen.setStyle(Qt::SolidLine);
        }
        painter.setPen(pen);
        painter.drawLine(QLineF(start, end));
        for (const QLineF& tick : Ticks(start, end)) {
            painter.drawLine(tick);
        }
    };
    // All the edges first, so a mark's edge never covers another's core.
    for (const PictureMark& mark : marks) {
        strokes(mark, true);
    }
    for (const PictureMark& mark : marks) {
        strokes(mark, false);
    }
    if (fillEnds) {
        for (const QRect& pixel : EndPixels(marks, zoom)) {
            painter.fillRect(pixel, core);
        }
    }
    painter.setFont(LabelFont());
    for (const PictureMark& mark : marks) {
        const QString& text = mark.Label;
        if (text.isEmpty()) {
            continue;
        }
        const QPointF at = At(mark.End, zoom) + kLabelOffset;
        painter.setPen(edge);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0) {
                    painter.drawText(at + QPointF(dx, dy), text);
                }
            }
        }
        painter.setPen(core);
        painter.drawText(at, text);
    }
    painter.restore();
}

QRect MarkLayer::MarkBounds(const PictureMark& mark, double zoom) {
    QRectF area(At(mark.Start, zoom), At(mark.End, zoom));
    area = area.normalized();
    for (const auto& point : {mark.Cross, mark.Foot}) {
        if (point) {
            area |= QRectF(At(*point, zoom), QSizeF(0, 0));
        }
    }
    const double margin = kTick + kEdgeWidth + 2;
    QRect bounds = area.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    bounds |= EndPixelsOf(mark.Start, zoom).adjusted(-1, -1, 1, 1);
    bounds |= EndPixelsOf(mark.End, zoom).adjusted(-1, -1, 1, 1);
    if (const QString& text = mark.Label; !text.isEmpty()) {
        const QFontMetrics metrics(LabelFont());
        const QPointF at = At(mark.End, zoom) + kLabelOffset;
        bounds |= metrics.boundingRect(text).translated(at.toPoint()).adjusted(-3, -3, 3, 3);
    }
    return bounds;
}

void MarkLayer::Set(std::vector<PictureMark> marks, double zoom) {
    marks_ = std::move(marks);
    zoom_ = zoom;
    markBounds_.clear();
    bounds_ = QRect();
    for (const PictureMark& mark : marks_) {
        markBounds_.push_back(MarkBounds(mark, zoom_));
        bounds_ |= markBounds_.back();
    }
}

void MarkLayer::Draw(uchar* bits, qsizetype stride, const QRect& area, double scale,
                     QPointF origin) const {
    if (marks_.empty() || area.isEmpty()) {
        return;
    }
    // The part of the box the area shows, to skip what lies elsewhere without a painter.
    const QRect inBox =
        QRectF((area.left() - origin.x()) / scale, (area.top() - origin.y()) / scale,
               area.width() / scale, area.height() / scale)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    if (!bounds_.intersects(inBox)) {
        return;
    }
    std::vector<PictureMark> reaching;
    for (size_t i = 0; i < marks_.size(); ++i) {
        if (markBounds_[i].intersects(inBox)) {
            reaching.push_back(marks_[i]);
        }
    }
    if (reaching.empty()) {
        return;
    }
    QImage piece(bits, area.width(), area.height(), stride, QImage::Format_RGB32);
    QPainter painter(&piece);
    painter.translate(-area.left(), -area.top());
    painter.translate(origin);
    painter.scale(scale, scale);
    const bool boxPixels = scale == 1.0;
    Paint(painter, reaching, zoom_, boxPixels);
    if (boxPixels) {
        return;
    }
    // Each end point's picture pixel in exactly the screen pixels that show it, as the picture
    // itself is spread over them.
    painter.resetTransform();
    const QRect inPiece(QPoint(0, 0), area.size());
    for (const QRect& pixel : EndPixels(reaching, zoom_)) {
        painter.fillRect(
            ScreenPixels::screenRect(pixel, scale, origin).translated(-area.topLeft()) & inPiece,
            QColor::fromRgb(CoreColour()));
    }
}

QImage PictureWithMarks(const QImage& picture, const std::vector<PictureMark>& marks) {
    QImage flat = FlattenOnWhite(picture);
    if (flat.isNull()) {
        return {};
    }
    // The painter takes a copy of its own when the picture shown shares these pixels.
    QPainter painter(&flat);
    if (!painter.isActive()) {
        return {};
    }
    MarkLayer::Paint(painter, marks, 1.0);
    painter.end();
    return flat;
}
