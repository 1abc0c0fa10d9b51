// The picture as shown at a magnification: bilinear for enlargements, the mean of 2 x 2
// pixels for 50 %. It is worked out a tile at a time, the first time a tile is shown, and
// kept within a budget: a large scan appears as soon as it is decoded, the parts never shown
// cost nothing, and when the budget is full the tile shown longest ago makes room (it is
// worked out again, the same, when it is shown again). The picture stays in its own pixel
// format.
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

class ScaledImage {
public:
    ScaledImage() = default;
    // `picture` in any format, kept as it is (an 8-bit picture stays 8-bit); what is shown is
    // converted to 32-bit RGB a tile at a time, transparent parts on white. `MagStep` 1 to 4
    // for 50 % to 200 %.
    ScaledImage(const QImage& picture, int MagStep);

    bool isNull() const { return picture_.isNull(); }
    QSize size() const { return size_; }
    QRect rect() const { return QRect(QPoint(0, 0), size_); }
    // The magnification it shows the picture at, 1 to 4 for 50 % to 200 %.
    int MagStep() const { return magStep_; }

    // Copies the pixels of `area` of the scaled image into 32-bit RGB rows that start at
    // `bits` and lie `stride` bytes apart; what lies outside the image is white.
    void CopyTo(uchar* bits, qsizetype stride, const QRect& area) const;
    // The same into `target` (32-bit RGB, at least as large as `area`) at its top-left corner.
    void CopyTo(QImage& target, const QRect& area) const {
        CopyTo(target.bits(), target.bytesPerLine(), area);
    }

    // The bytes the scaled tiles may take together: at least one tile is always kept. The
    // default holds two screens of 1920 x 1200 pixels.
    static constexpr qsizetype kDefaultTileBudget = qsizetype(2) * 1920 * 1200 * 4;
    // A budget for a screen of `screen` pixels: the tiles a view as large as the screen can
    // touch at any scroll position, with a ring of tiles around it to go back and forth; never
    // less than the default.
    static qsizetype TileBudgetFor(QSize screen);
    void SetTileBudget(qsizetype bytes);
    qsizetype TileBudget() const { return budget_; }
    // The bytes the tiles kept now take.
    qsizetype TileBytes() const { return tileBytes_; }

    // The pixels of `area` of the scaled image (for tests and tools).
    QImage copy(const QRect& area) const;
    // The whole scaled image.
    QImage toImage() const { return copy(rect()); }

private:
    static constexpr int kTile = 256;
    struct Source {
        QImage pixels; // 32-bit RGB
        QPoint origin; // where its top-left pixel lies in the picture
    };
    Source sourceFor(const QRect& part) const;
    const QImage& tile(int column, int row) const;
    void scaleInto(QImage& target, const QRect& area) const;

    QImage picture_;
    QSize size_;
    int magStep_ = 2;
    bool direct_ = false; // 100 % of a 32-bit picture: drawn from the picture itself
    // Bilinear sampling: for each target column and row the first source pixel and the
    // weight (0..256) of the next one.
    std::vector<int> firstX_, weightX_, firstY_, weightY_;
    int columns_ = 0;
    int rows_ = 0;
    // The tiles made so far, and the kept ones in a list from the one shown last to the one
    // shown longest ago (indexes into tiles_, -1 at the ends).
    struct Tile {
        QImage pixels;
        int newer = -1;
        int older = -1;
    };
    void unlink(int index) const;
    void pushNewest(int index) const;
    void evictFor(qsizetype bytes) const;
    mutable std::vector<Tile> tiles_;
    mutable int newest_ = -1;
    mutable int oldest_ = -1;
    mutable qsizetype tileBytes_ = 0;
    qsizetype budget_ = kDefaultTileBudget;
};

// The image as 32-bit RGB; transparent parts are shown on the picture's white background.
// A null image when there is not memory enough for it.
QImage FlattenOnWhite(const QImage& image);

// The displayed size of an image of `natural` pixels at magnification `MagStep` / 2, each
// side rounded half to even and at least one pixel.
QSize ScaledSize(QSize natural, int MagStep);
