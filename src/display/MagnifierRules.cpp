#include "display/MagnifierRules.h"

#include <QLocale>
#include <algorithm>

namespace MagnifierRules {

int ValidFactor(int factor) {
    return std::find(kFactors.begin(), kFactors.end(), factor) != kFactors.end() ? factor
                                                                                 : kDefaultFactor;
}

int SteppedFactor(int factor, int steps) {
    const auto at = std::find(kFactors.begin(), kFactors.end(), ValidFactor(factor));
    const long index =
        std::clamp(long(at - kFactors.begin()) + steps, 0L, long(kFactors.size()) - 1);
    return kFactors[size_t(index)];
}

bool ShowsGrid(int factor) {
    return factor >= kGridFrom;
}

namespace {

// Along one axis: the first box pixel shown, where its cell starts, and how many are shown.
struct Span {
    int first;
    int origin;
    int count;
};

Span SpanFor(int view, int pointer, int factor) {
    // The pointer's cell starts here; whole or partial cells fill the rest of the view.
    const int centre = view / 2 - factor / 2;
    const int before = (centre + factor - 1) / factor;
    const int origin = centre - before * factor;
    const int count = (view - origin + factor - 1) / factor;
    return {pointer - before, origin, count};
}

} // namespace

Layout LayoutFor(QSize view, QPoint pointer, int factor) {
    factor = ValidFactor(factor);
    const Span x = SpanFor(std::max(view.width(), 1), pointer.x(), factor);
    const Span y = SpanFor(std::max(view.height(), 1), pointer.y(), factor);
    return {QRect(x.first, y.first, x.count, y.count), QPoint(x.origin, y.origin), factor};
}

namespace {

// Division rounded down, also for negative numerators (cells left of or above the picture).
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

int PicturePixelOf(int boxPixel, int MagStep) {
    // The centre of box pixel b lies at (b + 0.5) / (MagStep / 2) picture pixels.
    return MagStep < 1 ? boxPixel : FloorDiv(2 * boxPixel + 1, MagStep);
}

BoxSpan BoxPixelsOf(int picturePixel, int MagStep) {
    if (MagStep < 1) {
        return {picturePixel, picturePixel};
    }
    // b shows p when p * MagStep <= 2b + 1 < (p + 1) * MagStep.
    const auto firstWith = [MagStep](int p) { return -FloorDiv(-(p * MagStep - 1), 2); };
    return {firstWith(picturePixel), firstWith(picturePixel + 1) - 1};
}

QRect PlacedBeside(QSize size, QRect beside, QRect screen) {
    constexpr int kGap = 8;
    QRect placed(QPoint(beside.right() + 1 + kGap, beside.top()), size);
    if (!screen.isEmpty() && placed.right() > screen.right()) {
        placed.moveTopRight(QPoint(beside.left() - 1 - kGap, beside.top()));
    }
    return KeptOnScreen(placed, screen);
}

QRect KeptOnScreen(QRect wanted, QRect screen) {
    if (screen.isEmpty()) {
        return wanted;
    }
    QRect placed = wanted;
    placed.setSize(placed.size().boundedTo(screen.size()));
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
    return placed;
}

namespace {

QString Number(double value) {
    QString text = QLocale::c().toString(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0"))) {
        text.chop(2);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

QString PositionText(QPoint boxPixel, int MagStep) {
    if (MagStep < 1) {
        return {};
    }
    const double scale = 2.0 / MagStep;
    return QStringLiteral("x=") + Number(boxPixel.x() * scale) + QStringLiteral(" y=") +
           Number(boxPixel.y() * scale);
}

QString ResultText(const std::optional<std::array<int16_t, 3>>& result) {
    if (!result) {
        return QStringLiteral("dX=? dY=? Dist.=?");
    }
    return QStringLiteral("dX=%1 dY=%2 Dist.=%3")
        .arg((*result)[0])
        .arg((*result)[1])
        .arg((*result)[2]);
}

} // namespace MagnifierRules
