// The rules behind the precision aids: the magnifier's factors, the part of the picture it
// shows and where each pixel lands, its place on the screen and read-out texts, its section
// of lq.ini, the keys that place points, and the live result of a measurement in progress.
#include "display/MagnifierRules.h"
#include "mainwindow/KeyPlacementRules.h"
#include "mainwindow/Measurement.h"
#include "settings/MagnifierSettings.h"
#include "settings/SettingsModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace MagnifierRules;

TEST(MagnifierFactors, StepWithinTwoToSixteenAndMendUnknownOnes) {
    EXPECT_EQ(SteppedFactor(2, 1), 4);
    EXPECT_EQ(SteppedFactor(4, 2), 16);
    EXPECT_EQ(SteppedFactor(16, 1), 16);
    EXPECT_EQ(SteppedFactor(8, -1), 4);
    EXPECT_EQ(SteppedFactor(2, -3), 2);
    EXPECT_EQ(SteppedFactor(5, 1), 8); // an unknown factor counts as the default, 4
    for (int bad : {0, -4, 3, 32, 1000}) {
        EXPECT_EQ(ValidFactor(bad), kDefaultFactor) << bad;
    }
    EXPECT_FALSE(ShowsGrid(4));
    EXPECT_TRUE(ShowsGrid(8));
    EXPECT_TRUE(ShowsGrid(16));
}

TEST(MagnifierLayout, PointerPixelFillsTheMiddleCellAndCellsCoverTheView) {
    for (const QSize view : {QSize(240, 240), QSize(241, 97), QSize(96, 300), QSize(1, 1)}) {
        for (const int factor : kFactors) {
            for (const QPoint pointer : {QPoint(0, 0), QPoint(37, 5), QPoint(-3, 1000)}) {
                const Layout layout = LayoutFor(view, pointer, factor);
                SCOPED_TRACE(testing::Message()
                             << view.width() << "x" << view.height() << " at " << factor
                             << "x, pointer " << pointer.x() << "," << pointer.y());
                // The view's middle pixel lies in the pointer's cell.
                const QPoint cell = layout.CellAt(pointer);
                const QRect pointerCell(cell, QSize(factor, factor));
                EXPECT_TRUE(pointerCell.contains(view.width() / 2, view.height() / 2));
                // From the view's top-left pixel to its bottom-right one, no more cells.
                EXPECT_GT(layout.origin.x(), -factor);
                EXPECT_LE(layout.origin.x(), 0);
                EXPECT_GT(layout.origin.y(), -factor);
                EXPECT_LE(layout.origin.y(), 0);
                const QPoint end = layout.CellAt(layout.source.bottomRight());
                EXPECT_GE(end.x() + factor, view.width());
                EXPECT_LT(end.x(), view.width());
                EXPECT_GE(end.y() + factor, view.height());
                EXPECT_LT(end.y(), view.height());
                EXPECT_TRUE(layout.source.contains(pointer));
            }
        }
    }
}

// Each box pixel shows the picture pixel that holds its centre, and the box pixels of a
// picture pixel are exactly those: worked out here from the centres in floating point.
TEST(MagnifierPixels, EachBoxPixelShowsThePicturePixelHoldingItsCentre) {
    for (const int MagStep : {1, 2, 3, 4}) {
        SCOPED_TRACE(MagStep);
        const double scale = MagStep / 2.0;
        for (int b = -12; b < 80; ++b) {
            EXPECT_EQ(MagnifierRules::PicturePixelOf(b, MagStep),
                      int(std::floor((b + 0.5) / scale)))
                << b;
        }
        for (int p = -8; p < 50; ++p) {
            const MagnifierRules::BoxSpan span = MagnifierRules::BoxPixelsOf(p, MagStep);
            for (int b = -40; b < 160; ++b) {
                const bool shows = int(std::floor((b + 0.5) / scale)) == p;
                EXPECT_EQ(shows, b >= span.first && b <= span.last) << p << " " << b;
            }
        }
    }
    // At 150 % picture pixels take one and two box pixels in turn; at 50 % every other one
    // is shown by none.
    EXPECT_EQ(MagnifierRules::BoxPixelsOf(100, 3).first, 150);
    EXPECT_EQ(MagnifierRules::BoxPixelsOf(100, 3).last, 150);
    EXPECT_EQ(MagnifierRules::BoxPixelsOf(101, 3).first, 151);
    EXPECT_EQ(MagnifierRules::BoxPixelsOf(101, 3).last, 152);
    EXPECT_LT(MagnifierRules::BoxPixelsOf(100, 1).last, MagnifierRules::BoxPixelsOf(100, 1).first);
}

TEST(MagnifierPlace, BesideTheMainWindowAndAlwaysOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // Room on the right: beside the main window's top-right corner.
    EXPECT_EQ(PlacedBeside(QSize(240, 260), QRect(100, 50, 800, 600), screen),
              QRect(908, 50, 240, 260));
    // None: beside its top-left corner instead.
    EXPECT_EQ(PlacedBeside(QSize(240, 260), QRect(1000, 50, 900, 600), screen),
              QRect(752, 50, 240, 260));
    // A place from another screen comes back onto this one; too large is made to fit.
    EXPECT_EQ(KeptOnScreen(QRect(3000, -200, 240, 260), screen), QRect(1680, 0, 240, 260));
    EXPECT_EQ(KeptOnScreen(QRect(10, 10, 4000, 300), screen), QRect(0, 10, 1920, 300));
    EXPECT_EQ(KeptOnScreen(QRect(10, 10, 240, 260), QRect()), QRect(10, 10, 240, 260));
}

TEST(MagnifierTexts, PositionAtOneHundredPerCentAndLiveResult) {
    struct Case {
        QPoint box;
        int MagStep;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{{12, 7}, 2, "x=12 y=7"},
                                           {{12, 7}, 4, "x=6 y=3.5"},
                                           {{12, 7}, 1, "x=24 y=14"},
                                           {{3, 0}, 3, "x=2 y=0"},
                                           {{10, 1}, 3, "x=6.7 y=0.7"}}) {
        EXPECT_EQ(PositionText(c.box, c.MagStep), QString::fromLatin1(c.text)) << c.MagStep;
    }
    EXPECT_EQ(PositionText({1, 1}, 0), QString());
    EXPECT_EQ(ResultText(std::array<int16_t, 3>{1500, -0, 1500}), "dX=1500 dY=0 Dist.=1500");
    EXPECT_EQ(ResultText(std::nullopt), "dX=? dY=? Dist.=?");
}

// The keys, in each state of the measurement.
TEST(KeyPlacementRules, ArrowsAndSpaceOnlyWhileThePictureHasTheFocusAndThePointer) {
    using KeyPlacement::Action;
    KeyPlacement::Situation measuring;
    measuring.MeasureState = MeasureState::StartPoint;
    measuring.pictureHasFocus = true;
    measuring.pointerOverPicture = true;
    const auto decide = [](int key, Qt::KeyboardModifiers mods, const KeyPlacement::Situation& s,
                           bool repeat = false) {
        return KeyPlacement::Decide(key, mods, repeat, s);
    };

    struct Move {
        int key;
        Qt::KeyboardModifiers mods;
        QPoint step;
    };
    for (const Move& m : std::vector<Move>{{Qt::Key_Left, {}, {-1, 0}},
                                           {Qt::Key_Right, {}, {1, 0}},
                                           {Qt::Key_Up, {}, {0, -1}},
                                           {Qt::Key_Down, {}, {0, 1}},
                                           {Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
                                           {Qt::Key_Down, Qt::ShiftModifier, {0, 10}},
                                           {Qt::Key_Right, Qt::KeypadModifier, {1, 0}}}) {
        const KeyPlacement::Decision d = decide(m.key, m.mods, measuring);
        EXPECT_EQ(d.action, Action::Move) << m.key;
        EXPECT_EQ(d.step, m.step) << m.key;
    }
    EXPECT_EQ(decide(Qt::Key_Space, {}, measuring).action, Action::Click);
    // Held down, Space clicks once.
    EXPECT_EQ(decide(Qt::Key_Space, {}, measuring, true).action, Action::None);
    // Ctrl and Alt keep their meanings elsewhere; other keys are not placement's.
    EXPECT_EQ(decide(Qt::Key_Left, Qt::ControlModifier, measuring).action, Action::None);
    EXPECT_EQ(decide(Qt::Key_Space, Qt::AltModifier, measuring).action, Action::None);
    EXPECT_EQ(decide(Qt::Key_A, {}, measuring).action, Action::None);
    // + and - only change the factor of a magnifier that is shown.
    EXPECT_EQ(decide(Qt::Key_Plus, Qt::ShiftModifier, measuring).action, Action::None);
    KeyPlacement::Situation zooming = measuring;
    zooming.magnifierShown = true;
    EXPECT_EQ(decide(Qt::Key_Plus, Qt::ShiftModifier, zooming).action, Action::FactorUp);
    EXPECT_EQ(decide(Qt::Key_Minus, Qt::KeypadModifier, zooming).action, Action::FactorDown);

    // In every state the keys act as the mouse would: the result shown is cleared by a click.
    for (const int16_t state :
         {MeasureState::LockSlope, MeasureState::EndPoint, MeasureState::Result}) {
        KeyPlacement::Situation s = measuring;
        s.MeasureState = state;
        EXPECT_EQ(decide(Qt::Key_Up, {}, s).action, Action::Move) << state;
        EXPECT_EQ(decide(Qt::Key_Space, {}, s).action, Action::Click) << state;
    }
    KeyPlacement::Situation unknown = zooming;
    unknown.MeasureState = 7;
    // With the focus on the comment box, a button or the check box, every key is theirs,
    // wherever the pointer rests and whatever the state; with the pointer off the picture
    // nothing can be placed, and an unknown state is left alone.
    KeyPlacement::Situation typing = zooming;
    typing.pictureHasFocus = false;
    KeyPlacement::Situation away = zooming;
    away.pointerOverPicture = false;
    for (const KeyPlacement::Situation& s : {typing, away, unknown}) {
        for (const int16_t state : {MeasureState::LockSlope, MeasureState::StartPoint,
                                    MeasureState::EndPoint, MeasureState::Result}) {
            KeyPlacement::Situation at = s;
            at.MeasureState = s.MeasureState == 7 ? int16_t(7) : state;
            for (const int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                  Qt::Key_Space, Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus}) {
                for (const Qt::KeyboardModifiers mods :
                     {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
                    EXPECT_EQ(decide(key, mods, at).action, Action::None)
                        << key << " in state " << at.MeasureState;
                }
            }
        }
    }
    // Esc on the picture gives the keys back to the comment box, wherever the pointer is;
    // elsewhere it is the focused control's.
    EXPECT_EQ(decide(Qt::Key_Escape, {}, away).action, Action::ReturnKeys);
    EXPECT_EQ(decide(Qt::Key_Escape, {}, typing).action, Action::None);
    EXPECT_EQ(decide(Qt::Key_Escape, Qt::ShiftModifier, away).action, Action::None);
}

TEST(KeyPlacementRules, SpaceTwiceWithinTheDoubleClickTimeAtOnePlaceDoubleClicks) {
    using KeyPlacement::Action;
    KeyPlacement::Situation s;
    s.MeasureState = MeasureState::Result; // the first press already ended the measurement
    s.pictureHasFocus = true;
    s.pointerOverPicture = true;
    s.doubleClickMs = 400;
    s.samePlaceAsLastKeyClick = true;
    s.sinceLastKeyClickMs = 400;
    EXPECT_EQ(KeyPlacement::Decide(Qt::Key_Space, {}, false, s).action, Action::DoubleClick);
    s.sinceLastKeyClickMs = 401; // too late: a single click, as a slow second mouse click
    EXPECT_EQ(KeyPlacement::Decide(Qt::Key_Space, {}, false, s).action, Action::Click);
    s.sinceLastKeyClickMs = 10;
    s.samePlaceAsLastKeyClick = false; // moved in between: a new click
    EXPECT_EQ(KeyPlacement::Decide(Qt::Key_Space, {}, false, s).action, Action::Click);
    s.MeasureState = MeasureState::EndPoint;
    EXPECT_EQ(KeyPlacement::Decide(Qt::Key_Space, {}, false, s).action, Action::Click);
}

// A key steps from the picture pixel under the pointer to the first box pixel of the next
// one, at every magnification; at 50 % it skips the picture pixels no box pixel shows.
TEST(KeyPlacementRules, ArrowKeysStepByPixelsOfThePicture) {
    const struct {
        int box;
        int steps;
        int MagStep;
        int to;
    } cases[] = {
        {100, 1, 2, 101}, {100, -10, 2, 90}, {100, 0, 3, 100},  {100, 1, 3, 102}, {101, 1, 3, 102},
        {102, 1, 3, 103}, {103, -1, 3, 102}, {100, 10, 3, 115}, {100, 1, 4, 102}, {101, 1, 4, 102},
        {100, -1, 4, 98}, {50, 1, 1, 51},    {50, -1, 1, 49},   {50, 10, 1, 55},  {0, -1, 2, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyPlacement::SteppedBoxPixel(c.box, c.steps, c.MagStep), c.to)
            << c.box << " " << c.steps << " at " << c.MagStep;
        if (c.steps != 0) {
            // Wherever it lands, the picture pixel under the pointer has moved on as asked,
            // or (at 50 %) as little further as can be shown.
            const int from = MagnifierRules::PicturePixelOf(c.box, c.MagStep);
            const int moved = MagnifierRules::PicturePixelOf(c.to, c.MagStep) - from;
            EXPECT_TRUE(moved == c.steps ||
                        (c.MagStep == 1 && moved == c.steps + (c.steps > 0 ? 1 : -1)))
                << c.box << " " << c.steps << " at " << c.MagStep;
        }
    }
}

TEST(KeyPlacementRules, TheKeysNeverWalkThePointerOffThePicture) {
    const QRect picture(100, 50, 400, 300); // right 499, bottom 349
    EXPECT_EQ(KeyPlacement::Moved({200, 60}, {-10, 0}, picture), QPoint(190, 60));
    EXPECT_EQ(KeyPlacement::Moved({105, 60}, {-10, 0}, picture), QPoint(100, 60));
    EXPECT_EQ(KeyPlacement::Moved({499, 349}, {1, 0}, picture), QPoint(499, 349));
    EXPECT_EQ(KeyPlacement::Moved({300, 345}, {0, 10}, picture), QPoint(300, 349));
    EXPECT_EQ(KeyPlacement::Moved({300, 345}, {0, 10}, QRect()), QPoint(300, 345));
}

// The live read-out agrees with the result the double click then gives.
TEST(LiveResult, ResultAtTheEndPointIsTheResultOfTheDoubleClick) {
    for (const int16_t shape :
         {CursorShape::LargeCross, CursorShape::SmallCross, CursorShape::FreeAngle}) {
        for (const int16_t mag : {1, 2, 3, 4}) {
            SettingsModule settings;
            settings.CursorShape = shape;
            settings.MagStep = mag;
            settings.MeasureState = shape == CursorShape::FreeAngle ? MeasureState::LockSlope
                                                                    : MeasureState::StartPoint;
            MeasureLogic m(settings);
            const float W = 6000;
            const float H = 4500;
            if (shape == CursorShape::FreeAngle) {
                m.MouseMove(4200, 3300, W, H);
                m.MouseDown(kLeftButton, 4200, 3300);
            }
            m.MouseMove(900, 600, W, H);
            m.MouseDown(kLeftButton, 900, 600);
            m.MouseMove(3915, 2730, W, H);
            const auto live = m.ResultAt(3915, 2730);
            m.MouseDown(kLeftButton, 3915, 2730);
            m.DblClick();
            ASSERT_TRUE(live.has_value()) << shape << " " << mag;
            EXPECT_EQ((*live)[0], m.LastDX) << shape << " " << mag;
            EXPECT_EQ((*live)[1], m.LastDY) << shape << " " << mag;
            EXPECT_EQ((*live)[2], m.LastDist) << shape << " " << mag;
        }
    }
    SettingsModule settings;
    settings.MagStep = 1;
    MeasureLogic far(settings);
    far.MouseDown(kLeftButton, 0, 0);
    EXPECT_FALSE(far.ResultAt(300000, 0).has_value()); // beyond the record: no figures
}

class MagnifierSection : public testing::Test {
protected:
    QString path() const { return dir.path() + "/linealis/lq.ini"; }
    void write(const QByteArray& text) {
        QDir().mkpath(dir.path() + "/linealis");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(MagnifierSection, WrittenInItsOwnSectionAndReadBack) {
    // No file yet: defaults, and a save makes the folder and the file.
    EXPECT_EQ(LoadMagnifierSettings(path()), MagnifierSettings{});
    const MagnifierSettings wanted{true, 16, QRect(-20, 700, 300, 330)};
    ASSERT_TRUE(SaveMagnifierSettings(path(), wanted));
    EXPECT_EQ(LoadMagnifierSettings(path()), wanted);

    // The five options and everything else in the file stay byte for byte.
    const QByteArray before =
        "; mine\r\n[options]\r\nMagRate=3\r\nPenWidth=2\r\nSloped=1\r\n"
        "delimiter=4\r\nUseSourceApp=0\r\n\r\n[source app]\r\napp=/usr/bin/x\r\n";
    write(before);
    ASSERT_TRUE(SaveMagnifierSettings(path(), {false, 8, QRect(10, 20, 200, 210)}));
    const QByteArray after = read();
    EXPECT_TRUE(after.startsWith(before)) << after.toStdString();
    EXPECT_EQ(after.mid(before.size()),
              "[magnifier]\r\nShown=0\r\nFactor=8\r\nLeft=10\r\nTop=20\r\n"
              "Width=200\r\nHeight=210\r\n");
    ASSERT_TRUE(SaveMagnifierSettings(path(), {true, 2, QRect(11, 20, 200, 210)}));
    EXPECT_EQ(read(), before + "[magnifier]\r\nShown=1\r\nFactor=2\r\nLeft=11\r\nTop=20\r\n"
                               "Width=200\r\nHeight=210\r\n");
}

TEST_F(MagnifierSection, DamagedEntriesGiveDefaults) {
    write("[magnifier]\nShown=yes\nFactor=3\nLeft=10\nTop=x\nWidth=200\nHeight=200\n");
    EXPECT_EQ(LoadMagnifierSettings(path()), MagnifierSettings{});
    write("[magnifier]\nShown=1\nFactor=16\nLeft=10\nTop=10\nWidth=-5\nHeight=99999999999\n");
    EXPECT_EQ(LoadMagnifierSettings(path()), (MagnifierSettings{true, 16, QRect()}));
    // A folder where the file should be: nothing is written, and false says so.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_FALSE(SaveMagnifierSettings(path(), {true, 4, QRect()}));
}

} // namespace
