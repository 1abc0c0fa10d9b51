// The main window shell: start-up, menu tree and states, placement, pop-up menu, closing.
#include "base/Version.h"
#include "dialogs/frmOPT.h"
#include "dialogs/frmSourceAPP.h"
#include "display/PictureBox.h"
#include "mainwindow/Form1.h"
#include "settings/SettingsModule.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/ScopedEnv.h"
#include "support/WindowControls.h"

#include <QScrollArea>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testing_support;

// Adds nothing to Form1Fixture. Each test below uses its form, settings, fake services and helpers
// such as start(), ui() and writeIni() under this suite name.
class Form1Shell : public Form1Fixture {};

// The expected state of one menu action, which is looked up by its object name. An empty shortcut
// stands for no shortcut, because it parses to an empty QKeySequence. The enabled flag is checked
// only when visible is true.
struct ItemState {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
    bool visible;
};

// Every item of the menu tree after a start-up without the source application.
const ItemState kItemsAfterStartup[] = {
    {"mnuOpen", "&Road image file", "Ctrl+O", true, true},
    {"Reroad", "Reroad image", "Ctrl+R", false, true},
    {"Topen", "&Save data", "Ctrl+S", false, true},
    {"mnuSnP", "Save and paste from ...", "Ctrl+N", false, false},
    {"End", "Exit", "", true, true},
    {"Undo", "&Undo (delete a line of data)", "Ctrl+Z", false, true},
    {"mnuRedoraw", "Redraw image", "Ctrl+E", true, true},
    {"paste", "&Paste Image", "Ctrl+V", true, true},
    {"mnuFromSA", "Paste image from Source &APP.", "Ctrl+A", true, false},
    {"mnuNOTEPAD", "Edit &data file", "Ctrl+D", false, true},
    {"mnuDOPT", "&Options", "", true, true},
    {"mnuRsource", "From source app.", "", true, false},
    {"rsave", "Save data", "", false, true},
    {"mnurSnP", "Save data and paste from ...", "", false, false},
    {"Rpaste", "Paste image", "", true, true},
    {"rreroad", "Reroad image", "", false, true},
    {"Ropen", "Road image", "", true, true},
    {"mnuRreset", "Redraw image", "", true, true},
    {"mnuRoption", "Option", "", true, true},
    {"mnuHelp", "Help", "", true, true},
    {"mnuInfo", "Infomation of image", "", false, true},
    {"mnuaboutLQ", "&About Linealis", "", true, true},
    {"mnuDist", "Dist.", "", true, true},
    {"mnudX", "dX", "", true, true},
    {"mnudY", "dY", "", true, true},
};

// Collects the object names of the actions in their menu order. Separators are QActions too, so
// they appear by name, and a list comparison checks both the order and where each separator sits.
QStringList names(const QList<QAction*>& actions) {
    QStringList result;
    for (const QAction* action : actions) {
        result << action->objectName();
    }
    return result;
}

// Walks the whole table after a plain start-up. SCOPED_TRACE names the item in any failure, and
// the ASSERT on a missing action stops the test at the first item not found.
TEST_F(Form1Shell, MenuTreeHasEveryItemWithItsCaptionShortcutAndState) {
    ASSERT_TRUE(start());
    for (const ItemState& expected : kItemsAfterStartup) {
        SCOPED_TRACE(expected.name);
        auto* action = form->findChild<QAction*>(QString::fromLatin1(expected.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(expected.caption));
        // Both sides go through QKeySequence, so a text such as "Ctrl+O" is compared as a key
        // combination, and "" matches an action that has no shortcut.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(expected.shortcut)));
        EXPECT_EQ(action->isVisible(), expected.visible);
        if (expected.visible) { // the toolkit reports every hidden item as disabled
            EXPECT_EQ(action->isEnabled(), expected.enabled);
        }
    }
    // The comment strip's save button starts disabled, alongside the disabled data commands in the
    // table.
    EXPECT_FALSE(ui(form).Command1->isEnabled());
}

// The bar holds three menus, then five plain actions: the three result items, then length, then
// angle. Exactly eight entries are expected.
TEST_F(Form1Shell, MenusHoldTheirItemsInOrderAndResultsStandRightOfAbout) {
    ASSERT_TRUE(start());
    const QList<QAction*> top = form->menuBar()->actions();
    // Asserting the count first keeps the indices up to 7 below within the list.
    ASSERT_EQ(top.size(), 8);
    EXPECT_EQ(top[0]->menu(), ui(form).File);
    EXPECT_EQ(top[1]->menu(), ui(form).Edit);
    EXPECT_EQ(top[2]->menu(), ui(form).about);
    EXPECT_EQ(top[3], ui(form).mnuDist);
    EXPECT_EQ(top[4], ui(form).mnudX);
    EXPECT_EQ(top[5], ui(form).mnudY);
    EXPECT_EQ(top[6]->objectName(), "mnuLength"); // the length in a scale, right of dY
    EXPECT_EQ(top[7]->objectName(), "mnuAngle");  // the angle of the segment, right of it
    EXPECT_EQ(ui(form).File->title(), "&File");
    EXPECT_EQ(ui(form).Edit->title(), "&Edit");
    EXPECT_EQ(ui(form).about->title(), "&About");

    // Each list is compared whole, so an added, missing or reordered item or separator fails the
    // test.
    EXPECT_EQ(names(ui(form).File->actions()),
              QStringList({"mnuOpen", "Reroad", "Topen", "mnuSnP", "bar", "End", "barExport",
                           "mnuExport"}));
    EXPECT_EQ(names(ui(form).Edit->actions()),
              QStringList({"Undo", "mnuRedoraw", "paste", "mnuFromSA", "bar7", "mnuNOTEPAD",
                           "mnuDOPT", "barMagnifier", "mnuMagnifier", "barScale", "mnuScale",
                           "mnuClearScale", "mnuResolutionScale", "barCapture", "mnuCapture",
                           "barMarks", "mnuMarks", "barCopyResult", "mnuCopyResult"}));
    EXPECT_EQ(
        names(ui(form).RightClick->actions()),
        QStringList({"mnuRsource",     "rsave",         "mnurSnP",        "Rpaste",
                     "rreroad",        "Ropen",         "bar5",           "mnuRreset",
                     "bar6",           "mnuRoption",    "barRMagnifier",  "mnuRMagnifier",
                     "barRScale",      "mnuRScale",     "mnuRClearScale", "mnuRResolutionScale",
                     "barRCapture",    "mnuRCapture",   "barRMarks",      "mnuRMarks",
                     "barRCopyResult", "mnuRCopyResult"}));
    EXPECT_EQ(names(ui(form).about->actions()),
              QStringList({"mnuHelp", "bar4", "mnuInfo", "bar3", "mnuaboutLQ"}));
    // findChild searches the whole form, so these separators are found whichever menu holds them.
    for (const char* separator : {"bar", "bar7", "bar5", "bar6", "bar4", "bar3"}) {
        EXPECT_TRUE(form->findChild<QAction*>(separator)->isSeparator()) << separator;
    }
    // The pop-up menu is never part of the menu bar.
    EXPECT_EQ(ui(form).RightClick->title(), "Right");
    // A QMenu can only enter a menu bar through its menuAction, so checking for that action shows
    // the pop-up is not attached to the bar.
    EXPECT_FALSE(form->menuBar()->actions().contains(ui(form).RightClick->menuAction()));
}

TEST_F(Form1Shell, CommentStripHasItsCaptions) {
    ASSERT_TRUE(start());
    EXPECT_EQ(ui(form).Label2->text(), "Comment:");
    EXPECT_EQ(ui(form).Command1->text(), "&save");
    EXPECT_EQ(ui(form).chkAI->text(), "&Auto Increment");
    EXPECT_TRUE(ui(form).Text1->text().isEmpty());
    // The data-file comment field starts as ten spaces, even though the text box itself is empty.
    EXPECT_EQ(Form1TestAccess::DataFile(*form).CommentField, QString(10, ' '));
    // Nothing of the strip overlaps the next control.
    EXPECT_LE(ui(form).Label2->geometry().right(), ui(form).Text1->geometry().left());
    EXPECT_LE(ui(form).Text1->geometry().right(), ui(form).Command1->geometry().left());
    EXPECT_LE(ui(form).Command1->geometry().right(), ui(form).chkAI->geometry().left());
    EXPECT_LE(ui(form).chkAI->geometry().bottom(), ui(form).PictureHost->geometry().top());
}

// Maps each ini entry to its setting: notwaitms gives Timer1's interval, MagRate gives MagStep,
// PenWidth gives LineWidth, Sloped gives CursorShape, delimiter gives DataFormat and app gives
// SourceAppName. The flags set beforehand are nonzero, so the zeros expected afterwards prove that
// start-up clears them.
TEST_F(Form1Shell, StartupReadsSettingsAndSetsTimersAndSharedState) {
    writeIni("[source app]\napp=/opt/capture/grab\nkey=%p\nnotwait=1\nnotwaitms=700\n"
             "[options]\nMagRate=3\nPenWidth=2\nSloped=2\ndelimiter=4\nUseSourceApp=0\n");
    settings.ImageSource = 2;
    settings.SlopeLocked = 1;
    settings.DataFileReady = 1;
    // timDC takes the system double-click time, here 321 ms, and is left stopped, like Timer1.
    fake.system.doubleClickTime = 321;
    ASSERT_TRUE(start());
    EXPECT_EQ(ui(form).Timer1->interval(), 700);
    EXPECT_FALSE(ui(form).Timer1->isActive());
    EXPECT_EQ(ui(form).timDC->interval(), 321);
    EXPECT_FALSE(ui(form).timDC->isActive());
    EXPECT_EQ(settings.MagStep, 3);
    EXPECT_EQ(settings.LineWidth, 2);
    EXPECT_EQ(settings.CursorShape, 2);
    EXPECT_EQ(settings.DataFormat, 4);
    // Only the file name of the app path is kept: "/opt/capture/grab" gives "grab".
    EXPECT_EQ(settings.SourceAppName, "grab");
    // The key entry "%p" is shown as "<Alt>+P".
    EXPECT_EQ(settings.AccessKeyText, "<Alt>+P");
    EXPECT_EQ(QString::fromLatin1(kVersionText), "ver.2.13b");
    EXPECT_EQ(settings.StartupDone, 1);
    EXPECT_EQ(settings.ImageSource, 0);
    EXPECT_EQ(settings.SlopeLocked, 0);
    EXPECT_EQ(settings.DataFileReady, 0);
    EXPECT_EQ(settings.OptionsCancelled, 0);
    // UseSourceApp=0, so nothing is launched even though an app path is configured.
    EXPECT_TRUE(fake.processes.launched.isEmpty());
}

// Each pass rewrites the ini file and starts again. Both values, including the int16_t maximum,
// must come through unchanged, into the setting and into Timer1's interval.
TEST_F(Form1Shell, DelaysWrittenByHandAreKeptUpTo32767) {
    for (int16_t delay : {int16_t(10000), int16_t(32767)}) {
        SCOPED_TRACE(delay);
        writeIni("[options]\nUseSourceApp=1\n[source app]\napp=/opt/capture/grab\nkey=%p\n"
                 "notwait=1\nnotwaitms=" +
                 QByteArray::number(delay) + "\n");
        ASSERT_TRUE(start());
        EXPECT_EQ(settings.NoWaitDelay, delay);
        EXPECT_EQ(ui(form).Timer1->interval(), delay);

        // The source application dialog shows it, and "&OK" keeps it.
        QString shown;
        // Each whenModal is armed before the action that opens its dialog. The outer one is armed
        // before mnuDOPT is triggered. The inner one is armed inside the outer handler, before
        // cmdSource is clicked.
        whenModal<frmOPT>([&shown](frmOPT* d) {
            whenModal<frmSourceAPP>([&shown](frmSourceAPP* source) {
                // The text is read while the source application dialog is open, before "&OK"
                // closes it.
                shown = ui(source).txtWait->text();
                ui(source).Command1[kOk]->click();
            });
            ui(d).cmdSource->click();
            ui(d).cmdButton[kOk]->click();
        });
        ui(form).mnuDOPT->trigger();
        EXPECT_EQ(shown, QString::number(delay));
        // Going through the dialog's text field and confirming it leaves the stored delay as it
        // was, even at 32767.
        EXPECT_EQ(settings.NoWaitDelay, delay);
    }
}

// Sloped values 0 and 2 give the same caption, and value 1 gives its own. Each case starts a new
// form from a rewritten ini file.
TEST_F(Form1Shell, CaptionPromptsForTheFirstClickByCursorShape) {
    const struct {
        QByteArray sloped;
        QString caption;
    } cases[] = {
        {"0", "LQ 始点をクリック"}, {"1", "LQ クリックで傾きを固定"}, {"2", "LQ 始点をクリック"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sloped.toStdString());
        writeIni("[options]\nSloped=" + c.sloped + "\n");
        ASSERT_TRUE(start());
        EXPECT_EQ(form->windowTitle(), c.caption);
    }
}

// start() takes the button that answers the start-up options dialog. With shape 1 the measurement
// starts at -1, and with shape 0 it starts at 0, whether "&OK" or "&Save" answered.
TEST_F(Form1Shell, ConfirmingTheStartupDialogSetsTheMeasureStateForTheShape) {
    writeIni("[options]\nSloped=1\n");
    ASSERT_TRUE(start(kOk));
    EXPECT_EQ(settings.MeasureState, -1);
    writeIni("[options]\nSloped=0\n");
    ASSERT_TRUE(start(kSave));
    EXPECT_EQ(settings.MeasureState, 0);
}

// start() returns false on "&Cancel". StartupDone is still set, but UseSourceApp=1 launches
// nothing, no message appears and the window is never shown.
TEST_F(Form1Shell, CancelAtStartupEndsBeforeTheWindowShowsOrAnythingLaunches) {
    writeIni("[options]\nUseSourceApp=1\n[source app]\napp=/opt/capture/grab\n");
    EXPECT_FALSE(start(kCancel));
    EXPECT_EQ(settings.OptionsCancelled, 1);
    EXPECT_EQ(settings.StartupDone, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(fake.processes.launched.isEmpty());
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_F(Form1Shell, EnterAtStartupPressesTheFocusedButtonOfTheOptions) {
    // The user tabs to a button of the start-up options and presses Enter: that button is
    // pressed, not "&OK".
    const QByteArray before = "[options]\nMagRate=3\n";
    // Builds the form and calls Form_Load directly, so the start-up dialog is answered only by the
    // key press armed here. It also records whether the chosen button really held the focus, and
    // returns Form_Load's result.
    const auto enterOn = [this](int button) {
        bool focused = false;
        whenModal<frmOPT>([button, &focused](frmOPT* d) {
            ui(d).optPenWidth[2]->click(); // a choice "&Save" writes and "&Cancel" drops
            d->activateWindow();
            // The dialog must be the active window before setFocus can give its button the
            // keyboard focus.
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            ui(d).cmdButton[button]->setFocus(Qt::TabFocusReason);
            focused = QApplication::focusWidget() == ui(d).cmdButton[button];
            // Return goes to whatever widget has the focus. The test passes only if that widget is
            // the button chosen above.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        form = std::make_unique<Form1>(settings, fake.services);
        const bool started = form->Form_Load();
        EXPECT_TRUE(focused);
        return started;
    };

    // "&Cancel": the program ends and lq.ini is untouched.
    writeIni(before);
    EXPECT_FALSE(enterOn(kCancel));
    EXPECT_EQ(settings.OptionsCancelled, 1);
    // After "&Cancel", lq.ini is byte for byte what was written before.
    EXPECT_EQ(ReadBytes(settings.IniPath), before);

    // "&Save": the program starts and the five entries are written.
    settings = SettingsModule{};
    settings.IniPath = xdg.iniPath();
    EXPECT_TRUE(enterOn(kSave));
    EXPECT_EQ(settings.OptionsCancelled, 0);
    EXPECT_EQ(settings.LineWidth, 3);
    // Five keys are written, each value after "= ". MagRate keeps the 3 read from the file, and
    // penwidth is 3 from the third pen-width choice, matching LineWidth above.
    EXPECT_EQ(ReadBytes(settings.IniPath), "[options]\nMagRate= 3\nsloped= 0\npenwidth= 3\n"
                                           "usesourceapp= 0\ndelimiter= 0\n");
}

// With UseSourceApp=1, the image-file and paste items are hidden and the capture and
// save-and-paste items are shown.
TEST_F(Form1Shell, SourceApplicationModeSwapsFileCommandsForCaptureAndLaunches) {
    writeIni("[options]\nUseSourceApp=1\n[source app]\napp=/opt/my tools/grab shot\n");
    ASSERT_TRUE(start());
    for (QAction* hidden : {ui(form).paste, ui(form).Rpaste, ui(form).Reroad, ui(form).rreroad,
                            ui(form).Ropen, ui(form).mnuOpen}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    for (QAction* shown :
         {ui(form).mnuRsource, ui(form).mnuFromSA, ui(form).mnuSnP, ui(form).mnurSnP}) {
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    }
    // The capture commands work at once; the save-and-paste commands wait for a result.
    EXPECT_TRUE(ui(form).mnuRsource->isEnabled());
    EXPECT_TRUE(ui(form).mnuFromSA->isEnabled());
    EXPECT_FALSE(ui(form).mnuSnP->isEnabled());
    EXPECT_FALSE(ui(form).mnurSnP->isEnabled());
    ASSERT_EQ(fake.processes.launched.size(), 1);
    // A path containing spaces is launched whole as the program, not split into a program and
    // arguments.
    EXPECT_EQ(fake.processes.launched[0].program, "/opt/my tools/grab shot");
    EXPECT_TRUE(fake.processes.launched[0].arguments.isEmpty());
    // A nonzero task id records the launched application. The closing test below uses it to find
    // its window.
    EXPECT_NE(settings.SourceAppTaskId, 0);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Without an "app" entry the launch still runs and fails. The setup is that of the existing
// comment.
TEST_F(Form1Shell, SourceApplicationThatCannotStartIsReportedOnceAndTheProgramGoesOn) {
    writeIni("[options]\nUseSourceApp=1\n"); // no "app" entry: the path reads "lq.ini"
    fake.processes.failLaunch = true;
    ASSERT_TRUE(start());
    // After the failed launch the task id stays 0, there is one message naming the path and titled
    // "Linealis", and source application mode stays on.
    EXPECT_EQ(settings.SourceAppTaskId, 0);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.contains("lq.ini"));
    EXPECT_EQ(fake.messages.shown[0].title, "Linealis");
    EXPECT_TRUE(ui(form).mnuFromSA->isVisible());
}

// Placement uses the frame, including decorations. After a later resize the window is placed
// against the screen's top-right corner again.
TEST_F(Form1Shell, WindowSitsAtTheTopRightOfTheScreenAfterEveryResize) {
    ASSERT_TRUE(start());
    EXPECT_EQ(form->frameGeometry().right(), screen().right());
    EXPECT_EQ(form->frameGeometry().top(), screen().top());
    form->resize(300, 200);
    EXPECT_EQ(form->frameGeometry().right(), screen().right());
    EXPECT_EQ(form->frameGeometry().top(), screen().top());
}

// Against a 500x300 screen the frame is first cut down to the screen size. QRect's right() is
// inclusive, so it reads 0 + 500 - 1 = 499.
TEST_F(Form1Shell, WindowLargerThanTheScreenShrinksToItFirst) {
    fake.system.screen = QRect(0, 0, 500, 300);
    ASSERT_TRUE(start());
    EXPECT_EQ(form->frameGeometry().width(), 500);
    EXPECT_EQ(form->frameGeometry().height(), 300);
    EXPECT_EQ(form->frameGeometry().right(), 499);
    EXPECT_EQ(form->frameGeometry().top(), 0);
}

// Form_Resize is called directly while the window is minimised, and the position is left alone.
// Returning to the normal state runs the placement again.
TEST_F(Form1Shell, MinimisingDoesNotMoveTheWindowAndRestoringPlacesItAgain) {
    ASSERT_TRUE(start());
    form->move(10, 20);
    form->setWindowState(Qt::WindowMinimized);
    Form1TestAccess::Form_Resize(*form);
    EXPECT_EQ(form->pos(), QPoint(10, 20));
    form->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form->frameGeometry().right(), screen().right());
    EXPECT_EQ(form->frameGeometry().top(), screen().top());
}

// In source application mode with a capture shown (ImageSource 2), resizing neither moves the
// window nor follows the picture's size.
TEST_F(Form1Shell, ACaptureShownInSourceApplicationModeKeepsTheWindowWhereItIs) {
    ASSERT_TRUE(start());
    settings.SourceAppEnabled = 1;
    settings.ImageSource = 2;
    form->move(10, 20);
    Form1TestAccess::Form_Resize(*form);
    EXPECT_EQ(form->pos(), QPoint(10, 20));
    const QSize before = form->size();
    ui(form).Picture2->resize(100, 80); // the picture's size change does not reach the window
    EXPECT_EQ(form->size(), before);
    EXPECT_EQ(form->pos(), QPoint(10, 20));

    // With a file image (ImageSource 1), Form_Resize places the window at the right edge again.
    settings.ImageSource = 1; // a file image: the window follows again
    Form1TestAccess::Form_Resize(*form);
    EXPECT_EQ(form->frameGeometry().right(), screen().right());
}

// Worked numbers: a 200x100 box gives max(6220/15 = 415, 200 + 14) = 415 wide and 100 + 81 = 181
// high. A 700x500 box gives 700 + 14 = 714 wide and 500 + 81 = 581 high.
TEST_F(Form1Shell, WindowFollowsThePictureBoxSize) {
    ASSERT_TRUE(start());
    // 15 twips per pixel: at least 6220 twips wide, else box + 210; box height + 1212. A
    // comment strip wider than designed (this platform's fonts) widens the narrowest window.
    const int strip = ui(form).chkAI->geometry().right() + 1 + ui(form).PictureHost->x();
    ui(form).Picture2->resize(200, 100);
    // The frame width minus the client width converts the strip's client-area width into a frame
    // width for the comparison.
    const int frame = form->frameGeometry().width() - form->width();
    EXPECT_EQ(form->frameGeometry().width(), std::max(415, strip + frame));
    EXPECT_EQ(form->frameGeometry().height(), 181);
    ui(form).Picture2->resize(700, 500);
    EXPECT_EQ(form->frameGeometry().width(), 714);
    EXPECT_EQ(form->frameGeometry().height(), 581);
    EXPECT_EQ(form->frameGeometry().right(), screen().right());
}

// A tiling window manager that keeps a size of its own and answers a resize with nothing
// (XWayland under wlroots compositors): a while after the fit the window takes the size it
// really has and lays the picture out in it, instead of painting a size the screen does not
// show. Where the window system gives the size asked for, nothing changes.
TEST_F(Form1Shell, TheWindowTakesTheSizeAWindowManagerKeptWithoutAnswering) {
    // First phase: the desktop gives the size asked for, and after the wait the fitted size is
    // unchanged.
    ASSERT_TRUE(start());
    ui(form).Picture2->resize(200, 100);
    const QSize fitted = form->size();
    // Waits 1.2 s of real time, long enough here for the delayed size check to run.
    QTest::qWait(1200);
    EXPECT_EQ(form->size(), fitted);

    // shownSize makes the fake desktop report a size of its own instead of the one asked for.
    fake.desktop.shownSize = QSize(1000, 700);
    ui(form).Picture2->resize(300, 150);
    EXPECT_NE(form->size(), QSize(1000, 700));
    QTest::qWait(1200);
    EXPECT_EQ(form->size(), QSize(1000, 700));
    // After taking the reported size, the picture host and the picture keep the picture's 300x150
    // size rather than stretching to the window.
    EXPECT_EQ(ui(form).PictureHost->size(), QSize(300, 150));
    EXPECT_EQ(ui(form).Picture2->size(), QSize(300, 150));
}

// The pop-up's paste item is enabled if either format is present. The Edit menu's paste item is
// enabled only for the bitmap format: case (false, true) gives true for the pop-up and false for
// the Edit menu.
TEST_F(Form1Shell, PopupPasteFollowsEitherBitmapFormatButTheEditMenuOnlyTheBitmap) {
    ASSERT_TRUE(start());
    const struct {
        bool bitmap;
        bool dib;
        bool popupEnabled;
        bool editEnabled;
    } cases[] = {{false, false, false, false},
                 {true, false, true, true},
                 {false, true, true, false},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bitmap << c.dib);
        fake.clipboard.bitmap = c.bitmap;
        fake.clipboard.dib = c.dib;
        // Starts at the opposite of the expected value, so a pop-up that never opens fails the
        // check.
        bool popupEnabled = !c.popupEnabled;
        whilePopupOpen([&](QMenu* menu) {
            EXPECT_EQ(menu, ui(form).RightClick);
            popupEnabled = ui(form).Rpaste->isEnabled();
        });
        // Button 2 released over the picture opens the pop-up. The handler reads Rpaste while the
        // pop-up is open.
        Form1TestAccess::Picture2_MouseUp(*form, 2, 0, 150, 150);
        EXPECT_EQ(popupEnabled, c.popupEnabled);
        // Edit_Click refreshes the Edit menu's paste item from the clipboard.
        Form1TestAccess::Edit_Click(*form);
        EXPECT_EQ(ui(form).paste->isEnabled(), c.editEnabled);
    }
}

// A Wayland desktop offers its clipboard only to the program with the focus: under Wayland
// the paste item follows the clipboard again when the window gets the focus back (Ctrl+V
// follows the item), under X11 only when the menu opens.
TEST_F(Form1Shell, UnderWaylandThePasteItemFollowsTheClipboardWhenTheWindowIsActivated) {
    // Each pass sets XDG_SESSION_TYPE and starts a new form, so the session type is read again.
    for (const char* session : {"wayland", "x11"}) {
        SCOPED_TRACE(session);
        ScopedEnv type("XDG_SESSION_TYPE", QByteArray(session));
        form.reset();
        ASSERT_TRUE(start());
        fake.clipboard.bitmap = false;
        Form1TestAccess::Edit_Click(*form);
        // The clipboard starts without a bitmap, so the item starts disabled. The image is then
        // put on the clipboard without opening any menu.
        ASSERT_FALSE(ui(form).paste->isEnabled());
        fake.clipboard.Put(QImage(QSize(20, 10), QImage::Format_RGB32));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The event is also sent directly, so the check does not hang on the window system
        // delivering one.
        QEvent activated(QEvent::ActivationChange);
        QApplication::sendEvent(form.get(), &activated);
        EXPECT_EQ(ui(form).paste->isEnabled(), QByteArray(session) == "wayland");
    }
}

// Sloped=1 makes the shape-1 state of -1 the expected reset value.
TEST_F(Form1Shell, EveryPopupResetsTheMeasurementEvenWhenDismissed) {
    writeIni("[options]\nSloped=1\n");
    ASSERT_TRUE(start());
    settings.MeasureState = 1;
    settings.SlopeLocked = 1;
    // The handler does nothing, so the pop-up closes without running an item, and the reset must
    // still happen.
    whilePopupOpen([](QMenu*) {});
    Form1TestAccess::Picture2_MouseUp(*form, 4, 0, 0, 0); // the middle button opens it too
    EXPECT_EQ(settings.MeasureState, -1);
    EXPECT_EQ(settings.SlopeLocked, 0);
    EXPECT_EQ(form->windowTitle(), "LQ クリックで傾きをロック");

    // A left release opens nothing and resets nothing.
    settings.MeasureState = 1;
    // Button 1 is the left button. Its release leaves MeasureState at 1.
    Form1TestAccess::Picture2_MouseUp(*form, 1, 0, 0, 0);
    EXPECT_EQ(settings.MeasureState, 1);
}

// A real right click through QTest, not a direct handler call, opens the pop-up at the clicked
// point mapped to screen coordinates.
TEST_F(Form1Shell, RightReleaseOverThePictureOpensThePopupThere) {
    ASSERT_TRUE(start());
    settings.MeasureState = 2;
    QPoint opened;
    whilePopupOpen([&](QMenu* menu) { opened = menu->pos(); });
    QTest::mouseClick(ui(form).Picture2, Qt::RightButton, {}, QPoint(40, 30));
    EXPECT_EQ(opened, ui(form).Picture2->mapToGlobal(QPoint(40, 30)));
    EXPECT_EQ(settings.MeasureState, 0);
    EXPECT_EQ(form->windowTitle(), "LQ 始点をクリック");
}

// Both the Edit menu's item and the pop-up's option item reset the measurement. The new state and
// caption follow CursorShape even when the dialog is cancelled.
TEST_F(Form1Shell, OptionsCommandResetsShowsTheDialogAndPromptsForTheNewState) {
    ASSERT_TRUE(start());
    settings.MeasureState = 2;
    answerOptionsDialog(kOk);
    ui(form).mnuDOPT->trigger();
    EXPECT_EQ(settings.MeasureState, 0);
    EXPECT_EQ(form->windowTitle(), "LQ 始点をクリック");

    settings.CursorShape = 1; // as if chosen in the dialog
    settings.MeasureState = 1;
    answerOptionsDialog(kCancel);
    ui(form).mnuRoption->trigger();
    EXPECT_EQ(settings.MeasureState, -1);
    EXPECT_EQ(form->windowTitle(), "LQ クリックで傾きをロック");
}

// Form_Activate clears the magnification-change flag, so a change is handled only once.
TEST_F(Form1Shell, ActivationConsumesTheMagnificationChange) {
    ASSERT_TRUE(start());
    settings.MagChanged = 1;
    Form1TestAccess::Form_Activate(*form);
    EXPECT_EQ(settings.MagChanged, 0);
}

// In normal mode the Exit item hides the window without any message and without activating another
// window.
TEST_F(Form1Shell, ExitClosesTheWindowWithoutAReminderInNormalMode) {
    ASSERT_TRUE(start());
    ui(form).End->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_TRUE(fake.desktop.activated.isEmpty());
}

// Adding the task id to the fake desktop's windows makes the source application count as open.
// Closing then shows the reminder once and activates that window.
TEST_F(Form1Shell, ClosingInSourceApplicationModeRemindsOnceAndClosesAnyway) {
    writeIni("[options]\nUseSourceApp=1\n[source app]\napp=/opt/capture/grab\n");
    ASSERT_TRUE(start());
    fake.desktop.windows.insert(settings.SourceAppTaskId);
    form->close();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].text, "Please close the source app.");
    EXPECT_EQ(fake.desktop.activated, QList<int32_t>{settings.SourceAppTaskId});

    // The source application already gone: the window still closes.
    form = nullptr;
    fake.messages.shown.clear();
    fake.desktop.windows.clear();
    ASSERT_TRUE(start());
    Form1TestAccess::End_Click(*form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fake.messages.shown.size(), 1);
}

// The timer is started with a long interval and its handler is called directly. The handler must
// stop the timer, focus the program once and reset MeasureState from 2 to 0.
TEST_F(Form1Shell, DelayedPasteTimerStopsItselfFocusesAndResets) {
    ASSERT_TRUE(start());
    settings.MeasureState = 2;
    ui(form).Timer1->start(10000);
    Form1TestAccess::Timer1_Timer(*form);
    EXPECT_FALSE(ui(form).Timer1->isActive());
    EXPECT_EQ(fake.desktop.ownFocusCount, 1);
    EXPECT_EQ(settings.MeasureState, 0);
}

} // namespace
