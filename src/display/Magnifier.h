// The magnifier: a small tool window above the main window that shows the picture around the
// pointer enlarged, pixel by pixel of the picture at every magnification, without smoothing,
// with the lines on the picture pixels the screen shows them on, a grid on the picture
// pixels' borders from 8x on, the start point ringed, and a line of text below. It never takes
// the keyboard focus. It repaints only itself, and at most 30 times a second however fast the
// pointer moves.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class PictureBox;
class QTimer;

// What the magnifier shows at one moment, from its owner.
struct MagnifierScene {
    // The pointer's box pixel, when the pointer is over the picture.
    std::optional<QPoint> pointer;
    // The start point in box pixels, once it is set.
    std::optional<QPointF> start;
    // The read-out line.
    QString text;
    // The magnification of the picture box, 1 to 4 for 50 % to 200 %.
    int MagStep = 2;
};

class Magnifier : public QWidget {
    Q_OBJECT
public:
    Magnifier(PictureBox& box, std::function<MagnifierScene()> scene, QWidget* parent);

    int Factor() const { return factor_; }
    void SetFactor(int factor);
    void StepFactor(int steps);

    // Something it shows may have changed: repaints now, or with the first change after the
    // frame when it repainted less than a frame ago (a frame after this one at the latest).
    void Follow();
    // Renders now (tests and benches).
    void Refresh();

    // The enlarged picture as last rendered, and the read-out line.
    const QImage& View() const { return view_; }
    QString Text() const { return text_; }

    // The height of the read-out lines below the view.
    int TextHeight() const;

signals:
    void FactorChanged(int factor);
    // Closed by the user (its title bar's button).
    void Closed();
    // Moved or resized by the user.
    void GeometryChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The picture pixels of `source` into piece_, those that the screen shows under a line
    // inverted, for a box shown at `MagStep`.
    void TakePicturePixels(const QRect& source, int MagStep);
    void Render();

    PictureBox& box_;
    std::function<MagnifierScene()> scene_;
    int factor_ = 4;
    QImage piece_;     // the picture pixels shown, before enlarging
    QImage withLines_; // box pixels as the screen shows them, and without the lines
    QImage withoutLines_;
    QImage view_;
    QString text_;
    // The read-out as drawn ("4x  x=..."), its lines laid out once each time it changes.
    QString shownText_;
    std::vector<QStaticText> textLines_;
    // Which columns of the view lie on the grid, for the factor and origin they were worked
    // out for.
    std::vector<bool> gridColumns_;
    int gridFactor_ = 0;
    int gridOrigin_ = 0;
    QTimer* pending_ = nullptr;
    QElapsedTimer sinceRender_;
    int wheelAngle_ = 0; // eighths of a degree not yet turned into a step
};
