// The rules of the magnifier, apart from its window: the enlargement factors, which part of
// the picture is shown around the pointer and where each of its pixels lands, the grid,
// the window's size and place on the screen, and the texts of its read-out line.
#pragma once

#include "settings/MagnifierSettings.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace MagnifierRules {

// The factors and the first one are the settings' own, so that what is kept and what is
// offered agree.
inline constexpr std::array<int, 4> kFactors = kMagnifierFactors;
inline constexpr int kDefaultFactor = kMagnifierDefaultFactor;
// From this factor on a grid separates the pixels.
inline constexpr int kGridFrom = 8;
// The enlarged picture's area in the window, logical pixels.
inline constexpr QSize kDefaultViewSize{240, 240};
inline constexpr QSize kMinimumViewSize{96, 96};

// `factor` when it is one of kFactors, else kDefaultFactor.
int ValidFactor(int factor);
// The factor `steps` places up (positive) or down (negative) from `factor`, kept within
// kFactors.
int SteppedFactor(int factor, int steps);
bool ShowsGrid(int factor);

// Which pixels of the picture a view shows and where: the picture pixel under the pointer
// fills the cell at the middle of the view, its neighbours the cells around it.
struct Layout {
    QRect source;  // picture pixels shown, whole cells and the parts of cells at the edges
    QPoint origin; // where the cell of source's top-left pixel starts in the view (0 or less)
    int factor = kDefaultFactor;

    // The top-left corner in the view of the cell of picture pixel `pixel`.
    QPoint CellAt(QPoint pixel) const { return origin + (pixel - source.topLeft()) * factor; }
};
Layout LayoutFor(QSize view, QPoint pointer, int factor);

// The magnifier enlarges pixels of the picture, not of the screen: at 150 % a picture pixel
// is shown by one or two box pixels, and each picture pixel must fill the same number of
// cells. Box pixel `boxPixel` at `MagStep` (1..4 for 50 % to 200 %) shows the picture pixel
// that contains its centre; at 50 % every other picture pixel is shown by none.
int PicturePixelOf(int boxPixel, int MagStep);
// The box pixels that show picture pixel `picturePixel`, along one axis: first and last
// (last < first when none does).
struct BoxSpan {
    int first;
    int last;
};
BoxSpan BoxPixelsOf(int picturePixel, int MagStep);

// A window of `size` beside the main window `beside`: right of its top-right corner, or left
// of its top-left corner when there is no room on the right; then kept on `screen`.
QRect PlacedBeside(QSize size, QRect beside, QRect screen);

// `wanted` moved onto `screen` as far as needed, and made smaller only when it is larger
// than the screen; an empty `screen` (not known) leaves it as it is.
QRect KeptOnScreen(QRect wanted, QRect screen);

// A position in pixels of the picture at 100 %, from a position in box pixels shown at
// `MagStep` (1..4 for 50 % to 200 %): "x=12 y=7.5".
QString PositionText(QPoint boxPixel, int MagStep);

// The live result in the program's units: "dX=15 dY=30 Dist.=34"; "dX=? ..." when it does
// not fit the record.
QString ResultText(const std::optional<std::array<int16_t, 3>>& result);

} // namespace MagnifierRules
