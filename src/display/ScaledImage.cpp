/*
 * Builds the scaled picture on demand in 256-pixel tiles and copies any region of it into 32-bit
 * RGB rows. The constructor fixes the scaled size, precomputes bilinear taps for magnifications
 * other than 1 and 2, and sizes the tile grid. CopyTo walks the tiles a region touches. tile()
 * makes a missing tile through scaleInto and keeps it in a list ordered by use, and evictFor drops
 * the tiles used longest ago when the byte budget would be exceeded. scaleInto converts only the
 * source rectangle it reads, through sourceFor. At 100 % of an RGB32 picture no tiles exist and
 * rows come straight from the picture.
 */
#include "display/ScaledImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sampling positions along one axis with pixel centres aligned.
void bilinearTaps(int source, int target, std::vector<int>& first, std::vector<int>& weight) {
    first.resize(target);
    weight.resize(target);
    const double scale = double(source) / target;
    for (int i = 0; i < target; ++i) {
        // The clamp keeps the edge samples on the picture. With source 100 and target 150, column
        // 0 maps to -0.17 and becomes 0, column 1 maps to 0.5 (f 0, weight 128), and column 149
        // maps to 99.17 and becomes 99.
        const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(source - 1));
        const int f = std::min(int(at), source - 1);
        first[i] = f;
        // The last source pixel has no next one, so its weight is 0 and the sample is that pixel
        // alone; elsewhere the weight rounds into 0..256.
        weight[i] = f + 1 < source ? int(std::lround((at - f) * 256)) : 0;
    }
}

// Blends two RGB32 pixels with weight w/256 for b, two channels at a time.
inline quint32 blend(quint32 a, quint32 b, quint32 w) {
    // Red and blue lie in bytes 0 and 2, so each weighted sum is at most 255 * 256 and stays
    // inside its own 16-bit lane; the shift divides by 256.
    const quint32 rb = ((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8;
    // Alpha and green are moved down into the same lanes. Their sums end up in the upper byte of
    // each lane, which is already their place in the pixel, so the mask needs no shift back.
    const quint32 ag = ((a >> 8) & 0x00ff00ffu) * (256 - w) + ((b >> 8) & 0x00ff00ffu) * w;
    return (rb & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

} // namespace

ScaledImage::ScaledImage(const QImage& picture, int MagStep)
    : picture_(picture)
    , size_(picture_.isNull() ? QSize() : ScaledSize(picture_.size(), MagStep))
    , magStep_(MagStep)
    , direct_(MagStep == 2 && picture.format() == QImage::Format_RGB32) {
    // A null picture leaves the size and grid empty, so CopyTo only fills white.
    if (picture_.isNull()) {
        return;
    }
    // 50 % and 100 % use fixed pixel mappings in scaleInto, so only the other steps need taps.
    if (magStep_ != 1 && magStep_ != 2) {
        bilinearTaps(picture_.width(), size_.width(), firstX_, weightX_);
        bilinearTaps(picture_.height(), size_.height(), firstY_, weightY_);
    }
    // Rounds up: a width of 600 gives 3 columns, the last one 88 pixels wide.
    columns_ = (size_.width() + kTile - 1) / kTile;
    rows_ = (size_.height() + kTile - 1) / kTile;
    if (!direct_) {
        tiles_.resize(size_t(columns_) * size_t(rows_));
    }
}

// The pixels of `part` of the picture in 32-bit RGB, transparent ones on white: the picture
// itself when it is kept in that form, else a converted copy of just that part, so that a
// picture kept in 8 bits never needs a 32-bit copy of the whole.
ScaledImage::Source ScaledImage::sourceFor(const QRect& part) const {
    if (picture_.format() == QImage::Format_RGB32) {
        return {picture_, QPoint(0, 0)};
    }
    // Only `part` is converted, and its origin lets callers subtract it from picture coordinates.
    return {FlattenOnWhite(picture_.copy(part)), part.topLeft()};
}

// `area` is in scaled coordinates and is written from the top-left of `target`, one row of target
// per row of area.
void ScaledImage::scaleInto(QImage& target, const QRect& area) const {
    const int lastX = picture_.width() - 1;
    const int lastY = picture_.height() - 1;
    if (magStep_ == 2) { // the picture's own size, in 32 bits
        const Source source = sourceFor(area);
        for (int y = 0; y < area.height(); ++y) {
            const auto* from = reinterpret_cast<const quint32*>(source.pixels.constScanLine(
                                   area.top() + y - source.origin.y())) +
                               (area.left() - source.origin.x());
            std::memcpy(target.scanLine(y), from, size_t(area.width()) * 4);
        }
        return;
    }
    if (magStep_ == 1) {
        // Target pixel (x, y) averages picture pixels 2x..2x+1 by 2y..2y+1, clipped to the last
        // row and column. A width of 7 gives 4 columns (3.5 rounds to even), so column 3 reads
        // column 6 twice.
        const QRect needed = QRect(
            QPoint(2 * area.left(), 2 * area.top()),
            QPoint(std::min(2 * area.right() + 1, lastX), std::min(2 * area.bottom() + 1, lastY)));
        const Source source = sourceFor(needed);
        const int ox = source.origin.x();
        const int oy = source.origin.y();
        for (int y = 0; y < area.height(); ++y) {
            const int sy = 2 * (area.top() + y);
            const auto* a = reinterpret_cast<const quint32*>(
                source.pixels.constScanLine(std::min(sy, lastY) - oy));
            const auto* b = reinterpret_cast<const quint32*>(
                source.pixels.constScanLine(std::min(sy + 1, lastY) - oy));
            auto* out = reinterpret_cast<quint32*>(target.scanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                const int x0 = std::min(2 * (area.left() + x), lastX) - ox;
                const int x1 = std::min(x0 + ox + 1, lastX) - ox;
                const quint32 p[4] = {a[x0], a[x1], b[x0], b[x1]};
                quint32 rb = 0;
                quint32 g = 0;
                // Red and blue sum to at most 1020 in their lanes and green to at most 4 * 0xff00.
                // The shift by 2 then divides all three by four, and the masks drop bits that slid
                // down from the lane above.
                for (quint32 v : p) {
                    rb += v & 0x00ff00ffu;
                    g += v & 0x0000ff00u;
                }
                out[x] = 0xff000000u | ((rb >> 2) & 0x00ff00ffu) | ((g >> 2) & 0x0000ff00u);
            }
        }
        return;
    }
    // The taps never decrease along an axis, so the first tap of the area's left and top edges and
    // one past the last tap of its right and bottom edges bound every source pixel that the area
    // reads.
    const QRect needed = QRect(QPoint(firstX_[area.left()], firstY_[area.top()]),
                               QPoint(std::min(firstX_[area.right()] + 1, lastX),
                                      std::min(firstY_[area.bottom()] + 1, lastY)));
    const Source source = sourceFor(needed);
    const int ox = source.origin.x();
    const int oy = source.origin.y();
    for (int y = 0; y < area.height(); ++y) {
        const int ty = area.top() + y;
        const int top = firstY_[ty];
        const auto* upper = reinterpret_cast<const quint32*>(source.pixels.constScanLine(top - oy));
        const auto* lower = reinterpret_cast<const quint32*>(
            source.pixels.constScanLine(std::min(top + 1, lastY) - oy));
        const auto wy = quint32(weightY_[ty]);
        auto* out = reinterpret_cast<quint32*>(target.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const int tx = area.left() + x;
            // Columns of the source part, which starts at column ox of the picture.
            const int f = firstX_[tx] - ox;
            const int n = std::min(firstX_[tx] + 1, lastX) - ox;
            const auto wx = quint32(weightX_[tx]);
            // Blends each row horizontally first, then blends the two results vertically.
            out[x] = blend(blend(upper[f], upper[n], wx), blend(lower[f], lower[n], wx), wy);
        }
    }
}

// Takes the tile out of the use list and repairs newest_ or oldest_ when it sat at an end.
void ScaledImage::unlink(int index) const {
    Tile& entry = tiles_[size_t(index)];
    if (entry.newer >= 0) {
        tiles_[size_t(entry.newer)].older = entry.older;
    } else {
        newest_ = entry.older;
    }
    if (entry.older >= 0) {
        tiles_[size_t(entry.older)].newer = entry.newer;
    } else {
        oldest_ = entry.newer;
    }
    // Clearing the links leaves the tile fit to be pushed again.
    entry.newer = -1;
    entry.older = -1;
}

// Expects a tile that is not in the list, and puts it at the newest end.
void ScaledImage::pushNewest(int index) const {
    Tile& entry = tiles_[size_t(index)];
    entry.newer = -1;
    entry.older = newest_;
    if (newest_ >= 0) {
        tiles_[size_t(newest_)].newer = index;
    }
    newest_ = index;
    // The first tile of an empty list is also the oldest.
    if (oldest_ < 0) {
        oldest_ = index;
    }
}

// Lets go of the tiles shown longest ago until `bytes` more fit within the budget (or none
// is left).
void ScaledImage::evictFor(qsizetype bytes) const {
    // The loop ends on an empty list even when `bytes` alone exceeds the budget, so a new tile is
    // still made and kept.
    while (oldest_ >= 0 && tileBytes_ + bytes > budget_) {
        const int index = oldest_;
        unlink(index);
        Tile& entry = tiles_[size_t(index)];
        tileBytes_ -= entry.pixels.sizeInBytes();
        // A null image marks the tile as not made, so tile() works it out again on its next
        // request.
        entry.pixels = QImage();
    }
}

// A screen of 1920 x 1080 gives (8 + 2) x (5 + 2) = 70 tiles of 262144 bytes, 18350080 bytes in
// all. That is below the default of 18432000, so the default is returned.
qsizetype ScaledImage::TileBudgetFor(QSize screen) {
    const auto across = [](int pixels) {
        return qsizetype((std::max(pixels, 0) + kTile - 1) / kTile) + 2;
    };
    const qsizetype tiles = across(screen.width()) * across(screen.height());
    return std::max(kDefaultTileBudget, tiles * kTile * kTile * 4);
}

void ScaledImage::SetTileBudget(qsizetype bytes) {
    // Negative budgets count as 0, and evicting at once brings the kept tiles down to the new
    // budget.
    budget_ = std::max<qsizetype>(bytes, 0);
    evictFor(0);
}

// Expects a column and row inside the grid.
const QImage& ScaledImage::tile(int column, int row) const {
    const int index = row * columns_ + column;
    Tile& entry = tiles_[size_t(index)];
    if (!entry.pixels.isNull()) {
        // A hit moves the tile to the newest end, so it is evicted last.
        if (newest_ != index) {
            unlink(index);
            pushNewest(index);
        }
        return entry.pixels;
    }
    // Tiles in the last column and row are clipped to the scaled image, so they may be smaller
    // than kTile.
    const QRect area = QRect(column * kTile, row * kTile, kTile, kTile).intersected(rect());
    // Room is made before allocating, so the new tile fits the budget.
    evictFor(qsizetype(area.width()) * area.height() * 4);
    QImage fresh(area.size(), QImage::Format_RGB32);
    // When allocation fails, the entry stays null and outside the list, and the null image is
    // returned.
    if (!fresh.isNull()) {
        scaleInto(fresh, area);
        entry.pixels = fresh;
        tileBytes_ += entry.pixels.sizeInBytes();
        pushNewest(index);
    }
    return entry.pixels;
}

void ScaledImage::CopyTo(uchar* bits, qsizetype stride, const QRect& area) const {
    const QRect inside = area.intersected(rect());
    // Only when `area` reaches outside the image is every row first filled with white; the part
    // inside is then overwritten.
    if (inside != area) {
        for (int y = 0; y < area.height(); ++y) {
            std::fill_n(reinterpret_cast<quint32*>(bits + y * stride), area.width(), 0xffffffffu);
        }
    }
    if (inside.isEmpty()) {
        return;
    }
    // Maps `part`, in scaled coordinates, to the source image whose top-left lies at
    // `sourceOrigin` and to the destination whose top-left is the top-left of `area`.
    const auto copyRows = [&](const QImage& source, QPoint sourceOrigin, const QRect& part) {
        const uchar* from = source.constBits() +
                            (part.top() - sourceOrigin.y()) * source.bytesPerLine() +
                            qsizetype(part.left() - sourceOrigin.x()) * 4;
        uchar* to =
            bits + (part.top() - area.top()) * stride + qsizetype(part.left() - area.left()) * 4;
        const size_t bytes = size_t(part.width()) * 4;
        const qsizetype sourceStride = source.bytesPerLine();
        for (int y = part.top(); y <= part.bottom(); ++y) {
            std::memcpy(to, from, bytes);
            from += sourceStride;
            to += stride;
        }
    };
    if (direct_) {
        copyRows(picture_, QPoint(0, 0), inside);
        return;
    }
    // Visits each tile that `inside` touches. Columns 250 to 520 give tile columns 0 to 2.
    for (int row = inside.top() / kTile; row <= inside.bottom() / kTile; ++row) {
        for (int column = inside.left() / kTile; column <= inside.right() / kTile; ++column) {
            const QImage& piece = tile(column, row);
            const QPoint origin(column * kTile, row * kTile);
            const QRect part = inside.intersected(QRect(origin, piece.size()));
            if (!piece.isNull() && !part.isEmpty()) {
                copyRows(piece, origin, part);
            }
        }
    }
}

QImage ScaledImage::copy(const QRect& area) const {
    const QRect wanted = area.intersected(rect());
    // Allocating first gives a null result when memory is short.
    QImage result(wanted.size(), QImage::Format_RGB32);
    if (result.isNull()) {
        return {};
    }
    if (direct_) {
        return picture_.copy(wanted);
    }
    scaleInto(result, wanted);
    return result;
}

// std::nearbyint rounds half to even under the default rounding mode. At 50 %, 7 pixels give 4 and
// 5 pixels give 2, and 1 pixel gives 0, which is raised to 1.
QSize ScaledSize(QSize natural, int MagStep) {
    const double factor = MagStep / 2.0;
    const auto side = [factor](int pixels) {
        return std::max(1, int(std::nearbyint(pixels * factor)));
    };
    return {side(natural.width()), side(natural.height())};
}

QImage FlattenOnWhite(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32) {
        return image;
    }
    // Without an alpha channel, a plain conversion gives the same pixels as painting on white.
    if (!image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) {
        return {};
    }
    // Painting onto a white fill blends the transparent parts with white.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}
