// The options dialog as the main window shows it: at start-up and from the menus, and the five
// values it applies taking effect in the main window at once.
#include "dialogs/frmOPT.h"
#include "display/PictureBox.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Fixture on Form1Fixture whose helpers reach the options dialog only through the main window's
// Edit menu and feed pictures in through the fake file dialog, so each test checks what the main
// window does with the dialog's answer.
class OptionsInMainWindow : public Form1Fixture {
protected:
    // Shows the options dialog from the Edit menu and runs `act` on it.
    void options(std::function<void(frmOPT*)> act) {
        // shown catches a menu action that opens no dialog: the callback would then never run, and
        // every expectation inside it would pass without being checked.
        bool shown = false;
        // The handler is registered before the menu is triggered, so it is in place when the modal
        // dialog appears.
        whenModal<frmOPT>([&](frmOPT* d) {
            shown = true;
            act(d);
        });
        ui(form).mnuDOPT->trigger();
        EXPECT_TRUE(shown);
    }

    QString writeImage(QSize size) {
        // The picture always goes to the same path under the fixture's xdg root, so a later call
        // replaces the file the form has open.
        const QString path = xdg.root() + "/picture.bmp";
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    void openImage(QSize size) {
        // The path is queued as the fake file dialog's next answer for the Open menu; ImageSource
        // 1 is asserted so that later size checks rest on a picture that was really loaded.
        fake.fileDialogs.answers.push_back(writeImage(size));
        ui(form).mnuOpen->trigger();
        ASSERT_EQ(settings.ImageSource, 1);
    }
};

// The form is built here, not through start(), so that a handler is in place before Form_Load
// shows the options dialog at start-up.
TEST_F(OptionsInMainWindow, StartUpModeFirstThenChangeMode) {
    form = std::make_unique<Form1>(settings, fake.services);
    QString title;
    bool checkBoxEnabled = false;
    whenModal<frmOPT>([&](frmOPT* d) {
        title = ui(d).Label2->text();
        checkBoxEnabled = ui(d).chkSource->isEnabled();
        ui(d).cmdButton[kOk]->click();
    });
    ASSERT_TRUE(form->Form_Load());
    EXPECT_EQ(title, "If necessary, Change Option(s)");
    EXPECT_TRUE(checkBoxEnabled);

    // Shown again from the menu, the dialog has a shorter label and a disabled source checkbox,
    // unlike the start-up showing above.
    options([&](frmOPT* d) {
        title = ui(d).Label2->text();
        checkBoxEnabled = ui(d).chkSource->isEnabled();
        ui(d).cmdButton[kCancel]->click();
    });
    EXPECT_EQ(title, "Change Option(s)");
    EXPECT_FALSE(checkBoxEnabled);
}

// Every key in the settings file lies outside what the dialog accepts; the expectations give the
// value each control falls back to, such as MagRate 9 giving slider step 2, shown as "100 %".
TEST_F(OptionsInMainWindow, StartsOnASettingsFileWithEveryValueOutOfRange) {
    writeIni("[options]\ndelimiter=-1\nMagRate=9\nPenWidth=0\nSloped=3\nUseSourceApp=2\n"
             "[source app]\nnotwait=4\nnotwaitms=-5\n");
    form = std::make_unique<Form1>(settings, fake.services);
    bool shown = false;
    whenModal<frmOPT>([&](frmOPT* d) {
        shown = true;
        EXPECT_TRUE(ui(d).optPenWidth[0]->isChecked());
        EXPECT_TRUE(ui(d).optCursor[0]->isChecked());
        EXPECT_EQ(ui(d).hsbMagRate->value(), 2);
        EXPECT_EQ(ui(d).lblMagRate->text(), "100 %");
        EXPECT_EQ(ui(d).cobFormat->currentText(), "delimited by TAB");
        EXPECT_FALSE(ui(d).chkSource->isChecked());
        ui(d).cmdButton[kOk]->click();
    });
    ASSERT_TRUE(form->Form_Load());
    EXPECT_TRUE(shown);
}

// The picture starts at 100 x 80; one step up from step 2 gives step 3, "150 %", so after OK it is
// shown at 150 x 120.
TEST_F(OptionsInMainWindow, MagnificationThreeShowsThePictureAt150PercentAfterOk) {
    ASSERT_TRUE(start());
    const QByteArray before = ReadBytes(settings.IniPath);
    openImage(QSize(100, 80));
    ASSERT_EQ(ui(form).Picture2->size(), QSize(100, 80));

    QString shown;
    options([&](frmOPT* d) {
        ui(d).hsbMagRate->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        shown = ui(d).lblMagRate->text();
        ui(d).cmdButton[kOk]->click();
    });
    EXPECT_EQ(shown, "150 %");
    EXPECT_EQ(settings.MagStep, 3);
    EXPECT_EQ(ui(form).Picture2->size(), QSize(150, 120));
    EXPECT_EQ(settings.MagChanged, 0);
    EXPECT_EQ(ReadBytes(settings.IniPath), before); // written only by "&Save"

    // Moving the bar and cancelling reads the picture again at the magnification in force
    // (here the file has changed meanwhile, which shows that it was read again).
    writeImage(QSize(60, 40));
    // Here the file is 60 x 40; after moving the bar to its maximum and cancelling, the picture is
    // 90 x 60, which is 60 x 40 times 1.5, the magnification of step 3 still in force.
    options([&](frmOPT* d) {
        ui(d).hsbMagRate->triggerAction(QAbstractSlider::SliderToMaximum);
        ui(d).cmdButton[kCancel]->click();
    });
    EXPECT_EQ(settings.MagStep, 3);
    EXPECT_EQ(settings.MagChanged, 0);
    EXPECT_EQ(ui(form).Picture2->size(), QSize(90, 60));
}

TEST_F(OptionsInMainWindow, LineWidthReachesEveryLineShapeAndCancelKeepsIt) {
    ASSERT_TRUE(start());
    options([](frmOPT* d) {
        // optPenWidth index 2 stands for a width of 3.
        ui(d).optPenWidth[2]->click();
        ui(d).cmdButton[kOk]->click();
    });
    EXPECT_EQ(settings.LineWidth, 3);
    EXPECT_EQ(ui(form).Picture2->LineWidth(), 3); // one width for all five shapes

    options([](frmOPT* d) {
        ui(d).optPenWidth[0]->click();
        ui(d).cmdButton[kCancel]->click();
    });
    // Cancel leaves the width of 3 that the earlier OK set, although button 0 was clicked.
    EXPECT_EQ(ui(form).Picture2->LineWidth(), 3);
}

TEST_F(OptionsInMainWindow, CursorShapeTakesEffectWithItsPrompt) {
    ASSERT_TRUE(start());
    options([](frmOPT* d) {
        ui(d).optCursor[1]->click();
        ui(d).cmdButton[kOk]->click();
    });
    EXPECT_EQ(settings.CursorShape, 1);
    // Cursor shape 1 leaves MeasureState at -1 and shape 2 sets it to 0, and each sets its own
    // prompt as the window title.
    EXPECT_EQ(settings.MeasureState, -1);
    EXPECT_EQ(form->windowTitle(), "LQ クリックで傾きをロック");

    options([](frmOPT* d) {
        ui(d).optCursor[2]->click();
        ui(d).cmdButton[kOk]->click();
    });
    EXPECT_EQ(settings.CursorShape, 2);
    EXPECT_EQ(settings.MeasureState, 0);
    EXPECT_EQ(form->windowTitle(), "LQ 始点をクリック");
}

TEST_F(OptionsInMainWindow, FormatAndPathAreLockedOnceTheDataFileExists) {
    ASSERT_TRUE(start());
    // DataFileReady is set directly to act as an existing data file; the dialog then disables only
    // the format list and the path button.
    settings.DataFileReady = 1;
    options([](frmOPT* d) {
        EXPECT_FALSE(ui(d).cobFormat->isEnabled());
        EXPECT_FALSE(ui(d).cmdPath->isEnabled());
        EXPECT_TRUE(ui(d).optPenWidth[3]->isEnabled());
        EXPECT_TRUE(ui(d).optCursor[2]->isEnabled());
        EXPECT_TRUE(ui(d).hsbMagRate->isEnabled());
        ui(d).cmdButton[kCancel]->click();
    });
}

} // namespace
