/*
 * ElidedLabel keeps the whole text in QLabel and draws only a middle-shortened copy that fits its
 * contents rectangle. Its small size hints mean a long path never widens the dialog. ExampleLine
 * stores a pen width and repaints a horizontal line at that width.
 */
#include "dialogs/DialogParts.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // With the horizontal policy Ignored, the layout may give the label any width, narrower than
    // its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    setToolTip(text);
}

QSize ElidedLabel::minimumSizeHint() const {
    // The smallest useful width shows one character each side of the ellipsis.
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…M")), QLabel::sizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return minimumSizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // When the whole text fits the width, elidedText returns it unchanged.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

ExampleLine::ExampleLine(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ExampleLine::SetLineWidth(int width) {
    width_ = width;
    update();
}

QSize ExampleLine::sizeHint() const {
    return {92, 12};
}

void ExampleLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Flat caps end the line at the widget's edges instead of extending it by half the pen width.
    painter.setPen(QPen(palette().color(QPalette::WindowText), width_, Qt::SolidLine, Qt::FlatCap));
    const qreal y = height() / 2.0;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}
