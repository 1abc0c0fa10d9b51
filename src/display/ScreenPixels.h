// Screen pixels and logical pixels at a display scale: one rule for the picture, its lines
// and its marks.
#pragma once

#include <QPointF>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace ScreenPixels {

// What the division by a display scale such as 1.25 may lose of a whole pixel.
constexpr double kScaleSlack = 1e-6;

// The first of the screen pixels that show logical coordinate `c`, at `scale` with the
// logical origin on screen coordinate `origin`. Screen pixel d shows the logical pixel that
// holds d itself, floor((d - origin) / scale): at 1.5 logical pixels take two screen pixels
// and one in turn, and every logical pixel has at least one.
inline double firstScreenPixel(double c, double scale, double origin) {
    return std::ceil(std::clamp(c * scale + origin, -1e9, 1e9) - kScaleSlack);
}

inline int logicalPixelOf(int d, double scale, double origin) {
    return int(std::floor((d - origin) / scale + kScaleSlack));
}

// The screen pixels that show the logical pixels of `r`.
inline QRect screenRect(const QRect& r, double scale, QPointF origin) {
    if (r.isEmpty()) {
        return {};
    }
    return QRect(QPoint(int(firstScreenPixel(r.left(), scale, origin.x())),
                        int(firstScreenPixel(r.top(), scale, origin.y()))),
                 QPoint(int(firstScreenPixel(r.right() + 1, scale, origin.x())) - 1,
                        int(firstScreenPixel(r.bottom() + 1, scale, origin.y())) - 1));
}

} // namespace ScreenPixels
