#include "mainwindow/SegmentAngle.h"

#include <QLocale>
#include <cmath>
#include <numbers>

namespace {

// Half a unit of the data file (a unit is a twip of the picture at 100 %): a segment shorter
// than this gives dX = dY = 0.
constexpr double kShortestUnits = 0.5;

} // namespace

std::optional<double> SegmentAngle(const MeasuredSegment& segment) {
    if (segment.MagStep < 1) {
        return std::nullopt; // no magnification to tell the segment's length
    }
    double fromX = segment.StartX;
    double fromY = segment.StartY;
    double axisX = 1;
    double axisY = 0;
    if (const auto& axes = segment.Locked) {
        fromX = axes->CrossX;
        fromY = axes->CrossY;
        axisX = axes->DirectionX;
        axisY = axes->DirectionY;
    }
    const double alongX = segment.EndX - fromX;
    const double alongY = segment.EndY - fromY;
    // Twips of the box at MagStep to units of the picture at 100 %.
    const double units = std::hypot(alongX, alongY) * 2.0 / segment.MagStep;
    if (!(units >= kShortestUnits) || !std::isfinite(units) || !std::isfinite(axisX) ||
        !std::isfinite(axisY) || (axisX == 0 && axisY == 0)) {
        return std::nullopt;
    }
    // The turn from the axis to the segment, with y flipped to grow upward.
    const double cross = -(axisX * alongY - axisY * alongX);
    const double dot = axisX * alongX + axisY * alongY;
    double degrees = std::atan2(cross, dot) * 180.0 / std::numbers::pi;
    if (degrees <= -180.0) {
        degrees += 360.0; // straight back along the axis is +180
    }
    return degrees;
}

QString AngleCaption(const std::optional<double>& degrees, QChar point) {
    if (!degrees || !std::isfinite(*degrees)) {
        return QStringLiteral("Angle=\u2014");
    }
    QString text = QLocale::c().toString(*degrees, 'f', 1);
    if (text == QLatin1String("-0.0")) {
        text = QStringLiteral("0.0");
    } else if (text == QLatin1String("-180.0")) {
        text = QStringLiteral("180.0");
    }
    text.replace(QLatin1Char('.'), point);
    return QStringLiteral("Angle=") + text + QChar(0x00B0);
}

QString ShownAngle(const MeasuredSegment& segment) {
    const QString point = QLocale().decimalPoint();
    return AngleCaption(SegmentAngle(segment),
                        point.size() == 1 ? point.front() : QLatin1Char('.'));
}
