// The measurement state machine: states, prompts, guide lines, frozen lines and results in
// the three cursor shapes.
#include "mainwindow/Measurement.h"
#include "mainwindow/Prompts.h"
#include "settings/SettingsModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable failures: gtest finds these through the types' (global) namespace.
static std::ostream& operator<<(std::ostream& out, const LineEnds& l) {
    // Prints both ends, so a failed LineEnds comparison shows the coordinates.
    return out << "(" << l.X1 << ", " << l.Y1 << ") - (" << l.X2 << ", " << l.Y2 << ")";
}

// Shows the caption and, when set, that the cursor is transparent.
static std::ostream& operator<<(std::ostream& out, const StatusPrompt& p) {
    return out << p.Caption.toStdString() << (p.TransparentCursor ? " (transparent)" : "");
}

static std::ostream& operator<<(std::ostream& out, const ResultCaptions& r) {
    return out << r.dX.toStdString() << " " << r.dY.toStdString() << " " << r.Dist.toStdString();
}

namespace {

// Short names for the button codes the logic takes.
constexpr int kLeft = kLeftButton;
constexpr int kRight = kRightButton;
constexpr int kMiddle = kMiddleButton;

// True only when the update asks the window for nothing: every optional empty, every flag false
// and the timer left alone.
bool ChangesNothing(const MeasureUpdate& u) {
    return !u.GuideLines[0] && !u.GuideLines[1] && !u.RubberBand && !u.FrozenLines[0] &&
           !u.FrozenLines[1] && !u.FrozenLinesVisible && !u.RubberBandVisible &&
           u.DoubleClickTimer == TimerChange::None && !u.ArrowPointer && !u.Result &&
           !u.ResultTooLong && !u.SaveGroupEnabled && !u.FocusComment && !u.Status;
}

// Checks all three stored lines' ends and both guide slopes for NaN or infinity.
bool AllFinite(const MeasureLogic& m) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(m.LineX1[i]) || !std::isfinite(m.LineY1[i]) ||
            !std::isfinite(m.LineX2[i]) || !std::isfinite(m.LineY2[i])) {
            return false;
        }
    }
    return std::isfinite(m.GuideSlope[0]) && std::isfinite(m.GuideSlope[1]);
}

struct Point {
    float x, y;
};

// A main window's measurement on a 4000 × 4000 twip picture, set up as the options dialog
// leaves it: state -1 for the free-angle cross, else 0.
class MeasureFixture : public testing::Test {
protected:
    // Picture size handed to every Move unless a test gives its own.
    static constexpr float W = 4000;
    static constexpr float H = 4000;

    // Rebuilds the settings from their defaults and the logic on top of them, so nothing of a
    // previous case carries over.
    void Use(int16_t shape, int16_t magStep = 2) {
        settings = SettingsModule{};
        settings.CursorShape = shape;
        settings.MagStep = magStep;
        // Shape 1, the free-angle cross, begins in state -1, where a click locks the slope. The
        // other shapes begin at 0, the start point.
        settings.MeasureState = shape == 1 ? -1 : 0;
        logic.emplace(settings);
    }
    // The state is read from the fixture's settings, which the tests expect the logic to update.
    int16_t State() const { return settings.MeasureState; }

    MeasureUpdate Move(Point p, float w = W, float h = H) {
        return logic->MouseMove(p.x, p.y, w, h);
    }
    // A left click as the mouse delivers it: a move to the place, then the press.
    MeasureUpdate Click(Point p, int button = kLeft) {
        // The move comes first because the logic freezes the lines last drawn by a move, not lines
        // at the press.
        Move(p);
        return logic->MouseDown(button, p.x, p.y);
    }
    // From the start prompt to a completed measurement.
    MeasureUpdate Measure(Point start, Point end) {
        Click(start);
        Click(end);
        // The double click after the end point completes the measurement, and its update holds the
        // result.
        return logic->DblClick();
    }

    SettingsModule settings;
    // Built after settings because members are initialised in declaration order. Use replaces it
    // with emplace.
    std::optional<MeasureLogic> logic{std::in_place, settings};
};

// Separate suite names over one fixture.
class MeasureResult : public MeasureFixture {};
class MeasureStates : public MeasureFixture {};
class MeasureLines : public MeasureFixture {};
class MeasureFreeAngle : public MeasureFixture {};

TEST_F(MeasureResult, AxisParallelShapesScaleOffsetsByTheMagnification) {
    // At MagStep 2 the offsets are taken as they are, at 4 halved, at 1 doubled and at 3
    // multiplied by 2/3, so 1500 and 2000 become 1000 and 1333. The distance comes from the
    // rounded offsets: sqrt(1000² + 1333²) = 1666.4, giving 1666 rather than 1667. In the 145 case
    // each offset is 22.5 and rounds to 22, giving 31.1, so 31 instead of the 32 that the
    // unrounded 31.8 would give.
    const struct {
        int16_t shape, magStep;
        Point start, end;
        int16_t dX, dY, dist;
    } cases[] = {
        {0, 2, {150, 300}, {1650, 2300}, 1500, 2000, 2500},
        {0, 4, {150, 300}, {1650, 2300}, 750, 1000, 1250},
        {0, 1, {150, 300}, {1650, 2300}, 3000, 4000, 5000},
        {0, 3, {150, 300}, {1650, 2300}, 1000, 1333, 1666},
        {2, 2, {150, 300}, {1650, 2300}, 1500, 2000, 2500},
        {2, 4, {1650, 2300}, {150, 300}, 750, 1000, 1250}, // end before start
        {0, 4, {0, 0}, {45, 0}, 22, 0, 22},                // 22.5 to the even 22
        {0, 4, {0, 0}, {75, 0}, 38, 0, 38},                // 37.5 to the even 38
        {2, 4, {100, 100}, {145, 145}, 22, 22, 31},        // distance from the rounded values
        {0, 2, {700, 800}, {700, 800}, 0, 0, 0},
        {0, 1, {0, 0}, {16383.5f, 0}, 32767, 0, 32767}, // the largest that fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " MagStep " << c.magStep
                                        << " to (" << c.end.x << ", " << c.end.y << ")");
        Use(c.shape, c.magStep);
        const MeasureUpdate u = Measure(c.start, c.end);
        EXPECT_EQ(logic->LastDX, c.dX);
        EXPECT_EQ(logic->LastDY, c.dY);
        EXPECT_EQ(logic->LastDist, c.dist);
        ASSERT_TRUE(u.Result);
        // The captions carry the same numbers as the stored results.
        EXPECT_EQ(u.Result->dX.toStdString(), "dX=" + std::to_string(c.dX));
        EXPECT_EQ(u.Result->dY.toStdString(), "dY=" + std::to_string(c.dY));
        EXPECT_EQ(u.Result->Dist.toStdString(), "Dist.=" + std::to_string(c.dist));
    }
}

TEST_F(MeasureResult, CompletingShowsTheCaptionsAndOffersTheSave) {
    Use(0);
    const MeasureUpdate u = Measure({150, 300}, {1650, 2300});
    ASSERT_TRUE(u.Result);
    EXPECT_EQ(*u.Result, (ResultCaptions{"dX=1500", "dY=2000", "Dist.=2500"}));
    EXPECT_EQ(u.DoubleClickTimer, TimerChange::Stop);
    EXPECT_TRUE(u.ArrowPointer);
    // The save controls are switched on explicitly, not left as they were.
    EXPECT_EQ(u.SaveGroupEnabled, true);
    EXPECT_TRUE(u.FocusComment);
    EXPECT_FALSE(u.ResultTooLong);
    EXPECT_FALSE(u.Status); // the caption keeps asking for the clearing click
    EXPECT_FALSE(u.FrozenLinesVisible);
    // State 2 waits for the clearing click.
    EXPECT_EQ(State(), 2);
}

TEST_F(MeasureResult, TooLongIsReportedAndNothingOfItIsKept) {
    // At MagStep 1 each offset doubles: 16384 gives 32768, one past the largest 16-bit value.
    // 12000 each way gives 24000 and 24000, whose distance of 33941 is too long though both
    // offsets fit. At MagStep 4, 65536 halves to 32768.
    const struct {
        const char* what;
        int16_t magStep;
        Point end;
    } cases[] = {
        {"dX of 32768", 1, {16384, 0}},
        {"dY of 40000", 1, {0, 20000}},
        {"distance of 33941 from 24000 and 24000", 1, {12000, 12000}},
        {"the same length at twice the magnification", 4, {65536, 0}},
        {"no magnification to divide by", 0, {100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first measurement needs a usable MagStep, so a case of 0 starts with 2 and sets 0
        // only afterwards.
        Use(0, c.magStep == 0 ? 2 : c.magStep);
        Measure({150, 300}, {1650, 2300});
        const int16_t previous[] = {logic->LastDX, logic->LastDY, logic->LastDist};
        Click({0, 0}); // clears the last result's overlay
        // Changed after the logic was built: the test expects the logic to use the MagStep the
        // settings hold when it measures.
        settings.MagStep = c.magStep;

        const MeasureUpdate u = Measure({0, 0}, c.end);
        EXPECT_TRUE(u.ResultTooLong);
        EXPECT_FALSE(u.Result);
        EXPECT_EQ(u.SaveGroupEnabled, false);
        EXPECT_FALSE(u.FocusComment);
        EXPECT_EQ(u.DoubleClickTimer, TimerChange::Stop);
        EXPECT_TRUE(u.ArrowPointer);
        // The stored results stay those of the first measurement.
        EXPECT_EQ(logic->LastDX, previous[0]);
        EXPECT_EQ(logic->LastDY, previous[1]);
        EXPECT_EQ(logic->LastDist, previous[2]);
        EXPECT_EQ(State(), 2);
        // The next click clears as after any result.
        Click({0, 0});
        EXPECT_EQ(State(), 0);
    }
    EXPECT_FALSE(MeasureLogic::TooLongMessage().isEmpty());
}

TEST_F(MeasureResult, DoubleClickBeforeTheEndPointDoesNothing) {
    for (const int16_t shape : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        Use(shape);
        logic->LastDX = 7;
        const int16_t first = State();
        // From the shape's first state up to state 1, a double click changes nothing, and a click
        // then moves on. LastDX was set to 7 beforehand, so any computed result would show.
        for (int16_t state = first; state < 2; ++state) {
            ASSERT_EQ(State(), state);
            EXPECT_TRUE(ChangesNothing(logic->DblClick()));
            EXPECT_EQ(State(), state);
            // Each click lands at a new x, so the end point differs from the start point.
            Click({float(100 * (state + 2)), 500});
        }
        EXPECT_EQ(logic->LastDX, 7);
    }
}

TEST_F(MeasureStates, ClicksAndDoubleClicksWalkThroughTheStates) {
    enum Event { kClick, kDouble };
    struct Step {
        Event event;
        int16_t state, locked;
        const QString* caption; // nullptr: the caption is not set
        bool transparent;
    };
    // Each step gives the event, the state and SlopeLocked expected after it, and the prompt. A
    // null caption means the update must leave the status alone. In shape 1 the first click locks
    // the slope, and the clearing click both unlocks it and returns to state -1.
    const struct {
        int16_t shape;
        std::vector<Step> steps;
    } cases[] = {
        {0,
         {{kClick, 1, 0, &Prompts::EndPoint, false},
          {kClick, 2, 0, &Prompts::Clear, false},
          {kDouble, 2, 0, nullptr, false},
          {kClick, 0, 0, &Prompts::StartPoint, true},
          {kClick, 1, 0, &Prompts::EndPoint, false}}},
        {2,
         {{kClick, 1, 0, &Prompts::EndPoint, false},
          {kClick, 2, 0, &Prompts::Clear, false},
          {kDouble, 2, 0, nullptr, false},
          {kClick, 0, 0, &Prompts::StartPoint, true}}},
        {1,
         {{kClick, 0, 1, &Prompts::StartPoint, true},
          {kClick, 1, 1, &Prompts::EndPoint, false},
          {kClick, 2, 1, &Prompts::Clear, false},
          {kDouble, 2, 1, nullptr, false},
          {kClick, -1, 0, &Prompts::LockSlope, true},
          {kClick, 0, 1, &Prompts::StartPoint, true}}},
    };
    for (const auto& c : cases) {
        Use(c.shape);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << "shape " << c.shape << " step " << n++);
            const MeasureUpdate u =
                step.event == kClick ? Click({float(300 + 200 * n), 700}) : logic->DblClick();
            EXPECT_EQ(State(), step.state);
            EXPECT_EQ(settings.SlopeLocked, step.locked);
            if (step.caption == nullptr) {
                EXPECT_FALSE(u.Status);
            } else {
                ASSERT_TRUE(u.Status);
                EXPECT_EQ(*u.Status, (StatusPrompt{*step.caption, step.transparent}));
            }
        }
    }
}

TEST_F(MeasureStates, RightButtonChangesNothingMiddleButtonCounts) {
    for (const int16_t shape : {0, 1, 2}) {
        Use(shape);
        for (int clicks = 0; clicks < 4; ++clicks) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " state " << State());
            const int16_t state = State();
            const int16_t locked = settings.SlopeLocked;
            const float startX = logic->StartX;
            const float endX = logic->EndX;
            Move({1234, 567});
            // The right button leaves the state, the lock and both points as they were, and asks
            // for no change.
            EXPECT_TRUE(ChangesNothing(logic->MouseDown(kRight, 1234, 567)));
            EXPECT_EQ(State(), state);
            EXPECT_EQ(settings.SlopeLocked, locked);
            EXPECT_EQ(logic->StartX, startX);
            EXPECT_EQ(logic->EndX, endX);

            // The middle button is taken as a click: the state moves on and a prompt is shown.
            const MeasureUpdate middle = logic->MouseDown(kMiddle, 1234, 567);
            EXPECT_NE(State(), state);
            EXPECT_TRUE(middle.Status);
        }
    }
}

TEST_F(MeasureStates, StartAndEndClicksKeepTheirPoints) {
    Use(0);
    Move({150, 300});
    // The press lands 10 twips from the last move, and the start point is the press's, not the
    // move's.
    const MeasureUpdate start = logic->MouseDown(kLeft, 160, 310);
    EXPECT_EQ(logic->StartX, 160);
    EXPECT_EQ(logic->StartY, 310);
    // Only the end click starts the double-click timer.
    EXPECT_EQ(start.DoubleClickTimer, TimerChange::None);

    Move({1650, 2300});
    const MeasureUpdate end = logic->MouseDown(kLeft, 1650, 2300);
    EXPECT_EQ(logic->EndX, 1650);
    EXPECT_EQ(logic->EndY, 2300);
    EXPECT_EQ(end.DoubleClickTimer, TimerChange::Start);
}

TEST_F(MeasureStates, TimeOutCancelsTheMeasurementAndAClickStartsAnew) {
    const struct {
        int16_t shape;
        int16_t state;
        const QString* caption;
    } cases[] = {
        {0, 0, &Prompts::StartPoint}, {1, -1, &Prompts::LockSlope}, {2, 0, &Prompts::StartPoint}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        Use(c.shape);
        if (c.shape == 1) {
            Click({2400, 2300}); // locks the slope
        }
        Click({150, 300});
        Click({1650, 2300}); // a single click at the end point

        // After a single click at the end point, the timeout stops the timer and hides the
        // overlay. It also returns to the shape's first state with the slope unlocked.
        const MeasureUpdate u = logic->DoubleClickTimeout();
        EXPECT_EQ(u.DoubleClickTimer, TimerChange::Stop);
        EXPECT_EQ(u.FrozenLinesVisible, false);
        EXPECT_EQ(u.RubberBandVisible, false);
        ASSERT_TRUE(u.Status);
        EXPECT_EQ(*u.Status, (StatusPrompt{*c.caption, true}));
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(settings.SlopeLocked, 0);

        // The slow second click is a new start point (after the lock in the free-angle shape).
        if (c.shape == 1) {
            Click({2400, 2300});
        }
        // The late second click is taken as a new start point.
        Click({1650, 2300});
        EXPECT_EQ(State(), 1);
        EXPECT_EQ(logic->StartX, 1650);
    }
}

TEST_F(MeasureStates, ResetsLeaveTheGuideLinesAndTheLastResult) {
    for (const int16_t shape : {0, 1, 2}) {
        for (const bool withPrompt : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " prompt " << withPrompt);
            Use(shape);
            if (shape == 1) {
                Click({2400, 2300});
            }
            Measure({150, 300}, {1650, 2300});
            // The first click clears the result, and the second leaves the logic part-way through
            // the next measurement.
            Click({500, 500});
            Click({600, 600}); // in the middle of the next measurement
            const float lineX = logic->LineX1[0];
            const int16_t lastDX = logic->LastDX;

            // Redraw and RedrawImage both reset the state, but only RedrawImage shows the prompt.
            const MeasureUpdate u = withPrompt ? logic->RedrawImage() : logic->Redraw();
            EXPECT_EQ(u.FrozenLinesVisible, false);
            EXPECT_EQ(u.RubberBandVisible, false);
            EXPECT_FALSE(u.GuideLines[0]);
            EXPECT_FALSE(u.Result);
            EXPECT_EQ(u.Status.has_value(), withPrompt);
            EXPECT_EQ(State(), shape == 1 ? -1 : 0);
            EXPECT_EQ(settings.SlopeLocked, 0);
            // The stored guide line coordinates and the last result survive the reset.
            EXPECT_EQ(logic->LineX1[0], lineX);
            EXPECT_EQ(logic->LastDX, lastDX);
        }
    }
}

TEST_F(MeasureStates, PromptForEachState) {
    const struct {
        int16_t state;
        std::optional<StatusPrompt> prompt;
    } cases[] = {
        {-1, StatusPrompt{Prompts::LockSlope, true}},
        {0, StatusPrompt{Prompts::StartPoint, true}},
        {1, StatusPrompt{Prompts::EndPoint, false}},
        {2, StatusPrompt{Prompts::Clear, false}},
        {-2, std::nullopt},
        {3, std::nullopt},
    };
    Use(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Set straight into the settings, where ShowStatus reads it. States outside -1..2 give no
        // prompt.
        settings.MeasureState = c.state;
        EXPECT_EQ(logic->ShowStatus(), c.prompt);
    }
}

TEST_F(MeasureLines, AxisParallelCrossesFollowTheCursor) {
    const LineEnds none{};
    // Shape 0 draws lines across the whole picture through the cursor. Shape 2 draws arms reaching
    // 100 twips each way, (300, 600)–(300, 800) and (200, 700)–(400, 700). After a start click at
    // (1000, 1500), shape 2 also draws a band from there to the cursor; shape 0 has no band.
    const struct {
        int16_t shape;
        int clicks; // clicks before the move, from the start prompt
        LineEnds line0, line1;
        std::optional<LineEnds> band;
    } cases[] = {
        {0, 0, {300, 0, 300, H}, {0, 700, W, 700}, std::nullopt},
        {0, 1, {300, 0, 300, H}, {0, 700, W, 700}, std::nullopt},
        {2, 0, {300, 600, 300, 800}, {200, 700, 400, 700}, std::nullopt},
        {2, 1, {300, 600, 300, 800}, {200, 700, 400, 700}, LineEnds{1000, 1500, 300, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " clicks " << c.clicks);
        Use(c.shape);
        for (int i = 0; i < c.clicks; ++i) {
            Click({1000, 1500});
        }
        const MeasureUpdate u = Move({300, 700});
        EXPECT_EQ(u.GuideLines[0], c.line0);
        EXPECT_EQ(u.GuideLines[1], c.line1);
        EXPECT_EQ(u.RubberBand, c.band);
        EXPECT_EQ(u.GuideLines[0].value_or(none), (LineEnds{logic->LineX1[0], logic->LineY1[0],
                                                            logic->LineX2[0], logic->LineY2[0]}));
    }
}

TEST_F(MeasureLines, NothingMovesWhileTheEndPointWaits) {
    for (const int16_t shape : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        Use(shape);
        if (shape == 1) {
            Click({2400, 2300});
        }
        Click({150, 300});
        Click({1650, 2300});
        // A copy of the whole logic, to compare the lines against afterwards.
        const MeasureLogic before = *logic;
        // After the end click, and again after the double click, a move asks for nothing.
        EXPECT_TRUE(ChangesNothing(Move({900, 900})));
        logic->DblClick();
        EXPECT_TRUE(ChangesNothing(Move({950, 950})));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(logic->LineX1[i], before.LineX1[i]);
            EXPECT_EQ(logic->LineY2[i], before.LineY2[i]);
        }
    }
}

TEST_F(MeasureLines, StartClickFreezesTheGuideLinesAsLastDrawn) {
    const struct {
        int16_t shape;
        LineEnds line0, line1;
    } cases[] = {
        {0, {150, 0, 150, H}, {0, 300, W, 300}},
        {2, {150, 200, 150, 400}, {50, 300, 250, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        Use(c.shape);
        Move({150, 300});
        // The press may land elsewhere than the last move: the lines are those drawn.
        const MeasureUpdate u = logic->MouseDown(kLeft, 160, 310);
        EXPECT_EQ(u.FrozenLines[0], c.line0);
        EXPECT_EQ(u.FrozenLines[1], c.line1);
        EXPECT_EQ(u.FrozenLinesVisible, true);
        if (c.shape == 2) {
            // The band appears with no length at the start point.
            EXPECT_EQ(u.RubberBand, (LineEnds{160, 310, 160, 310}));
            EXPECT_EQ(u.RubberBandVisible, true);
        } else {
            EXPECT_FALSE(u.RubberBand);
            EXPECT_FALSE(u.RubberBandVisible);
        }
    }
}

TEST_F(MeasureLines, ClearingClickHidesTheOverlayAndKeepsTheResult) {
    for (const int16_t shape : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        Use(shape);
        Measure({150, 300}, {1650, 2300});
        const MeasureUpdate u = Click({10, 10});
        EXPECT_EQ(u.FrozenLinesVisible, false);
        if (shape == 2) {
            EXPECT_EQ(u.RubberBandVisible, false);
        }
        EXPECT_FALSE(u.Result);
        EXPECT_FALSE(u.SaveGroupEnabled);
        // The values from the Measure above stay after the overlay is cleared.
        EXPECT_EQ(logic->LastDX, 1500);
        EXPECT_EQ(logic->LastDist, 2500);
    }
}

// The free-angle cross on the 4000 × 4000 picture pivots about (2000, 2000). At (2400, 2300)
// line 0 has the slope 300 / 400 = 0.75 and passes through (0, 500); line 1 has the slope
// -4/3 and passes through (0, 5500). The band is 50..3950 both ways.
TEST_F(MeasureFreeAngle, UnlockedCrossPivotsAboutThePictureCentre) {
    Use(1);
    const MeasureUpdate u = Move({2400, 2300});
    EXPECT_EQ(logic->CentreHit, 0);
    // (2400, 2300) lies (400, 300) from the centre, hence 0.75. Both 0.75 and -1 / 0.75f are
    // computed as floats the same way, so exact comparison holds.
    EXPECT_EQ(logic->GuideSlope[0], 0.75f);
    EXPECT_EQ(logic->GuideSlope[1], -1 / 0.75f);
    // 2300 − 0.75 · 2400 = 500, and 2300 + 2400 / 0.75 = 5500.
    EXPECT_FLOAT_EQ(logic->GuideIntercept[0], 500);
    EXPECT_FLOAT_EQ(logic->GuideIntercept[1], 5500);
    // Line 0 leaves through the right border at y 3462.5 and the left one at 537.5 (both to
    // the even); line 1 through the bottom at x 1162.5 and the right border at y 233.3.
    EXPECT_EQ(u.GuideLines[0], (LineEnds{3950, 3462, 50, 538}));
    EXPECT_EQ(u.GuideLines[1], (LineEnds{1162, 3950, 3950, 233}));
}

TEST_F(MeasureFreeAngle, CentreLinesGiveAxisParallelLinesAndKeepTheSlopes) {
    const LineEnds verticalAt2000{2000, 3950, 2000, 0};
    const LineEnds horizontalAt1000{3950, 1000, 0, 1000};
    // CentreHit is 1 on x = 2000, the vertical centre line, and 2 on y = 2000, the horizontal one;
    // half a twip off gives 0. On a centre line the slopes from the earlier move at (2400, 2300)
    // are kept, while off them the new cursor gives new slopes.
    const struct {
        Point at;
        int16_t centreHit;
    } cases[] = {
        {{2000, 1000}, 1},
        {{1000, 2000}, 2},
        {{2000, 2000}, 2}, // on both: the second test wins
        {{2000.5f, 1000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        Use(1);
        // Gives the slopes 3/4 and -4/3 that a centre line then keeps.
        Move({2400, 2300});
        const MeasureUpdate u = Move(c.at);
        EXPECT_EQ(logic->CentreHit, c.centreHit);
        if (c.centreHit != 0) {
            EXPECT_EQ(logic->GuideSlope[0], 0.75f);
            EXPECT_EQ(logic->GuideSlope[1], -1 / 0.75f);
        } else {
            EXPECT_NE(logic->GuideSlope[0], 0.75f);
        }
    }
    Use(1);
    Move({2400, 2300});
    const MeasureUpdate u = Move({2000, 1000});
    EXPECT_EQ(u.GuideLines[0], verticalAt2000);
    EXPECT_EQ(u.GuideLines[1], horizontalAt1000);
}

TEST_F(MeasureFreeAngle, LockedCrossSlidesParallelToItself) {
    Use(1);
    // In state -1 the click locks the slope the cursor gives, which is 0.75 at (2400, 2300).
    Click({2400, 2300}); // locks the slope
    ASSERT_EQ(settings.SlopeLocked, 1);

    Move({1000, 1000});
    EXPECT_EQ(logic->GuideSlope[0], 0.75f);
    EXPECT_EQ(logic->GuideSlope[1], -1 / 0.75f);
    // Through (1000, 1000) at the locked slope: 1000 − 0.75 · 1000 = 250, and 1000 + 1000 / 0.75 ≈
    // 2333.3.
    EXPECT_FLOAT_EQ(logic->GuideIntercept[0], 250);
    EXPECT_FLOAT_EQ(logic->GuideIntercept[1], 1000 + 1000 / 0.75f);

    // The centre lines mean nothing while locked: no axis-parallel lines there.
    const MeasureUpdate u = Move({2000, 1500});
    EXPECT_EQ(logic->CentreHit, 0);
    EXPECT_EQ(logic->GuideSlope[0], 0.75f);
    EXPECT_NE(u.GuideLines[0]->X1, u.GuideLines[0]->X2);

    // Locked on a centre line, the axis-parallel cross slides instead.
    Use(1);
    Move({2400, 2300});
    // Locked on the vertical centre line, CentreHit stays 1 after the cursor moves off it.
    Click({2000, 1000});
    const MeasureUpdate moved = Move({1500, 1200});
    EXPECT_EQ(logic->CentreHit, 1);
    // Vertical and horizontal through the cursor at (1500, 1200).
    EXPECT_EQ(moved.GuideLines[0], (LineEnds{1500, 3950, 1500, 0}));
    EXPECT_EQ(moved.GuideLines[1], (LineEnds{3950, 1200, 0, 1200}));
}

TEST_F(MeasureFreeAngle, StartClickFreezesTheCrossAsLastDrawn) {
    Use(1);
    Click({2400, 2300});
    const MeasureUpdate drawn = Move({1000, 1000});
    const MeasureUpdate u = logic->MouseDown(kLeft, 1000, 1000);
    EXPECT_EQ(u.FrozenLines[0], drawn.GuideLines[0]);
    EXPECT_EQ(u.FrozenLines[1], drawn.GuideLines[1]);
    EXPECT_EQ(u.FrozenLinesVisible, true);
    EXPECT_FALSE(u.RubberBandVisible);
    // On the start click the guide slopes and intercepts are copied into the frozen ones.
    EXPECT_EQ(logic->FrozenSlope, logic->GuideSlope);
    EXPECT_EQ(logic->FrozenIntercept, logic->GuideIntercept);

    // At (3000, 500) the guide intercept becomes 500 − 0.75 · 3000 = −1750, while the frozen one
    // stays 250.
    Move({3000, 500});
    EXPECT_EQ(logic->FrozenSlope[0], 0.75f);
    EXPECT_FLOAT_EQ(logic->FrozenIntercept[0], 250);
    EXPECT_NE(logic->GuideIntercept[0], logic->FrozenIntercept[0]);
}

// Frozen through (1000, 1000) at the slope 3/4, the cross has line 0 along (4, 3) / 5 and
// line 1 along (-3, 4) / 5. The end point (1500, 2000) lies 1000 along line 0 and 500 across
// it: (1000, 1000) + 200·(4, 3) + 100·(-3, 4).
TEST_F(MeasureFreeAngle, MeasuresAlongAndAcrossTheFrozenLines) {
    // sqrt(1000² + 500²) = 1118.03, giving 1118. The values halve at MagStep 4 and double at 1, as
    // for the other shapes.
    const struct {
        int16_t magStep;
        int16_t dX, dY, dist;
    } cases[] = {{2, 1000, 500, 1118}, {4, 500, 250, 559}, {1, 2000, 1000, 2236}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MagStep " << c.magStep);
        Use(1, c.magStep);
        Click({2400, 2300});
        Click({1000, 1000});
        Move({3000, 3500}); // the moving cross goes elsewhere; the frozen one stays
        Click({1500, 2000});
        const MeasureUpdate u = logic->DblClick();
        EXPECT_EQ(logic->LastDX, c.dX);
        EXPECT_EQ(logic->LastDY, c.dY);
        EXPECT_EQ(logic->LastDist, c.dist);
        EXPECT_TRUE(u.Result);
    }
}

// The foot of the perpendicular and the distances are Single arithmetic, every product and
// sum a float: in double, each of these cases comes out one unit apart in dX or dY (shown
// beside it), and rows saved elsewhere would not compare equal. The cross is locked at `lock`
// on the 4000 × 4000 picture, which sets its slope towards the centre (2000, 2000).
TEST_F(MeasureFreeAngle, ResultsAreTakenInSingleArithmetic) {
    const struct {
        int16_t magStep;
        Point lock, start, end;
        int16_t dX, dY, dist;
    } cases[] = {
        {4, {2115, 855}, {3690, 3525}, {2835, 2415}, 509, 481, 700},    // double: dX 510
        {1, {135, 3720}, {3045, 1455}, {195, 1125}, 3743, 4349, 5738},  // double: dY 4350
        {3, {1425, 3225}, {1050, 615}, {1470, 3615}, 1692, 1103, 2020}, // double: dX 1691
        {2, {870, 1965}, {3045, 660}, {3525, 1995}, 521, 1319, 1418},   // double: dY 1320
        {1, {225, 1095}, {1095, 2025}, {3465, 2640}, 4782, 1057, 4897}, // double: dX 4781
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "MagStep " << c.magStep << ", locked at " << c.lock.x << ", " << c.lock.y);
        Use(1, c.magStep);
        // In state -1 this click locks the slope set by where lock lies from the centre.
        Click(c.lock);
        Measure(c.start, c.end);
        EXPECT_EQ(logic->LastDX, c.dX);
        EXPECT_EQ(logic->LastDY, c.dY);
        EXPECT_EQ(logic->LastDist, c.dist);
    }
}

TEST_F(MeasureFreeAngle, AxisParallelFrozenCrossIsMeasuredAsDrawn) {
    // The slopes left from (2400, 2300) are 3/4 and -4/3, but the cross drawn on a centre line
    // is axis-parallel: dX runs along line 0, which is vertical on the vertical centre line and
    // horizontal on the horizontal one.
    const struct {
        Point lockAt, start, end;
        int16_t dX, dY;
    } cases[] = {
        {{2000, 1000}, {1500, 1200}, {1800, 1600}, 400, 300},
        {{1000, 2000}, {1500, 1200}, {1800, 1600}, 300, 400},
        {{2000, 2000}, {700, 900}, {1100, 600}, 400, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "locked at " << c.lockAt.x << ", " << c.lockAt.y);
        Use(1);
        Move({2400, 2300});
        Click(c.lockAt);
        Measure(c.start, c.end);
        EXPECT_EQ(logic->LastDX, c.dX);
        EXPECT_EQ(logic->LastDY, c.dY);
        EXPECT_EQ(logic->LastDist, 500);
    }
}

TEST_F(MeasureFreeAngle, ZeroSlopeAwayFromTheCentreLinesKeepsTheSlopes) {
    // 4000.4 twips wide: Slope sees the centre at 2000, CentreHit at 2000.2, so straight above
    // x = 2000 the slope is 0 though the cursor is on no centre line.
    const float w = 4000.4f;
    Use(1);
    Move({2400, 2300}, w);
    const MeasureUpdate u = Move({2000, 1000}, w);
    EXPECT_EQ(logic->CentreHit, 0);
    EXPECT_EQ(logic->GuideSlope[0], 0.75f);
    EXPECT_EQ(logic->GuideSlope[1], -1 / 0.75f);
    // 1000 − 0.75 · 2000 = −500.
    EXPECT_FLOAT_EQ(logic->GuideIntercept[0], -500); // through the cursor
    EXPECT_TRUE(AllFinite(*logic));
    // Clipped at the 50-twip border: it runs from the right border at x 3950 (y 2462.5, to the
    // even) to the top border at y 50 (x 733.3).
    EXPECT_EQ(u.GuideLines[0], (LineEnds{3950, 2462, 733, 50}));

    // Before any usable slope the lines stay horizontal through the cursor and defined.
    Use(1);
    const MeasureUpdate first = Move({2000, 1000}, w);
    // With no earlier move the slope is 0 here, so the lines run horizontal through the cursor.
    EXPECT_EQ(logic->GuideSlope[0], 0);
    EXPECT_TRUE(AllFinite(*logic));
    EXPECT_EQ(first.GuideLines[0], (LineEnds{0, 1000, 3950, 1000}));
}

TEST_F(MeasureFreeAngle, PicturesBeyondSixteenBitsKeepTheirCross) {
    Use(1);
    // The centre is (30000, 30000) and the cursor lies (−20000, −20000) from it, so the slopes are
    // 1 and −1.
    const MeasureUpdate u = Move({10000, 10000}, 60000, 60000);
    EXPECT_EQ(logic->GuideSlope[0], 1);
    EXPECT_EQ(logic->GuideSlope[1], -1);
    EXPECT_EQ(u.GuideLines[0], (LineEnds{59950, 59950, 50, 50}));
    EXPECT_EQ(u.GuideLines[1], (LineEnds{50, 19950, 19950, 50}));
}

TEST_F(MeasureFreeAngle, PositionsAndSizesBeyondReasonLeaveNoTrace) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Point at;
        float w, h;
    } cases[] = {
        {{nan, 100}, W, H},         {{100, nan}, W, H},   {{1e30f, 5}, W, H},
        {{-1e30f, 1e30f}, W, H},    {{100, 100}, inf, H}, {{100, 100}, nan, H},
        {{100, 100}, 1e12f, 1e12f}, {{inf, inf}, W, H},   {{2000.001f, 3e6f}, W, H},
    };
    // One logic serves all cases, so a value left over from one bad case would show in the later
    // ones and in the sound move at the end.
    Use(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.at.x << ", " << c.at.y << " in " << c.w << " x " << c.h);
        Move(c.at, c.w, c.h);
        EXPECT_TRUE(AllFinite(*logic));
    }
    // A sound position afterwards draws the cross as ever.
    const MeasureUpdate u = Move({2400, 2300});
    // The same lines as the first free-angle test draws at this position.
    EXPECT_EQ(u.GuideLines[0], (LineEnds{3950, 3462, 50, 538}));
    EXPECT_EQ(u.GuideLines[1], (LineEnds{1162, 3950, 3950, 233}));
}

} // namespace
