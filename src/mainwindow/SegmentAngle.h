// The angle of a measured segment, in degrees as a reader of a graph counts them, and the text
// of the result item and the magnifier that shows it.
#pragma once

#include "mainwindow/Measurement.h"

#include <QChar>
#include <QString>
#include <optional>

// The direction of `segment` in degrees, in (-180, 180], counter-clockwise positive (the
// picture's y grows downward, so up is +90). Measured against the picture's horizontal
// pointing right, or, with the free-angle cross locked, from the crossing of its lines to the
// end point against frozen line 0's direction (pointing right, up when the line is vertical),
// as dX runs along that line and dY across it. Nothing for a segment shorter than half a unit
// of the data file, which has no direction (its dX and dY are 0).
std::optional<double> SegmentAngle(const MeasuredSegment& segment);

// "Angle=33.7°": one decimal, rounded to the nearest tenth, with `point` as the decimal
// separator; a value that rounds to -0.0 is shown as 0.0 and one that rounds to -180.0 as
// 180.0, so that the shown value stays in (-180, 180]. "Angle=—" when there is no angle.
QString AngleCaption(const std::optional<double>& degrees, QChar point = QLatin1Char('.'));

// The caption of `segment`'s angle with the decimal separator of the user's locale.
QString ShownAngle(const MeasuredSegment& segment);
