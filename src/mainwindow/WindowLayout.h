// The sizes of the main window worked out from its design sizes in twips, the screen and
// the picture: where the controls of the comment strip go, and how large the window is
// around a picture of a given size.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// A rectangle given in twips, in logical pixels of a screen with `twipsX`, `twipsY` per
// pixel.
QRect TwipsToPixels(int x, int y, int width, int height, double twipsX, double twipsY);

// The controls of the comment strip at their design places, each widened to what its text
// needs (large or CJK fonts) and moved right to make room for the one before it.
QList<QRect> StripGeometry(const QList<QRect>& design, const QList<QSize>& needed);

// What the outer size of the window depends on.
struct PictureWindow {
    QSize picture;      // the picture box, logical pixels
    QMargins frame;     // the window manager's frame
    QPoint host;        // where the picture starts inside the window's client area
    int stripRight = 0; // the right edge of the comment strip
    int menuBarHeight = 0;
    QRect screen;
    double twipsX = 15;
    double twipsY = 15;
};

// The window's outer size around its picture: 210 twips wider than the picture box (at
// least 6220 twips) and 1212 twips taller, never smaller than what shows the whole picture
// and comment strip with this desktop's frame and menu bar, never larger than the screen (a
// larger picture scrolls inside the window).
QSize OuterSizeFor(const PictureWindow& window);
