// Draws saved measurements over the picture: each segment with a small tick across each end,
// the pixel of each end point filled, the path along the locked axes dashed, and the comment
// beside the end point. Every stroke is a bright amber core on a black edge, so the marks read
// on light and on dark pictures alike; nothing is inverted (that ink is the cross-hair's).
#pragma once

#include "display/PictureMark.h"

#include <QImage>
#include <QRect>
#include <vector>

class QPainter;

class MarkLayer {
public:
    // The marks, in picture pixels, and how many box pixels a picture pixel takes.
    void Set(std::vector<PictureMark> marks, double zoom);
    bool IsEmpty() const { return marks_.empty(); }
    const std::vector<PictureMark>& Marks() const { return marks_; }
    // The box pixels the marks may touch.
    QRect Bounds() const { return bounds_; }

    // Draws the marks that reach into `area` (box pixels) into 32-bit rows that start at `bits`
    // and lie `stride` bytes apart. At a display scale above 1 the rows are screen pixels and
    // `area` is in them: box pixel b lies at origin + b × scale.
    void Draw(uchar* bits, qsizetype stride, const QRect& area, double scale = 1.0,
              QPointF origin = {}) const;

    // The core colour of the marks and the colour of their edge.
    static QRgb CoreColour();
    static QRgb EdgeColour();

    // Draws `marks` with `painter`, whose coordinates are box pixels at `zoom`. The picture
    // pixels of the end points are filled where the painter's pixels are box pixels; at a
    // display scale Draw fills them in the screen pixels that show them.
    static void Paint(QPainter& painter, const std::vector<PictureMark>& marks, double zoom,
                      bool fillEnds = true);
    // The box pixels that show the picture pixel of each end point.
    static std::vector<QRect> EndPixels(const std::vector<PictureMark>& marks, double zoom);
    // The box pixels one mark may touch at `zoom`, its label included.
    static QRect MarkBounds(const PictureMark& mark, double zoom);

private:
    std::vector<PictureMark> marks_;
    std::vector<QRect> markBounds_;
    QRect bounds_;
    double zoom_ = 1.0;
};

// `picture` at its own size, transparent parts on white, with `marks` drawn at 100 %. A null
// image when there is not memory enough for it.
QImage PictureWithMarks(const QImage& picture, const std::vector<PictureMark>& marks);
