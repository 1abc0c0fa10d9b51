// Keeping a part of a picture of the whole screen: the picture shown to fit the screen, a
// rubber band dragged around the part to keep, Enter to keep it, Esc to keep the whole
// picture. The part is told in pixels of the picture, never of the smaller view.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

class QLabel;
class QPushButton;
class QRubberBand;

// The view of the picture inside the dialog, where the band is dragged.
class CropView : public QWidget {
    Q_OBJECT
public:
    CropView(const QImage& picture, QSize room, QWidget* parent = nullptr);

    // Picture pixels per view pixel's width: 1 when the picture fits, less when it is shown
    // smaller.
    double Scale() const { return scale_; }
    // The part of the picture inside the band; empty when no band is drawn.
    QRect Part() const { return part_; }
    QSize sizeHint() const override { return shown_.size(); }

    // The picture pixels a band from view pixel `from` to view pixel `to` (both inside it)
    // covers at `scale`, kept within `picture`.
    static QRect PartFor(QPoint from, QPoint to, double scale, QSize picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize pictureSize_;
    QImage shown_;
    double scale_ = 1.0;
    QRubberBand* band_ = nullptr;
    QPoint from_;
    QRect part_;
};

class CropDialog : public QDialog {
    Q_OBJECT
public:
    // `room`: the largest view that fits the screen.
    CropDialog(const QImage& picture, QSize room, QWidget* parent = nullptr);

    // The part to keep: the band's, or the whole picture after Esc or without a band.
    QRect Kept() const { return kept_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CropView* view_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* keepPart_ = nullptr;
    QPushButton* keepWhole_ = nullptr;
    QRect whole_;
    QRect kept_;
};
