/*
 * Shows a screen capture shrunk to fit the given room (never enlarged) and turns a left-button
 * drag on it into a rubber band. PartFor converts the band's corners into the picture pixels it
 * covers. The view keeps that result in part_ for the dialog to read. "Keep the part" copies that
 * part into kept_, or the whole picture when the part is empty. "Whole picture" and Esc copy the
 * whole rectangle, and either choice then accepts the dialog.
 */
#include "dialogs/CropDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

CropView::CropView(const QImage& picture, QSize room, QWidget* parent)
    : QWidget(parent)
    , pictureSize_(picture.size())
    , band_(new QRubberBand(QRubberBand::Rectangle, this)) {
    setObjectName(QStringLiteral("CropView"));
    // The room is first bounded by the picture, so a small picture is never enlarged. For example,
    // 3840×2160 in a room of 1896×1000 fits as 1777×1000.
    const QSize fits = picture.size().scaled(room.boundedTo(picture.size()), Qt::KeepAspectRatio);
    // View pixels per picture pixel: 1777 / 3840 ≈ 0.463 in that example. A zero-width picture
    // gets 1.0 instead of a division by zero.
    scale_ = picture.width() > 0 ? double(fits.width()) / picture.width() : 1.0;
    shown_ = fits == picture.size()
                 ? picture
                 : picture.scaled(fits, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The widget is exactly as large as shown_, so a mouse position in it is a pixel of shown_,
    // which PartFor relies on.
    setFixedSize(shown_.size());
    setCursor(Qt::CrossCursor);
}

QRect CropView::PartFor(QPoint from, QPoint to, double scale, QSize picture) {
    // The view pixels' picture pixels, from the first one's first to the last one's last.
    const auto first = [scale](int v) { return int(std::floor(v / scale)); };
    // With scale 0.5, view pixel 3 gives first floor(3/0.5) = 6 and last ceil(4/0.5) - 1 = 7, so
    // it covers picture pixels 6 and 7.
    const auto last = [scale](int v) { return int(std::ceil((v + 1) / scale)) - 1; };
    // Taking the minimum and the maximum of each coordinate makes a drag to the left or upwards
    // give the same part as the opposite drag.
    const QRect part(QPoint(first(std::min(from.x(), to.x())), first(std::min(from.y(), to.y()))),
                     QPoint(last(std::max(from.x(), to.x())), last(std::max(from.y(), to.y()))));
    // Rounding up can reach one pixel past the picture's edge; the intersection cuts that off.
    return part & QRect(QPoint(0, 0), picture);
}

void CropView::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter(this).drawImage(0, 0, shown_);
}

void CropView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    from_ = event->position().toPoint();
    band_->setGeometry(QRect(from_, QSize(1, 1)));
    band_->show();
    // A click without a move still leaves a part: the picture pixels under the one view pixel
    // pressed.
    part_ = PartFor(from_, from_, scale_, pictureSize_);
}

void CropView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint to = event->position().toPoint();
    // Dragging outside the view stops the band at its edge, so PartFor gets corners inside the
    // view, as it requires.
    const QPoint inside(std::clamp(to.x(), 0, width() - 1), std::clamp(to.y(), 0, height() - 1));
    // normalized() keeps the band's rectangle valid when the drag goes left or up from the press
    // point.
    band_->setGeometry(QRect(from_, inside).normalized());
    part_ = PartFor(from_, inside, scale_, pictureSize_);
}

void CropView::mouseReleaseEvent(QMouseEvent* event) {
    mouseMoveEvent(event);
}

CropDialog::CropDialog(const QImage& picture, QSize room, QWidget* parent)
    : QDialog(parent)
    , whole_(QPoint(0, 0), picture.size())
    , kept_(whole_) {
    setObjectName(QStringLiteral("CropDialog"));
    setWindowTitle(QStringLiteral("Keep a part of the screen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // Room for the texts and buttons below the picture.
    view_ = new CropView(picture, room - QSize(24, 90), this);
    hint_ = new QLabel(
        QStringLiteral(
            "Drag around the part to measure on. Enter keeps it, Esc the whole picture."),
        this);
    hint_->setObjectName(QStringLiteral("lblCropHint"));
    keepPart_ = new QPushButton(QStringLiteral("&Keep the part"), this);
    keepPart_->setObjectName(QStringLiteral("cmdKeepPart"));
    // Being the default button, it is what Enter presses.
    keepPart_->setDefault(true);
    keepWhole_ = new QPushButton(QStringLiteral("&Whole picture"), this);
    keepWhole_->setObjectName(QStringLiteral("cmdKeepWhole"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint_, 1);
    buttons->addWidget(keepPart_);
    buttons->addWidget(keepWhole_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    // The dialog takes exactly the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(keepPart_, &QPushButton::clicked, this, [this] {
        // The part is empty before any press, because part_ starts as a default QRect; the whole
        // picture is kept then.
        kept_ = view_->Part().isEmpty() ? whole_ : view_->Part();
        accept();
    });
    connect(keepWhole_, &QPushButton::clicked, this, [this] {
        kept_ = whole_;
        accept();
    });
}

void CropDialog::keyPressEvent(QKeyEvent* event) {
    // Esc keeps the whole picture: the capture is not thrown away.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clicking the button runs its handler, which sets kept_ to the whole picture and accepts
        // the dialog, instead of QDialog's own Esc handling.
        keepWhole_->click();
        return;
    }
    // Other keys, Enter among them, get QDialog's handling, where Enter presses the default "Keep
    // the part".
    QDialog::keyPressEvent(event);
}
