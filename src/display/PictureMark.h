// A saved measurement as it is drawn on the picture: its end points, for the free-angle cross
// also the crossing of its axes and the foot of the end point on the axis dX runs along, and
// its comment as a label. Positions are picture pixels at 100 % (pixel p spans p to p + 1), so
// a mark stays on its pixels at any magnification.
#pragma once

#include <QPointF>
#include <QString>
#include <optional>

struct PictureMark {
    QPointF Start;
    QPointF End;
    std::optional<QPointF> Cross;
    std::optional<QPointF> Foot;
    QString Label; // the comment without the spaces around it
    bool operator==(const PictureMark&) const = default;
};
