// The angle of a measured segment: against the picture's horizontal, counter-clockwise positive
// with y growing downward on the screen, or against the locked axis of the free-angle cross;
// its caption, and the segments a real measurement hands over.
#include "mainwindow/SegmentAngle.h"
#include "mainwindow/Measurement.h"
#include "settings/SettingsModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Twips of the picture box, 15 to the pixel at 100 % (MagStep 2).
MeasuredSegment Plain(double sx, double sy, double ex, double ey, int magStep = 2) {
    return {sx, sy, ex, ey, magStep, std::nullopt};
}

// Axes crossing at (cx, cy) whose line 0 points along `axisDegrees` on a graph (y up); the
// foot is not used by the angle.
MeasuredSegment Locked(double cx, double cy, double axisDegrees, double ex, double ey) {
    MeasuredSegment segment = Plain(cx, cy, ex, ey);
    segment.Locked = MeasuredSegment::Axes{
        cx, cy, cx, cy, std::cos(axisDegrees * kDegree), -std::sin(axisDegrees * kDegree)};
    return segment;
}

// The end point `length` twips from (cx, cy) in the direction `degrees` on a graph.
struct Towards {
    double x, y;
    Towards(double cx, double cy, double degrees, double length = 1000)
        : x(cx + length * std::cos(degrees * kDegree))
        , y(cy - length * std::sin(degrees * kDegree)) {}
};

TEST(SegmentAngle, AgainstTheHorizontalInEveryDirection) {
    const struct {
        double ex, ey; // from (1000, 1000)
        const char* shown;
    } cases[] = {
        {2000, 1000, "Angle=0.0°"},       // right
        {2000, 0, "Angle=45.0°"},         // up and right: y grows downward
        {1000, 0, "Angle=90.0°"},         // straight up
        {0, 0, "Angle=135.0°"},           // up and left
        {0, 1000, "Angle=180.0°"},        // left: +180, never -180
        {0, 2000, "Angle=-135.0°"},       // down and left
        {1000, 2000, "Angle=-90.0°"},     // straight down
        {2000, 2000, "Angle=-45.0°"},     // down and right
        {1400, 700, "Angle=36.9°"},       // 4 right, 3 up: atan(3/4) = 36.87°
        {600, 700, "Angle=143.1°"},       // 4 left, 3 up
        {600, 1300, "Angle=-143.1°"},     // 4 left, 3 down
        {1400, 1300, "Angle=-36.9°"},     // 4 right, 3 down
        {1300, 600, "Angle=53.1°"},       // 3 right, 4 up
        {11000, 1001, "Angle=0.0°"},      // -0.006° rounds to 0.0, not -0.0
        {11000, 999, "Angle=0.0°"},       // +0.006°
        {-9000, 1001, "Angle=180.0°"},    // -179.994° rounds to 180.0, not -180.0
        {-9000, 999, "Angle=180.0°"},     // +179.994°
        {-1000, 1010, "Angle=-179.7°"},   // 0.29° below the left: stays negative
        {1000, 1000, "Angle=\u2014"},     // no length, no direction
        {1000.3, 1000.3, "Angle=\u2014"}, // under half a unit: dX and dY are 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.ex << ", " << c.ey);
        const MeasuredSegment segment = Plain(1000, 1000, c.ex, c.ey);
        EXPECT_EQ(AngleCaption(SegmentAngle(segment)).toStdString(),
                  QString::fromUtf8(c.shown).toStdString());
    }
    // The value itself: exact at the quadrant borders and inside (-180, 180].
    EXPECT_EQ(SegmentAngle(Plain(0, 0, -100, 0)), 180.0);
    EXPECT_EQ(SegmentAngle(Plain(0, 0, 0, -100)), 90.0);
    EXPECT_NEAR(*SegmentAngle(Plain(0, 0, 400, -300)), 36.8699, 1e-4);
}

// Whether a short segment has a direction depends on its length in the picture at 100 %: half
// a unit of the data file is 0.5 twip at 100 %, 1 twip of the box at 200 %, 0.25 at 50 %.
TEST(SegmentAngle, ShorterThanHalfAUnitHasNone) {
    const struct {
        int magStep;
        double length; // twips of the box, straight up
        bool hasAngle;
    } cases[] = {
        {2, 0.4, false}, {2, 0.6, true}, {4, 0.9, false}, {4, 1.2, true},
        {1, 0.2, false}, {1, 0.3, true}, {0, 100, false}}; // no magnification: nothing to go by
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MagStep " << c.magStep << ", " << c.length);
        const std::optional<double> angle =
            SegmentAngle(Plain(50, 50, 50, 50 - c.length, c.magStep));
        EXPECT_EQ(angle.has_value(), c.hasAngle);
        if (angle) {
            EXPECT_DOUBLE_EQ(*angle, 90);
        }
    }
}

// With locked axes the angle runs from line 0's direction (pointing right, up when the line
// is vertical) to the segment from the crossing to the end point.
TEST(SegmentAngle, AgainstTheLockedAxis) {
    const struct {
        double axis;   // line 0 on a graph, degrees
        double toward; // the segment on a graph, degrees
        const char* shown;
    } cases[] = {
        {30, 30, "Angle=0.0°"},       // along the axis
        {30, 120, "Angle=90.0°"},     // square to it, to the left of it
        {30, 0, "Angle=-30.0°"},      // the picture's horizontal
        {30, 90, "Angle=60.0°"},      // straight up
        {30, 210, "Angle=180.0°"},    // back along it
        {30, 270, "Angle=-120.0°"},   // straight down
        {30, 165, "Angle=135.0°"},    // second quadrant of the axes
        {30, 255, "Angle=-135.0°"},   // third
        {30, 345, "Angle=-45.0°"},    // fourth
        {-30, 90, "Angle=120.0°"},    // an axis falling to the right
        {-36.8699, 0, "Angle=36.9°"}, // the slope 3/4 of the screen
        {90, 0, "Angle=-90.0°"},      // vertical line 0 points up: right is a quarter clockwise
        {90, 90, "Angle=0.0°"},
        {90, 180, "Angle=90.0°"},
        {90, 270, "Angle=180.0°"},
        {90, -45, "Angle=-135.0°"},
        {0, 45, "Angle=45.0°"}, // horizontal line 0: as against the
                                // picture
        {0, 180, "Angle=180.0°"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", segment " << c.toward);
        const Towards end(2000, 1500, c.toward);
        EXPECT_EQ(
            AngleCaption(SegmentAngle(Locked(2000, 1500, c.axis, end.x, end.y))).toStdString(),
            QString::fromUtf8(c.shown).toStdString());
    }
    // From the crossing, not from the start point: 1000 straight up from the crossing.
    MeasuredSegment apart = Locked(100, 100, 0, 100, -900);
    apart.StartX = 0;
    apart.StartY = 0;
    EXPECT_EQ(SegmentAngle(apart), 90.0);
    // The crossing itself has no direction.
    EXPECT_FALSE(SegmentAngle(Locked(2000, 1500, 30, 2000, 1500)));
}

TEST(SegmentAngle, CaptionRoundsToATenthInTheGivenSeparator) {
    const struct {
        std::optional<double> degrees;
        QChar point;
        const char* shown;
    } cases[] = {
        {33.69, u'.', "Angle=33.7°"},         {33.64, u'.', "Angle=33.6°"},
        {-0.04, u'.', "Angle=0.0°"},          {-0.0, u'.', "Angle=0.0°"},
        {-179.96, u'.', "Angle=180.0°"},      {-179.94, u'.', "Angle=-179.9°"},
        {179.96, u'.', "Angle=180.0°"},       {-90, u',', "Angle=-90,0°"},
        {12.26, u',', "Angle=12,3°"},         {std::nullopt, u',', "Angle=\u2014"},
        {std::nan(""), u'.', "Angle=\u2014"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.degrees ? *c.degrees : -999));
        EXPECT_EQ(AngleCaption(c.degrees, c.point).toStdString(),
                  QString::fromUtf8(c.shown).toStdString());
    }
}

// The segments a measurement with the free-angle cross hands over, on a 4000 × 4000 twip
// picture whose centre the unlocked cross turns about.
TEST(SegmentAngle, OfARealMeasurementWithTheFreeAngleCross) {
    const struct {
        double lockX, lockY; // the slope-locking click
        double sx, sy, ex, ey;
        const char* shown;
    } cases[] = {
        // Locked right of the centre and 30° above it: line 0 rises 30° to the right. The end
        // point 1000 straight up from the start is 60° from the axis.
        {2866.0254, 1500, 1000, 3000, 1000, 2000, "Angle=60.0°"},
        {2866.0254, 1500, 1000, 3000, 1866.0254, 2500, "Angle=0.0°"},
        {2866.0254, 1500, 1000, 3000, 500, 2133.9746, "Angle=90.0°"},
        // Slope 3/4 on the screen, through (1000, 1000): (1500, 2000) lies 1000 along line 0
        // and 500 across it, on the clockwise side.
        {2400, 2300, 1000, 1000, 1500, 2000, "Angle=-26.6°"},
        // Locked on the vertical centre line: line 0 vertical, pointing up; (300, 400) from
        // the crossing is 143.13° clockwise from up.
        {2000, 1000, 1500, 1200, 1800, 1600, "Angle=-143.1°"},
        // On the horizontal centre line: line 0 horizontal.
        {1000, 2000, 1500, 1200, 1800, 1600, "Angle=-53.1°"},
        {2000, 2000, 700, 900, 1100, 600, "Angle=36.9°"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "locked at " << c.lockX << ", " << c.lockY << " to "
                                        << c.ex << ", " << c.ey);
        SettingsModule settings;
        settings.CursorShape = CursorShape::FreeAngle;
        settings.MagStep = 2;
        settings.MeasureState = MeasureState::LockSlope;
        MeasureLogic logic(settings);
        const auto click = [&](double x, double y) {
            logic.MouseMove(float(x), float(y), 4000, 4000);
            logic.MouseDown(kLeftButton, float(x), float(y));
        };
        logic.MouseMove(2400, 2300, 4000, 4000); // a usable slope before a centre line
        click(c.lockX, c.lockY);
        click(c.sx, c.sy);
        click(c.ex, c.ey);
        ASSERT_TRUE(logic.DblClick().Result);
        ASSERT_TRUE(logic.LastSegment());
        EXPECT_TRUE(logic.LastSegment()->Locked);
        EXPECT_EQ(AngleCaption(SegmentAngle(*logic.LastSegment())).toStdString(),
                  QString::fromUtf8(c.shown).toStdString());
        // The live read-out at the same point agrees.
        EXPECT_EQ(SegmentAngle(logic.SegmentAt(float(c.ex), float(c.ey))),
                  SegmentAngle(*logic.LastSegment()));
    }
}

} // namespace
