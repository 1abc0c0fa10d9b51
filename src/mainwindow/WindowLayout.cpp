/*
 * Converts design twips to logical pixels and works out the comment strip's control places and the
 * window's outer size. That size is the larger of the twip rule and what the content needs,
 * clamped to the screen.
 */
#include "mainwindow/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The window around the picture box: extra width and height, and the narrowest window.
constexpr int kFrameExtraWidth = 210;
constexpr int kFrameExtraHeight = 1212;
constexpr int kMinimumOuterWidth = 6220;
// Between two controls of the strip that had to move.
constexpr int kStripGap = 4;

// Rounds to the nearest pixel: 210 twips at 15 per pixel gives 14.
int pixels(double twips, double perPixel) {
    return int(std::lround(twips / perPixel));
}

} // namespace

QRect TwipsToPixels(int x, int y, int width, int height, double twipsX, double twipsY) {
    return QRect(pixels(x, twipsX), pixels(y, twipsY), pixels(width, twipsX),
                 pixels(height, twipsY));
}

QList<QRect> StripGeometry(const QList<QRect>& design, const QList<QSize>& needed) {
    QList<QRect> placed;
    int nextLeft = 0;
    for (qsizetype i = 0; i < design.size(); ++i) {
        QRect r = design[i];
        const QSize need = i < needed.size() ? needed[i] : QSize();
        // A control moves only when the one before reaches into it: a control widened to end at 59
        // moves the next one from 52 to 64. A missing need is QSize(), whose -1 sides keep the
        // design size.
        r.moveLeft(std::max(r.left(), nextLeft));
        r.setWidth(std::max(r.width(), need.width()));
        r.setHeight(std::max(r.height(), need.height()));
        placed.append(r);
        nextLeft = r.right() + 1 + kStripGap;
    }
    return placed;
}

QSize OuterSizeFor(const PictureWindow& w) {
    // At 15 twips a pixel, a 400-pixel picture gives 414 pixels, but the 6220-twip minimum gives
    // 415.
    const int ruleWidth =
        std::max(pixels(w.picture.width() * w.twipsX + kFrameExtraWidth, w.twipsX),
                 pixels(kMinimumOuterWidth, w.twipsX));
    const int ruleHeight = pixels(w.picture.height() * w.twipsY + kFrameExtraHeight, w.twipsY);
    const int stripWidth = w.stripRight + 1 + w.host.x();
    const int neededWidth =
        w.frame.left() + w.frame.right() + std::max(2 * w.host.x() + w.picture.width(), stripWidth);
    const int neededHeight = w.frame.top() + w.frame.bottom() + w.menuBarHeight + w.host.y() +
                             w.picture.height() + w.host.x();
    return {std::min(std::max(ruleWidth, neededWidth), w.screen.width()),
            std::min(std::max(ruleHeight, neededHeight), w.screen.height())};
}
