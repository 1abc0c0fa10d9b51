// Saved measurements as marks on the picture: where a measured segment lands in picture pixels,
// the way along the locked axes, and which mark an Undo takes back.
#include "mainwindow/SavedMarks.h"
#include "settings/SettingsModule.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(SavedMarks, EndsStandAtTheCentreOfTheBoxPixelMeasuredInPicturePixels) {
    const struct {
        int MagStep;
        double twips;
        QPointF startTwips, endTwips;
        QPointF start, end; // worked out by hand: (twips / per pixel + 0.5) / zoom
    } cases[] = {
        {2, 15, {150, 300}, {1650, 2300}, {10.5, 20.5}, {110.5, 153.83333333333334}},
        {4, 15, {150, 300}, {1650, 2295}, {5.25, 10.25}, {55.25, 76.75}},
        {1, 15, {150, 300}, {0, 0}, {21, 41}, {1, 1}},
        {3, 12, {120, 240}, {1200, 24}, {7, 13.666666666666666}, {67, 1.6666666666666667}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.MagStep);
        MeasuredSegment segment{c.startTwips.x(), c.startTwips.y(), c.endTwips.x(),
                                c.endTwips.y(),   c.MagStep,        std::nullopt};
        const PictureMark mark = SavedMarks::MarkOf(segment, c.twips, c.twips, " c12       ");
        ExpectNear(mark.Start, c.start);
        ExpectNear(mark.End, c.end);
        EXPECT_EQ(mark.Label, "c12");
        EXPECT_FALSE(mark.Cross || mark.Foot);
    }
}

TEST(SavedMarks, TheFreeAngleCrossKeepsItsWayAlongTheLockedAxis) {
    SettingsModule settings;
    settings.CursorShape = CursorShape::FreeAngle;
    settings.MagStep = 2;
    MeasureLogic measure(settings);
    // Frozen line 0: y = x; line 1: y = -x + 200; they cross at (100, 100).
    measure.StartX = 100;
    measure.StartY = 100;
    measure.FrozenSlope = {1, -1};
    measure.FrozenIntercept = {0, 200};
    MeasuredSegment segment = measure.SegmentAt(300, 100);
    ASSERT_TRUE(segment.Locked);
    EXPECT_DOUBLE_EQ(segment.Locked->CrossX, 100);
    EXPECT_DOUBLE_EQ(segment.Locked->CrossY, 100);
    // The foot of (300, 100) on y = x is (200, 200): dX runs 141.4 along the axis, dY 141.4
    // across it.
    EXPECT_DOUBLE_EQ(segment.Locked->FootX, 200);
    EXPECT_DOUBLE_EQ(segment.Locked->FootY, 200);
    EXPECT_DOUBLE_EQ(segment.Locked->DirectionX, std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(segment.Locked->DirectionY, std::sqrt(0.5));

    // Frozen while upright (the cursor on the centre line): line 0 vertical through the crossing.
    measure.FrozenCentreHit = 1;
    measure.FrozenCrossX = 50;
    measure.FrozenCrossY = 80;
    segment = measure.SegmentAt(20, 300);
    ASSERT_TRUE(segment.Locked);
    EXPECT_EQ(QPointF(segment.Locked->FootX, segment.Locked->FootY), QPointF(50, 300));
    EXPECT_EQ(QPointF(segment.Locked->DirectionX, segment.Locked->DirectionY), QPointF(0, -1));
    measure.FrozenCentreHit = 2;
    segment = measure.SegmentAt(20, 300);
    EXPECT_EQ(QPointF(segment.Locked->FootX, segment.Locked->FootY), QPointF(20, 80));

    const PictureMark mark = SavedMarks::MarkOf(segment, 15, 15, QString());
    ASSERT_TRUE(mark.Cross && mark.Foot);
    ExpectNear(*mark.Cross, {50 / 15.0 + 0.5, 80 / 15.0 + 0.5});
    ExpectNear(*mark.Foot, {20 / 15.0 + 0.5, 80 / 15.0 + 0.5});

    settings.CursorShape = CursorShape::LargeCross;
    EXPECT_FALSE(measure.SegmentAt(20, 300).Locked);
}

TEST(SavedMarks, UndoTakesBackOnlyAMarkWhoseRowIsTheLast) {
    const auto mark = [](double x) { return PictureMark{{x, x}, {x + 1, x + 1}, {}, {}, {}}; };
    SavedMarks marks;
    marks.RowSaved(mark(1));
    marks.RowSaved(mark(2));
    EXPECT_TRUE(marks.RowUndone());
    ASSERT_EQ(marks.Marks().size(), 1u);
    EXPECT_EQ(marks.Marks()[0], mark(1));
    EXPECT_FALSE(marks.RowUndone()); // the row before was never in reach of one Undo
    EXPECT_EQ(marks.Marks().size(), 1u);

    marks.RowSaved(mark(3));
    marks.NewPicture();
    EXPECT_TRUE(marks.Marks().empty());
    EXPECT_FALSE(marks.RowUndone()); // the row undone was saved from the picture before
}

} // namespace
