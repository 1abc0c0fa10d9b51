// The options dialog on its own: what it shows in start-up and change mode, the lock once the
// data file exists, the sorted format list, the magnification bar, what "&Save", "&OK",
// "&Cancel" and the close box apply and write, and the preparation of the source application
// dialog.
#include "dialogs/DialogParts.h"
#include "dialogs/frmOPT.h"
#include "dialogs/frmSourceAPP.h"
#include "support/DialogFixture.h"
#include "support/Form1Fixture.h"
#include "support/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testing_support;

// Opens frmOPT on the fixture's shared settings and fake services, so each test reads its results
// straight from `settings`, the written settings file and the fake message box.
class OptionsDialog : public DialogFixture {
protected:
    // Each call makes a new dialog, and the assignment destroys the one opened before. Tests that
    // loop can therefore reopen the dialog without closing it. The wait for exposure gives the
    // dialog its shown geometry before clicks aimed at scroll bar parts or keys are sent.
    frmOPT* open() {
        dialog = std::make_unique<frmOPT>(settings, fake.services);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog.get();
    }

    // Settings as they were before the dialog, to compare with afterwards.
    struct Five {
        // The five settings that the OK and Save buttons apply. After changeAll they are 4, 1, 3,
        // 3 and, when the check box could be clicked, 1.
        int16_t LineWidth, CursorShape, MagStep, DataFormat, SourceAppEnabled;
        // The defaulted comparison covers all five members, so a change to any one of them fails
        // an EXPECT_EQ on the whole struct.
        bool operator==(const Five&) const = default;
    };
    // A snapshot taken before the dialog lets a test prove that nothing was applied by comparing
    // it with one taken afterwards.
    Five five() const {
        return {settings.LineWidth, settings.CursorShape, settings.MagStep, settings.DataFormat,
                settings.SourceAppEnabled};
    }

    // Changes every one of the five settings in the dialog, as a user would.
    void changeAll(frmOPT* d) {
        // Button index 3 is width 4: the width is the index plus one, as the width test below
        // expects.
        ui(d).optPenWidth[3]->click();
        ui(d).optCursor[1]->click();
        // The step from 2 to 3 holds only if the bar opens at 2. That is the magnification the
        // dialog shows when the settings were never read.
        ui(d).hsbMagRate->triggerAction(QAbstractSlider::SliderSingleStepAdd); // 2 -> 3
        // "delimited by COMMA" is stored as DataFormat 3, following the name-to-number pairs in
        // the format list test.
        ui(d).cobFormat->setCurrentIndex(ui(d).cobFormat->findText("delimited by COMMA"));
        // The check box is enabled only at start-up. After start-up the source setting keeps its
        // value, which is why the Save tests expect 0 for it.
        if (ui(d).chkSource->isEnabled()) {
            ui(d).chkSource->click();
        }
    }

    // Owns the dialog opened last; the fixture's destruction or the next open() destroys it.
    std::unique_ptr<frmOPT> dialog;
};

TEST_F(OptionsDialog, StartUpAndChangeModeTextsAndEnabledStates) {
    struct Case {
        const char* name;
        int16_t startupDone;
        int16_t sourceApp;
        int16_t dataFileReady;
        const char* title;
        bool checkBox;
        bool change;        // cmdSource
        bool sourceLabels;  // lblSourceApp, lblAccessKey
        bool formatAndPath; // fraFormat, cobFormat, fraPath, cmdPath, lblDATAPath
    };
    // The check box follows StartupDone alone, the source controls follow SourceAppEnabled alone,
    // and format and path lock once DataFileReady is 1.
    const Case cases[] = {
        {"start-up", 0, 0, 0, "If necessary, Change Option(s)", true, false, false, true},
        {"start-up with source app", 0, 1, 0, "If necessary, Change Option(s)", true, true, true,
         true},
        {"change", 1, 0, 0, "Change Option(s)", false, false, false, true},
        {"change with source app", 1, 1, 0, "Change Option(s)", false, true, true, true},
        {"change after the first save", 1, 0, 1, "Change Option(s)", false, false, false, false},
        {"change with source app after the first save", 1, 1, 1, "Change Option(s)", false, true,
         true, false},
    };
    // Each pass opens a fresh dialog and closes it with the Cancel button before the next one
    // opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.StartupDone = c.startupDone;
        settings.SourceAppEnabled = c.sourceApp;
        settings.DataFileReady = c.dataFileReady;
        frmOPT* d = open();
        EXPECT_EQ(d->windowTitle(), "Options");
        EXPECT_EQ(ui(d).Label2->text(), c.title);
        EXPECT_EQ(ui(d).chkSource->isEnabled(), c.checkBox);
        EXPECT_EQ(ui(d).chkSource->isChecked(), c.sourceApp == 1);
        EXPECT_EQ(ui(d).cmdSource->isEnabled(), c.change);
        EXPECT_EQ(ui(d).lblSourceApp->isEnabled(), c.sourceLabels);
        EXPECT_EQ(ui(d).lblAccessKey->isEnabled(), c.sourceLabels);
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui(d).fraFormat, ui(d).cobFormat, ui(d).fraPath,
                                             ui(d).cmdPath, ui(d).lblDATAPath}) {
            // The widget's object name tells which of the five failed.
            EXPECT_EQ(w->isEnabled(), c.formatAndPath) << w->objectName().toStdString();
        }
        // Line width, cursor shape and magnification can always be changed.
        for (QWidget* w : std::initializer_list<QWidget*>{ui(d).optPenWidth[0], ui(d).optCursor[1],
                                                          ui(d).hsbMagRate, ui(d).cmdButton[0]}) {
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        }
        ui(d).cmdButton[2]->click();
    }
}

// Only the start-up case is checked here: afterwards the check box is disabled and cannot be
// clicked.
TEST_F(OptionsDialog, TheCheckBoxEnablesTheSourceControlsOnlyAtStartUp) {
    settings.StartupDone = 0;
    frmOPT* d = open();
    ui(d).chkSource->click();
    EXPECT_TRUE(ui(d).cmdSource->isEnabled());
    EXPECT_TRUE(ui(d).lblSourceApp->isEnabled());
    EXPECT_TRUE(ui(d).lblAccessKey->isEnabled());
    ui(d).chkSource->click();
    EXPECT_FALSE(ui(d).cmdSource->isEnabled());
    EXPECT_FALSE(ui(d).lblSourceApp->isEnabled());
    EXPECT_FALSE(ui(d).lblAccessKey->isEnabled());
}

TEST_F(OptionsDialog, ShowsTheSettingsItOpensWith) {
    settings.LineWidth = 3;
    settings.CursorShape = 2;
    settings.MagStep = 3;
    settings.DataFormat = 4;
    settings.SourceAppEnabled = 1;
    settings.DefaultDataPath = "/srv/measurements";
    settings.SourceAppPath = "/opt/capture/grab";
    settings.AccessKeyNotation = "%pr";
    // Run before the dialog opens, because the labels checked below show derived texts rather than
    // the raw path and notation. For example, "/opt/capture/grab" is shown as "GRAB" and the
    // notation "%pr" as "<Alt>+PR".
    UpdateSourceAppInfo(settings);
    frmOPT* d = open();
    EXPECT_TRUE(ui(d).optPenWidth[2]->isChecked());
    EXPECT_EQ(ui(d).lineEXAM->LineWidth(), 3);
    EXPECT_TRUE(ui(d).optCursor[2]->isChecked());
    EXPECT_EQ(ui(d).hsbMagRate->value(), 3);
    // Each magnification step is 50 %. Step 3 shows 150 %, step 1 shows 50 % and step 4 shows 200
    // %, as the bar test traces.
    EXPECT_EQ(ui(d).lblMagRate->text(), "150 %");
    // DataFormat 4 is the one named "CSV format".
    EXPECT_EQ(ui(d).cobFormat->currentText(), "CSV format");
    EXPECT_EQ(ui(d).lblDATAPath->text(), "/srv/measurements");
    EXPECT_EQ(ui(d).lblSourceApp->text(), "App.: GRAB");
    EXPECT_EQ(ui(d).lblAccessKey->text(), "Access Key : <Alt>+PR");
    // Opening the dialog alone does not mark the magnification as changed.
    EXPECT_EQ(settings.MagChanged, 0);

    // Confirming without a change keeps every setting.
    const Five before = five();
    // With CursorShape 2, OK sets the measurement state to 0, following the cursor shape test.
    ui(d).cmdButton[1]->click();
    EXPECT_EQ(five(), before);
    EXPECT_EQ(settings.MeasureState, 0);
}

// Sorting without regard to case puts "Column format" before "CSV format". In plain byte order 'S'
// comes before 'o', which would reverse the two.
TEST_F(OptionsDialog, FormatListIsSortedWithoutRegardToCaseAndMatchedByText) {
    const char* order[] = {"Column format",      "CSV format",         "CSV with lengths",
                           "delimited by COMMA", "delimited by SPACE", "delimited by TAB"};
    // format[i] is the DataFormat stored when order[i] is chosen, so the list position and the
    // stored number differ.
    const int16_t format[] = {1, 4, 5, 3, 2, 0};
    // Each pass opens on the format the previous pass chose, so the opening selection at 478 is
    // checked for several formats, not only the first.
    for (int position = 0; position < 6; ++position) {
        SCOPED_TRACE(order[position]);
        frmOPT* d = open();
        ASSERT_EQ(ui(d).cobFormat->count(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(ui(d).cobFormat->itemText(i), order[i]);
        }
        // Opened on the format chosen before, found by its name.
        EXPECT_EQ(ui(d).cobFormat->currentText(), frmOPT::FormatNames[settings.DataFormat]);
        ui(d).cobFormat->setCurrentIndex(position);
        ui(d).cmdButton[1]->click();
        EXPECT_EQ(settings.DataFormat, format[position]);
    }
}

TEST_F(OptionsDialog, WidthButtonsRedrawTheExampleAtOnceAndApplyOnConfirmation) {
    frmOPT* d = open();
    // A real mouse click, so the change arrives as a user's click would.
    QTest::mouseClick(ui(d).optPenWidth[3], Qt::LeftButton);
    EXPECT_TRUE(ui(d).optPenWidth[3]->isChecked());
    EXPECT_EQ(ui(d).lineEXAM->LineWidth(), 4);
    // The example line redraws at once, but the setting waits for OK.
    EXPECT_EQ(settings.LineWidth, 1);
    ui(d).cmdButton[1]->click();
    EXPECT_EQ(settings.LineWidth, 4);
}

TEST_F(OptionsDialog, TheCursorShapeDecidesTheStateTheMeasurementStartsFrom) {
    const struct {
        int shape;
        int16_t measureState;
    } cases[] = {{0, 0}, {1, -1}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // Starting on another shape makes the click a real change of selection. The state of 7
        // shows that OK overwrites whatever was there.
        settings.CursorShape = int16_t((c.shape + 1) % 3); // start elsewhere
        settings.MeasureState = 7;
        frmOPT* d = open();
        // Set after opening, so only the radio click can clear it.
        settings.SlopeLocked = 1;
        ui(d).optCursor[c.shape]->click();
        // Choosing the free-angle cross unlocks its slope at once.
        EXPECT_EQ(settings.SlopeLocked, c.shape == 1 ? 0 : 1);
        ui(d).cmdButton[1]->click();
        EXPECT_EQ(settings.CursorShape, c.shape);
        EXPECT_EQ(settings.MeasureState, c.measureState);
    }
}

// The scroll bar's parts, in its own coordinates.
QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
    // Fills the option with the bar's own range, position, steps and direction. subControlRect
    // then returns the rectangles where the bar draws its arrows and thumb. Stale values would aim
    // the clicks at the wrong part.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

TEST_F(OptionsDialog, MagnificationIsTakenWhenTheBarSettlesNotWhileTheThumbIsDragged) {
    frmOPT* d = open();
    QScrollBar* bar = ui(d).hsbMagRate;
    ASSERT_EQ(bar->value(), 2);

    // An arrow click settles at once.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      scrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(ui(d).lblMagRate->text(), "150 %");
    EXPECT_EQ(settings.MagChanged, 1);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      scrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(ui(d).lblMagRate->text(), "100 %");
    // The comparison is with the magnification in force, step 2. Returning to it clears the flag.
    EXPECT_EQ(settings.MagChanged, 0); // back at the magnification in force

    // Dragging the thumb to the far end changes nothing until it is released.
    const QPoint grip = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, QPoint(bar->width() - 2, grip.y()));
    // The thumb has reached the maximum, 4, but neither the label nor the flag follows until the
    // release.
    EXPECT_EQ(bar->sliderPosition(), 4);
    EXPECT_EQ(ui(d).lblMagRate->text(), "100 %");
    EXPECT_EQ(settings.MagChanged, 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, grip.y()));
    EXPECT_EQ(ui(d).lblMagRate->text(), "200 %");
    EXPECT_EQ(settings.MagChanged, 1);

    // The arrow keys move it the way they point.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(ui(d).lblMagRate->text(), "150 %");
    QTest::keyClick(bar, Qt::Key_Left);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(ui(d).lblMagRate->text(), "50 %");
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Left);

    ui(d).cmdButton[1]->click();
    EXPECT_EQ(settings.MagStep, 1);
}

TEST_F(OptionsDialog, OkAppliesTheFiveForThisRunAndWritesNothing) {
    settings.StartupDone = 0;
    // The file is written before the dialog, so comparing it byte for byte afterwards proves that
    // OK wrote nothing.
    ASSERT_TRUE(WriteBytes(settings.IniPath, "[options]\nMagRate=2\n"));
    frmOPT* d = open();
    changeAll(d);
    ui(d).cmdButton[1]->click();
    // SourceAppEnabled becomes 1 because StartupDone 0 leaves the check box clickable. The
    // measurement state of -1 comes from cursor shape 1.
    EXPECT_EQ(five(), (Five{4, 1, 3, 3, 1}));
    EXPECT_EQ(settings.MeasureState, -1);
    EXPECT_EQ(settings.OptionsCancelled, 0);
    EXPECT_EQ(ini(), "[options]\nMagRate=2\n");
    EXPECT_FALSE(d->isVisible());
}

TEST_F(OptionsDialog, SaveWritesExactlyTheFiveOptionsEntries) {
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"no settings file", "",
         "[options]\nsloped= 1\nmagrate= 3\npenwidth= 4\nusesourceapp= 0\ndelimiter= 3\n"},
        // Other entries, "datapath" and section "source app" stay as they were; keys written
        // in another spelling keep it; new keys follow the section's last line.
        {"a file of another hand",
         "; mine\r\n[Options]\r\nMagRate=2\r\ndatapath=/srv/data\r\nColour=blue\r\n\r\n"
         "[source app]\r\napp=/opt/capture/grab\r\nkey=%pr\r\n",
         "; mine\r\n[Options]\r\nMagRate= 3\r\ndatapath=/srv/data\r\nColour=blue\r\n"
         "sloped= 1\r\npenwidth= 4\r\nusesourceapp= 0\r\ndelimiter= 3\r\n\r\n"
         "[source app]\r\napp=/opt/capture/grab\r\nkey=%pr\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed so that the first case truly starts without a file. LoadSettings then reads each
        // case's file before the dialog opens.
        QFile::remove(settings.IniPath);
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(WriteBytes(settings.IniPath, c.before));
        }
        LoadSettings(settings);
        settings.StartupDone = 1;
        frmOPT* d = open();
        changeAll(d); // the check box cannot be changed after start-up
        ui(d).cmdButton[0]->click();
        EXPECT_EQ(ini(), c.after);
        // SourceAppEnabled stays 0: after start-up changeAll cannot click the check box.
        EXPECT_EQ(five(), (Five{4, 1, 3, 3, 0}));
    }
}

TEST_F(OptionsDialog, SaveThatCannotWriteSaysSoAndStillAppliesForThisRun) {
    // A regular file stands where the folder should be, so the settings file cannot be created
    // under it.
    settings.IniPath = xdg.root() + "/not-a-folder/lq.ini";
    ASSERT_TRUE(WriteBytes(xdg.root() + "/not-a-folder", "a file where the folder should be"));
    frmOPT* d = open();
    changeAll(d);
    ui(d).cmdButton[0]->click();
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].text, "The options could not be saved to " + settings.IniPath +
                                               ".\n\nThey apply until Linealis ends.");
    EXPECT_EQ(five(), (Five{4, 1, 3, 3, 0}));
    // The dialog closes as after a successful save, and the cancel flag stays 0.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.OptionsCancelled, 0);
}

TEST_F(OptionsDialog, CancelAppliesNothingButTheImmediateEffectsStay) {
    settings.StartupDone = 0;
    settings.SlopeLocked = 1;
    settings.OptionsCancelled = 0;
    const Five before = five();
    frmOPT* d = open();
    changeAll(d);
    // These two take effect while the dialog is still open, so Cancel cannot undo them.
    EXPECT_EQ(settings.SlopeLocked, 0); // the free-angle cross was chosen
    EXPECT_EQ(settings.MagChanged, 1);  // the bar was moved
    ui(d).cmdButton[2]->click();
    EXPECT_EQ(five(), before);
    EXPECT_EQ(settings.OptionsCancelled, 1);
    EXPECT_EQ(settings.SlopeLocked, 0);
    EXPECT_EQ(settings.MagChanged, 1);
    // Neither the changes nor the cancellation write a settings file.
    EXPECT_FALSE(QFile::exists(settings.IniPath));
}

TEST_F(OptionsDialog, EnterIsOkEscIsCancelAndTheCloseBoxAppliesNothing) {
    // Enter.
    frmOPT* d = open();
    // Button 1 is width 2. Enter applies it, Esc discards width 3 after it, and the close box
    // discards width 4.
    ui(d).optPenWidth[1]->click();
    QTest::keyClick(d, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.LineWidth, 2);
    EXPECT_EQ(settings.OptionsCancelled, 0);

    // Esc.
    d = open();
    ui(d).optPenWidth[2]->click();
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.LineWidth, 2);
    EXPECT_EQ(settings.OptionsCancelled, 1);

    // The close box leaves the cancel flag as it was, whatever it was.
    for (int16_t flag : {int16_t(0), int16_t(1)}) {
        settings.OptionsCancelled = flag;
        d = open();
        ui(d).optPenWidth[3]->click();
        d->close();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(settings.LineWidth, 2);
        EXPECT_EQ(settings.OptionsCancelled, flag);
    }
    EXPECT_FALSE(QFile::exists(settings.IniPath));
}

TEST_F(OptionsDialog, ChangePreparesTheSourceApplicationDialogAndShowsWhatItLeft) {
    settings.SourceAppEnabled = 1;
    settings.SourceAppPath = "/opt/capture/grab";
    settings.AccessKeyNotation = "^pr";
    settings.NoWait = 1;
    settings.NoWaitDelay = 750;
    UpdateSourceAppInfo(settings);
    // The task id from the fake launcher is kept in the settings before the dialog opens.
    settings.SourceAppTaskId =
        fake.processes.Launch(settings.SourceAppPath, {}, nullptr); // running
    for (int16_t startupDone : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(startupDone);
        settings.StartupDone = startupDone;
        frmOPT* d = open();
        // A modifier clicked in an earlier, cancelled source application dialog.
        settings.AccessKeyModifier = 2;
        settings.AccessKeyLetters.clear();
        ui(d).lblAccessKey->setText("stale");
        // The handler answers the modal source application dialog with its third button, so
        // cmdSource->click() returns to the test.
        testing_support::whenModal<frmSourceAPP>(
            [](frmSourceAPP* source) { ui(source).Command1[2]->click(); });
        ui(d).cmdSource->click();
        // The letters come upper-cased from "^pr", the delay is passed as the text "750", and the
        // start-up flag is true only while StartupDone is 0.
        EXPECT_EQ(
            d->LastSourceSetup(),
            (SourceAppDialogSetup{2, startupDone == 0, "/opt/capture/grab", "PR", "750", true}));
        EXPECT_EQ(settings.AccessKeyLetters, "PR");
        // Afterwards the display texts follow the stored key again.
        EXPECT_EQ(settings.AccessKeyModifier, 1);
        EXPECT_EQ(ui(d).lblSourceApp->text(), "App.: GRAB");
        EXPECT_EQ(ui(d).lblAccessKey->text(), "Access Key : <Ctrl>+PR");
        ui(d).cmdButton[2]->click();
    }
}

// Settings that were never read at all (every number 0) open the dialog with values it can
// show; a settings file with every value out of range is the main window's test.
TEST_F(OptionsDialog, OpensOnSettingsNeverRead) {
    frmOPT* d = open();
    EXPECT_TRUE(ui(d).optPenWidth[0]->isChecked());
    EXPECT_EQ(ui(d).lblMagRate->text(), "100 %");
    ui(d).cmdButton[1]->click();
    // With all numbers at 0, OK stores width 1 and magnification step 2; the other three stay 0.
    EXPECT_EQ(five(), (Five{1, 0, 2, 0, 0}));
}

TEST_F(OptionsDialog, CentredOnTheScreenAtAboutItsDesignSize) {
    fake.system.screen = QRect(100, 50, 1600, 900);
    frmOPT* d = open();
    // The screen centre is at 100 + 1600 / 2 = 900 across and 50 + 900 / 2 = 500 down, and the
    // dialog's middle sits there.
    EXPECT_EQ(d->x(), 100 + 800 - d->width() / 2);
    EXPECT_EQ(d->y(), 50 + 450 - d->height() / 2);
    // 6315 x 6630 twips are 421 x 442 pixels at 96 dpi; the texts of this desktop's font may
    // need a little more.
    EXPECT_GE(d->width(), 421);
    EXPECT_GE(d->height(), 442);
    // At most a quarter larger than the design size: 526 x 552 pixels.
    EXPECT_LE(d->width(), 421 * 5 / 4);
    EXPECT_LE(d->height(), 442 * 5 / 4);
}

} // namespace
