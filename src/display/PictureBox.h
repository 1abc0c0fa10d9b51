// The picture box of the main window: holds the image at its own size and the drawing of
// it at the displayed size, on a white background, and reports mouse events in logical
// pixels to its owner.
#pragma once

#include "display/MarkPainter.h"
#include "display/ScaledImage.h"

#include <QImage>
#include <QLineF>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class ServerInk;
class ServerPointer;

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    // Takes a new image: `picture` at its own size and `drawing`, the picture as shown. The
    // box takes the drawing's size; the drawing is shown from the top-left corner.
    void SetImage(const QImage& picture, const ScaledImage& drawing);

    const QImage& Picture() const { return picture_; }

    // Saved measurements drawn on the picture, in picture pixels: part of the picture under
    // the lines, at whatever magnification the picture is shown. A move of the lines leaves
    // them as they are; a repaint draws them with the picture.
    void SetMarks(std::vector<PictureMark> marks);
    const std::vector<PictureMark>& Marks() const { return marks_.Marks(); }
    const ScaledImage& Drawing() const { return drawing_; }

    // The line shapes drawn over the picture in inverting ink: every pixel under a line
    // takes its inverse colour, so the lines show on any image; where two lines cross the
    // pixel is inverted twice. Moving a line inverts the pixels under its old place back and
    // those under its new place, in the window's pixels: the picture is not drawn again.
    enum class LineStyle { Dashed, Solid, Dotted };
    static constexpr int kLineCount = 5;
    // The five shapes exist from the start: hidden, or visible with zero length.
    void SetLineStyle(int index, LineStyle style);
    // End points in logical pixels of the box. At a display scale above 1 a picture pixel
    // takes more than one screen pixel; the line is drawn one screen pixel wide (at width 1)
    // through the screen pixel of the pointer's hot spot when it was set, so a line that
    // follows the pointer passes under the hot spot.
    void SetLine(int index, QLineF line);
    void SetLineVisible(int index, bool visible);
    void SetLineWidth(int width);
    QLineF Line(int index) const { return lines_[index].line; }
    bool LineVisible(int index) const { return lines_[index].visible; }
    int LineWidth() const { return lineWidth_; }

    // Whether the window system's server draws the lines on the window itself (X11): a change
    // of a line then sends the pixels to invert and repaints nothing, and a repaint writes
    // the picture alone, the server drawing the lines again over it once it is on the
    // screen. Elsewhere the lines are inverted in the window's own pixels.
    bool LinesOnServer() const { return ink_ != nullptr; }

    // Whether the last paint wrote straight into the window's backing store (the fast path
    // of a mouse move) rather than through the painter.
    bool LastPaintInPlace() const { return lastPaintInPlace_; }
    // Whether the last paint only inverted the lines that changed, in place, leaving the
    // picture in the window's pixels as it was (a move with nothing else to repaint).
    bool LastPaintInvertedOnly() const { return lastPaintInvertedOnly_; }

    // The picture and its lines within `area` (box pixels) exactly as the screen shows them,
    // into `target` (32-bit RGB, at least as large as `area`) at its top-left corner; what
    // lies outside the picture is white. For views of the picture elsewhere (the magnifier).
    void PaintArea(QImage& target, const QRect& area) const {
        paintPiece(target.bits(), target.bytesPerLine(), area);
    }

    // The pixels a line of `width` covers within `clip` (and the pen's margin around it), as
    // a few bands along it: a long line of which little is shown costs only what is shown.
    static QRegion LineRegion(QLineF line, int width, const QRect& clip);

    // The box pixel under the pointer's hot spot, asked of the window system now; nothing when
    // the pointer is on another screen.
    std::optional<QPoint> PointerPixel() const;
    // Puts the pointer's hot spot on the first screen pixel of box pixel `pixel`.
    void MovePointerTo(QPoint pixel);

    // Positions in the events below are twips of the box: logical pixels times these.
    void SetTwipsPerPixel(double x, double y) {
        twipsX_ = x;
        twipsY_ = y;
    }

signals:
    // Mouse events as the main window's handlers take them: button and shift codes (see
    // EventCodes.h) and the position in twips; a release also tells where on the screen.
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y, QPoint globalPos);
    void DblClick();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Watches the window's repaints and exposures, to draw the lines again after each.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shape {
        QLineF line;
        LineStyle style = LineStyle::Solid;
        bool visible = false;
        // Which of the screen pixels of the picture pixel the line passes through, counted
        // from its first (at a display scale above 1).
        QPoint sub;
    };
    void updateLine(const Shape& shape);
    // The position of a mouse event in twips of the box, of the pixel under the hot spot;
    // keeps where in that pixel the hot spot is, for the lines set next.
    QPointF PixelTwips(const QMouseEvent& event);
    // The box pixel of the screen pixel `device` (pixels of the window) at the box's display
    // scale, and the screen pixel's place within it.
    QPoint boxPixelOf(QPoint device, QPoint* sub = nullptr) const;
    // `shape` in the pixels of a target drawn at `scale` with the box's origin at `origin`.
    static QLineF scaledLine(const Shape& shape, double scale, QPointF origin);
    // The picture (and its lines) into the window's pixels at a display scale above 1, each
    // screen pixel from the picture pixel that holds it.
    bool paintScaled(QPainter& painter, const QRegion& region, bool withLines);
    // The part of the box the scroll area shows (all of it when it is not in one).
    QRect shownArea() const;
    struct ShownArea {
        QRect area;
        QPoint offset;  // what it was worked out for: the box's place in its window,
        QRect geometry; // its geometry, its parent's size and the window's size
        QSize parentSize;
        QSize windowSize;
        bool valid = false;
    };
    mutable ShownArea shownArea_;
    bool invertChanges(QPainter& painter, const QRegion& region);
    // The picture and the lines within `area` (box pixels) into 32-bit rows that start at
    // `bits` and lie `stride` bytes apart.
    // `withLines` false: the picture alone (the server draws the lines on the window).
    void paintPiece(uchar* bits, qsizetype stride, const QRect& area, bool withLines = true) const;
    bool paintInPlace(QPainter& painter, const QRegion& region, bool toWindow, bool withLines);
    void paintThroughPainter(QPainter& painter, const QRegion& region, bool withLines);

    // The lines drawn by the server: the part of the box shown on its window, in box pixels,
    // and where the box lies in the window; worked out again only when a size or a place
    // it depends on changed.
    struct OnWindow {
        std::vector<QRect> clip;
        QPoint offset;
        unsigned long window = 0;
        QRect geometry;
        QSize parentSize;
        QSize windowSize;
        bool valid = false;
    };
    const OnWindow& onWindow();
    // Adds the pixel runs of `shape` at `width` within `area` (box pixels; all that is shown
    // when null) to the rectangles to send.
    void inkLine(const Shape& shape, int width, const QRect& area = QRect());
    // Sends the rectangles waiting, unless a pointer handler is running (`now`: even then).
    void sendInk(bool now = false);
    // Whether the server draws the lines; first draws them over what was repainted since.
    bool inkFirst();
    // The lines again over what a repaint put on the screen.
    void afterFlush();
    void watchWindow();

    QImage picture_;
    ScaledImage drawing_;
    MarkLayer marks_;
    std::array<Shape, kLineCount> lines_{};
    std::vector<quint32> scratch_; // the exposed rectangle being painted
    int lineWidth_ = 1;
    bool lastPaintInPlace_ = false;
    bool lastPaintInvertedOnly_ = false;

    // What the window's pixels hold since the last paint: the lines as they were drawn and
    // where they were drawn (the image's memory, its row length and the box's offset in it).
    // A move inverts the lines that changed since, when nothing else moved.
    struct Shown {
        std::array<Shape, kLineCount> lines{};
        int width = 1;
        const uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        QSize size;
        QPoint offset;
        bool valid = false;
    };
    Shown shown_;
    // The region asked to repaint for line changes since the last paint, and whether anything
    // else (a new picture, a resize) was asked too.
    QRegion pendingLines_;
    bool pendingOther_ = false;
    double twipsX_ = 15.0;
    double twipsY_ = 15.0;

    QPoint pointerSub_; // where in its picture pixel the hot spot was at the last event
    std::unique_ptr<ServerPointer> serverPointer_;

    std::unique_ptr<ServerInk> ink_;
    OnWindow onWindow_;
    std::vector<QRect> runs_;   // window pixels to invert, not sent yet
    QRegion painted_;           // painted without lines since the lines were last drawn
    bool inFlushEvent_ = false; // within a repaint or exposure of the window
    bool afterFlushQueued_ = false;
    bool holdInk_ = false; // within the pointer's move handler
    QPointer<QWidget> watchedWindow_;
    QPointer<QObject> watchedHandle_;
};
