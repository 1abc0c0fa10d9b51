// The measurement state machine.
#include "mainwindow/Measurement.h"

#include "mainwindow/Geometry.h"
#include "mainwindow/Prompts.h"
#include "mainwindow/Rounding.h"

#include <cmath>
#include <limits>

// Overflow to infinity and NaN must be the IEEE ones; every conversion to a whole number is
// checked.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

// Half the length of each arm of the small cross, twips.
constexpr float kSmallCrossArm = 100;

// The distance of (x, y) from the line y = a·x + b, through the foot of the perpendicular
// (xf, yf). Every step is Single arithmetic, each product and sum rounded to a float as it is
// stored: taken in double, dX or dY comes out one unit apart now and then, and the same points
// would no longer give the rows already saved in data files. a² + 1 is at least 1, so the
// quotient is defined; the slopes a picture gives stay far inside the Single range.
float SingleDistance(float x, float y, float a, float b) {
    const float aY = a * y;
    const float aB = a * b;
    const float numerator = x + aY - aB;
    const float aSquared = a * a;
    const float xf = numerator / (aSquared + 1);
    const float yf = YfromX(xf, a, b);
    const float dx = std::abs(x - xf);
    const float dy = std::abs(y - yf);
    const float dxSquared = dx * dx;
    const float dySquared = dy * dy;
    return std::sqrt(dxSquared + dySquared);
}

} // namespace

LineEnds MeasureLogic::Ends(int index) const {
    return {LineX1[index], LineY1[index], LineX2[index], LineY2[index]};
}

void MeasureLogic::SetEnds(int index, float X1, float Y1, float X2, float Y2) {
    LineX1[index] = X1;
    LineY1[index] = Y1;
    LineX2[index] = X2;
    LineY2[index] = Y2;
}

MeasureUpdate MeasureLogic::MouseMove(float X, float Y, float W, float H) {
    MeasureUpdate update;
    if (settings_.MeasureState == MeasureState::Result) {
        return update; // the lines stay where the end point was clicked
    }
    switch (settings_.CursorShape) {
    case CursorShape::LargeCross:
        SetEnds(0, X, 0, X, H);
        SetEnds(1, 0, Y, W, Y);
        break;
    case CursorShape::FreeAngle:
        MoveFreeAngleCross(X, Y, W, H);
        break;
    case CursorShape::SmallCross:
        SetEnds(0, X, Y - kSmallCrossArm, X, Y + kSmallCrossArm);
        SetEnds(1, X - kSmallCrossArm, Y, X + kSmallCrossArm, Y);
        if (settings_.MeasureState == MeasureState::EndPoint) {
            SetEnds(2, StartX, StartY, X, Y);
        }
        break;
    default:
        break;
    }
    update.GuideLines = {Ends(0), Ends(1)};
    if (settings_.CursorShape == CursorShape::SmallCross &&
        settings_.MeasureState == MeasureState::EndPoint) {
        update.RubberBand = Ends(2);
    }
    return update;
}

void MeasureLogic::MoveFreeAngleCross(float X, float Y, float W, float H) {
    if (settings_.SlopeLocked == 0) {
        CentreHit = 0;
        if (W / 2 == X) {
            CentreHit = 1;
        }
        if (H / 2 == Y) {
            CentreHit = 2; // on both centre lines the horizontal one wins
        }
        // On a centre line the slope is not usable: the lines are drawn axis-parallel and the
        // slopes keep their previous values.
        if (CentreHit == 0) {
            TurnTowardsCentre(X, Y, W, H);
        }
    }
    // The lines stop 50 units inside the picture. Sizes are rounded into 32 bits rather than
    // 16: they agree wherever 16 bits hold them, and a larger picture keeps its cross.
    const std::optional<int32_t> NW = Round32(W - kGuideMargin);
    const std::optional<int32_t> NH = Round32(H - kGuideMargin);
    if (!NW || !NH) {
        return; // no usable picture size: the lines stay
    }
    for (int i = 0; i < 2; ++i) {
        const float A = GuideSlope[i];
        // Line i passes through the cursor; while locked it only slides parallel to itself.
        GuideIntercept[i] = Y - A * X;
        const float B = GuideIntercept[i];
        SetEnds(i, float(UpperX(A, B, *NW, *NH, X, Y, CentreHit, i)),
                float(UpperY(A, B, *NW, *NH, X, Y, CentreHit, i)),
                float(LowerX(A, B, *NW, *NH, X, Y, CentreHit, i)),
                float(LowerY(A, B, *NW, *NH, X, Y, CentreHit, i)));
    }
}

void MeasureLogic::TurnTowardsCentre(float X, float Y, float W, float H) {
    const std::optional<int32_t> width = Round32(W);
    const std::optional<int32_t> height = Round32(H);
    if (!width || !height) {
        return;
    }
    const float slope = Slope(*width, *height, X, Y);
    // Slope compares with the centre of the rounded size, CentreHit with the exact one: when
    // the size is not a whole number of units, the cursor can be level with or straight above
    // the rounded centre without being on a centre line, and the slope there is 0. Such a
    // slope has no perpendicular, so the previous slopes stay, as on the centre lines.
    if (slope == 0 || !std::isfinite(slope)) {
        return;
    }
    const float perpendicular = -1 / slope;
    if (perpendicular == 0 || !std::isfinite(perpendicular)) {
        return;
    }
    GuideSlope = {slope, perpendicular};
}

MeasureUpdate MeasureLogic::MouseDown(int Button, float X, float Y) {
    MeasureUpdate update;
    if (Button == kRightButton) {
        return update; // the right button belongs to the pop-up menu
    }
    int16_t& state = settings_.MeasureState;
    switch (state) {
    case MeasureState::LockSlope:
        settings_.SlopeLocked = 1;
        state = MeasureState::StartPoint;
        break;
    case MeasureState::StartPoint:
        FreezeGuideLines(update);
        StartX = X;
        StartY = Y;
        if (settings_.CursorShape == CursorShape::SmallCross) {
            // The band starts with no length at the start point, not where the last one ended.
            SetEnds(2, StartX, StartY, X, Y);
            update.RubberBand = Ends(2);
            update.RubberBandVisible = true;
        }
        state = MeasureState::EndPoint;
        break;
    case MeasureState::EndPoint:
        EndX = X;
        EndY = Y;
        update.DoubleClickTimer = TimerChange::Start;
        state = MeasureState::Result;
        break;
    case MeasureState::Result:
        update.FrozenLinesVisible = false;
        switch (settings_.CursorShape) {
        case CursorShape::LargeCross:
            state = MeasureState::StartPoint;
            break;
        case CursorShape::FreeAngle:
            state = MeasureState::LockSlope;
            settings_.SlopeLocked = 0;
            break;
        case CursorShape::SmallCross:
            update.RubberBandVisible = false;
            state = MeasureState::StartPoint;
            break;
        default:
            state = int16_t(state + 1); // an unknown shape leaves the measurement for good
            break;
        }
        break;
    default:
        return update; // not a state of the measurement: left alone
    }
    update.Status = ShowStatus();
    return update;
}

void MeasureLogic::FreezeGuideLines(MeasureUpdate& update) {
    for (int i = 0; i < 2; ++i) {
        update.FrozenLines[i] = Ends(i); // the guide line as last drawn
        FrozenSlope[i] = GuideSlope[i];
        FrozenIntercept[i] = GuideIntercept[i];
    }
    update.FrozenLinesVisible = true;

    FrozenCentreHit = settings_.CursorShape == CursorShape::FreeAngle ? CentreHit : int16_t{0};
    if (FrozenCentreHit == 1) { // line 0 vertical, line 1 horizontal
        FrozenCrossX = LineX1[0];
        FrozenCrossY = LineY1[1];
    } else if (FrozenCentreHit == 2) { // line 0 horizontal, line 1 vertical
        FrozenCrossX = LineX1[1];
        FrozenCrossY = LineY1[0];
    }
}

MeasureUpdate MeasureLogic::DblClick() {
    MeasureUpdate update;
    if (settings_.MeasureState < MeasureState::Result) {
        return update;
    }
    update.DoubleClickTimer = TimerChange::Stop;
    update.ArrowPointer = true;
    const std::optional<std::array<int16_t, 3>> result = Result();
    if (!result) {
        // Nothing wrapped or cut is shown or saved; the last result and its captions stay, and
        // the save commands stay off so that no older result is saved in its place.
        update.ResultTooLong = true;
        update.SaveGroupEnabled = false;
        return update;
    }
    LastDX = (*result)[0];
    LastDY = (*result)[1];
    LastDist = (*result)[2];
    lastSegment_ = SegmentAt(EndX, EndY);
    update.Result = ResultCaptions{QStringLiteral("dX=") + QString::number(LastDX),
                                   QStringLiteral("dY=") + QString::number(LastDY),
                                   QStringLiteral("Dist.=") + QString::number(LastDist)};
    update.SaveGroupEnabled = true;
    update.FocusComment = true;
    return update;
}

std::optional<std::array<int16_t, 3>> MeasureLogic::Result() const {
    return ResultAt(EndX, EndY);
}

std::optional<std::array<int16_t, 3>> MeasureLogic::ResultAt(float X, float Y) const {
    if (settings_.MagStep < 1) {
        return std::nullopt; // no display factor to divide by
    }
    // Screen twips to twips of the image at 100 %: a Single factor, applied before rounding.
    const float scale = 2.0f / float(settings_.MagStep);
    float alongX = 0;
    float alongY = 0;
    if (settings_.CursorShape == CursorShape::FreeAngle) {
        // dX is measured along frozen line 0, that is from line 1; dY across line 0.
        const std::array<float, 2> d = DistancesFromFrozenLines(X, Y);
        alongX = d[1];
        alongY = d[0];
    } else {
        alongX = std::abs(X - StartX);
        alongY = std::abs(Y - StartY);
    }
    const std::optional<int16_t> dX = Round16(alongX * scale);
    const std::optional<int16_t> dY = Round16(alongY * scale);
    if (!dX || !dY) {
        return std::nullopt;
    }
    // From the rounded dX and dY, in double precision.
    const std::optional<int16_t> dist = Round16(std::sqrt(double(*dX) * *dX + double(*dY) * *dY));
    if (!dist) {
        return std::nullopt;
    }
    return std::array<int16_t, 3>{*dX, *dY, *dist};
}

MeasuredSegment MeasureLogic::SegmentAt(float X, float Y) const {
    MeasuredSegment segment{StartX, StartY, X, Y, settings_.MagStep, std::nullopt};
    if (settings_.CursorShape != CursorShape::FreeAngle) {
        return segment;
    }
    MeasuredSegment::Axes axes;
    if (FrozenCentreHit == 1) { // line 0 vertical through the crossing
        axes = {FrozenCrossX, FrozenCrossY, FrozenCrossX, Y, 0, -1};
    } else if (FrozenCentreHit == 2) { // line 0 horizontal
        axes = {FrozenCrossX, FrozenCrossY, X, FrozenCrossY, 1, 0};
    } else {
        const double a0 = FrozenSlope[0];
        const double b0 = FrozenIntercept[0];
        const double a1 = FrozenSlope[1];
        const double b1 = FrozenIntercept[1];
        // The lines are perpendicular, so they cross; the start point lies on both unless
        // the slopes say otherwise.
        double crossX = StartX;
        double crossY = StartY;
        if (const double apart = a0 - a1; apart != 0 && std::isfinite((b1 - b0) / apart)) {
            crossX = (b1 - b0) / apart;
            crossY = a0 * crossX + b0;
        }
        const double footX = (X + a0 * Y - a0 * b0) / (a0 * a0 + 1);
        const double length = std::hypot(1.0, a0);
        axes = {crossX, crossY, footX, a0 * footX + b0, 1 / length, a0 / length};
    }
    segment.Locked = axes;
    return segment;
}

std::array<float, 2> MeasureLogic::DistancesFromFrozenLines(float X, float Y) const {
    if (FrozenCentreHit == 1) {
        return {std::abs(X - FrozenCrossX), std::abs(Y - FrozenCrossY)};
    }
    if (FrozenCentreHit == 2) {
        return {std::abs(Y - FrozenCrossY), std::abs(X - FrozenCrossX)};
    }
    std::array<float, 2> d{};
    for (int i = 0; i < 2; ++i) {
        // The distance of the end point from frozen line i.
        d[i] = SingleDistance(X, Y, FrozenSlope[i], FrozenIntercept[i]);
    }
    return d;
}

void MeasureLogic::Reset(MeasureUpdate& update) {
    update.FrozenLinesVisible = false;
    update.RubberBandVisible = false;
    // A time-out still pending would cancel whatever is clicked after this reset.
    update.DoubleClickTimer = TimerChange::Stop;
    if (settings_.CursorShape == CursorShape::FreeAngle) {
        settings_.MeasureState = MeasureState::LockSlope;
        settings_.SlopeLocked = 0;
    } else {
        settings_.MeasureState = MeasureState::StartPoint;
    }
}

MeasureUpdate MeasureLogic::Redraw() {
    MeasureUpdate update;
    Reset(update);
    return update;
}

MeasureUpdate MeasureLogic::RedrawImage() {
    MeasureUpdate update;
    Reset(update);
    update.Status = ShowStatus();
    return update;
}

MeasureUpdate MeasureLogic::DoubleClickTimeout() {
    return RedrawImage(); // an end point without its second click starts the measurement over
}

std::optional<StatusPrompt> MeasureLogic::ShowStatus() const {
    switch (settings_.MeasureState) {
    case MeasureState::LockSlope:
        return StatusPrompt{Prompts::LockSlope, true};
    case MeasureState::StartPoint:
        return StatusPrompt{Prompts::StartPoint, true};
    case MeasureState::EndPoint:
        return StatusPrompt{Prompts::EndPoint, false};
    case MeasureState::Result:
        return StatusPrompt{Prompts::Clear, false};
    default:
        return std::nullopt;
    }
}

QString MeasureLogic::TooLongMessage() {
    return QStringLiteral("The distance is too long to record (more than 32767). The "
                          "magnification does not change this limit: measure the distance in "
                          "shorter parts.");
}
