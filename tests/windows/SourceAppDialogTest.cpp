// The source application dialog on the offscreen platform: how it is prepared from the
// settings, the key and delay boxes, "&Browse", and what "&Save", "&OK" and "&Cancel" commit.
#include "dialogs/frmSourceAPP.h"
#include "settings/SettingsModule.h"
#include "support/FakePlatform.h"
#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempXdg.h"
#include "support/WindowControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kSave = 0;
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Each test gets a fresh temporary XDG tree, a fake platform and settings prepared in SetUp. The
// dialog lives in a unique_ptr, so every open() replaces and destroys the dialog built before.
class SourceAppDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The ini path lies in the temporary tree, so tests that check
        // QFile::exists(settings.IniPath) start with no file unless they write one.
        settings.IniPath = xdg.iniPath();
        settings.SourceAppPath = QStringLiteral("/opt/capture/grab");
        settings.AccessKeyNotation = QStringLiteral("^p");
        settings.NoWait = 0;
        settings.NoWaitDelay = 500;
        settings.StartupDone = 0;
        // Derives the modifier index and the letters from AccessKeyNotation before any dialog
        // reads them. The first case of IsPreparedFromTheSettings shows "^p" giving letters "P"
        // with Ctrl checked.
        UpdateSourceAppInfo(settings);
    }

    // Opens the dialog as the options dialog's "C&hange" does, shown without blocking.
    frmSourceAPP& open() {
        // Building a new dialog destroys the one held before, so a reference returned by an
        // earlier open() must not be used after this.
        dialog = std::make_unique<frmSourceAPP>(settings, fake.services);
        dialog->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void. Waiting for exposure lets later checks of geometry, visibility and focus
        // see the laid-out window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // Types into a box the way a user does, at the end of its text.
    static void type(QLineEdit* box, const QString& keys) {
        box->setFocus();
        // Moves the cursor to the end without selecting. Each key is then appended, rather than
        // replacing selected text.
        box->end(false);
        for (const QChar c : keys) {
            // ASCII characters go through keyClick with a char, which maps them to key codes.
            // Others, such as "é" in the key-box test, are sent as Key_unknown carrying only the
            // text, as a non-English layout delivers them.
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, char(c.unicode()));
            } else { // a key of a non-English layout
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), {});
            }
        }
    }

    // Members are built top to bottom and destroyed in reverse. The dialog, declared last,
    // therefore goes before the settings and fake services it was given.
    TempXdg xdg;
    FakePlatform fake;
    SettingsModule settings;
    std::unique_ptr<frmSourceAPP> dialog;
};

TEST_F(SourceAppDialog, OpensWithEveryControlAndCaptionAtItsDesignPlace) {
    frmSourceAPP& d = open();
    EXPECT_EQ(d.windowTitle(), "Source App.");
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize()); // fixed size
    const QRect screen = fake.system.ScreenRect();
    // The position is a fixed offset from the screen's top left, in pixels at 15 twips each: 2685
    // / 15 = 179 and 2550 / 15 = 170.
    EXPECT_EQ(d.pos(), screen.topLeft() + QPoint(179, 170)); // 2685, 2550 twips

    EXPECT_EQ(ui(d).Frame1->title(), "Source app");
    EXPECT_EQ(ui(d).cmdChenge->text(), "&Browse");
    EXPECT_EQ(ui(d).Frame4->title(), "Wait");
    EXPECT_EQ(ui(d).chkWait->text(), "Don't wait for the termination of the source app.");
    EXPECT_EQ(ui(d).lblWait1->text(), "and forcedly process");
    EXPECT_EQ(ui(d).lblwait2->text(), "msec later");
    EXPECT_EQ(ui(d).Frame2->title(), "Access Key");
    EXPECT_EQ(ui(d).optShitKey[0]->text(), "Shift");
    EXPECT_EQ(ui(d).optShitKey[1]->text(), "Ctrl");
    EXPECT_EQ(ui(d).optShitKey[2]->text(), "Alt");
    EXPECT_EQ(ui(d).Command1[kSave]->text(), "&Save");
    EXPECT_EQ(ui(d).Command1[kOk]->text(), "&OK");
    EXPECT_EQ(ui(d).Command1[kCancel]->text(), "&Cancel");
    // OK being the default button is what the Enter test relies on when focus sits in the key box.
    EXPECT_TRUE(ui(d).Command1[kOk]->isDefault());

    // Every caption is readable: nothing is cut off or hidden under a neighbour.
    for (QWidget* w : std::initializer_list<QWidget*>{ui(d).chkWait, ui(d).lblWait1, ui(d).lblwait2,
                                                      ui(d).optShitKey[0], ui(d).optShitKey[1],
                                                      ui(d).optShitKey[2], ui(d).cmdChenge}) {
        // A width below the size hint means the layout squeezed a caption narrower than its text
        // needs.
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
    }
}

// In a Wayland session the dialog says where the keys can reach, and points to the capture
// through the desktop; elsewhere it says nothing of it.
TEST_F(SourceAppDialog, AWaylandSessionIsToldWhereTheKeysReach) {
    // ScopedEnv restores XDG_SESSION_TYPE when each iteration ends. Each open() builds a new
    // dialog, so the note follows the value set at that moment.
    for (const char* session : {"wayland", "x11"}) {
        SCOPED_TRACE(session);
        ScopedEnv type("XDG_SESSION_TYPE", QByteArray(session));
        frmSourceAPP& d = open();
        auto* note = d.findChild<QLabel*>(QStringLiteral("lblWayland"));
        // Under x11 the label is not just hidden but absent, so findChild returns null.
        if (QByteArray(session) == "x11") {
            EXPECT_EQ(note, nullptr);
            continue;
        }
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains("XWayland"));
        EXPECT_TRUE(note->text().contains("Capture the screen"));
        // The note must lie wholly inside the dialog, which has a fixed size and would clip
        // anything past its edge.
        EXPECT_TRUE(d.rect().contains(note->geometry()));
    }
}

// Each case sets the start-up flag, whether the source app runs, the wait flag and the notation.
// It then checks how Browse, the key box, the modifier buttons and the delay controls come up.
TEST_F(SourceAppDialog, IsPreparedFromTheSettings) {
    const struct {
        const char* what;
        int16_t startupDone;
        bool running;
        int16_t noWait;
        const char* notation;
        bool browse;
        const char* keyText;
        int checkedModifier;
    } cases[] = {
        {"at start-up", 0, false, 0, "^p", true, "P", 1},
        {"after start-up, source app running", 1, true, 1, "%pr", false, "PR", 2},
        {"after start-up, source app not running", 1, false, 0, "+q", true, "Q", 0},
        {"key of an absent entry", 0, false, 0, "lq.ini", true, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.StartupDone = c.startupDone;
        settings.NoWait = c.noWait;
        settings.AccessKeyNotation = QString::fromLatin1(c.notation);
        // Set to 1 before deriving. The last case then shows that a notation like "lq.ini" yields
        // no letters and leaves Ctrl checked.
        settings.AccessKeyModifier = 1;
        UpdateSourceAppInfo(settings);
        // A task id from the fake process table marks the source app as running; 0 means not
        // running. Browse is disabled only in the case where start-up is done and the app runs.
        settings.SourceAppTaskId =
            c.running ? fake.processes.Launch("/opt/capture/grab", {}, nullptr) : 0;
        frmSourceAPP& d = open();
        EXPECT_EQ(ui(d).cmdChenge->isEnabled(), c.browse);
        EXPECT_EQ(ui(d).Label2->text(), "/opt/capture/grab");
        EXPECT_EQ(ui(d).txtKey->text(), c.keyText);
        // AccessKeyLetters is expected to match the box, including empty when the notation gives
        // no letters.
        EXPECT_EQ(settings.AccessKeyLetters, c.keyText);
        EXPECT_TRUE(ui(d).optShitKey[c.checkedModifier]->isChecked());
        // The delay of 500 from SetUp is shown even when waiting is on; the delay controls are
        // only disabled then.
        EXPECT_EQ(ui(d).txtWait->text(), "500");
        EXPECT_EQ(ui(d).chkWait->isChecked(), c.noWait == 1);
        for (QWidget* w :
             {static_cast<QWidget*>(ui(d).txtWait), static_cast<QWidget*>(ui(d).lblWait1),
              static_cast<QWidget*>(ui(d).lblwait2)}) {
            EXPECT_EQ(w->isEnabled(), c.noWait == 1) << w->objectName().toStdString();
        }
        // Edited() holds the pending values that the buttons commit; right after opening they
        // equal the settings.
        EXPECT_EQ(d.Edited().App, "/opt/capture/grab");
        EXPECT_EQ(d.Edited().NotWait, c.noWait);
        EXPECT_EQ(d.Edited().NotWaitMs, 500);
        EXPECT_EQ(fake.messages.beeps, 0);
    }
}

// Each step types into the key box and checks the text, AccessKeyLetters and the running beep
// count. A refused key beeps and leaves the text as it was.
TEST_F(SourceAppDialog, KeyBoxTakesUpToTwoLettersShownInUpperCase) {
    // A notation with only a modifier sign gives no letters, so the box starts empty.
    settings.AccessKeyNotation = QStringLiteral("%");
    frmSourceAPP& d = open();
    ASSERT_EQ(ui(d).txtKey->text(), "");
    const struct {
        const char* typed;
        const char* shown;
        int beeps;
    } steps[] = {
        {"p", "P", 0},  // lower case is shown in upper case
        {"1", "P", 1},  // not a letter
        {"R", "PR", 0}, // upper case as it is
        {"x", "PR", 1}, // a third letter
        {"\b", "P", 0}, // backspace
        {" ", "P", 1},  {"é", "P", 1},
    };
    // Running total: each step adds the beeps it should cause, so a step expecting none also
    // proves no stray beep.
    int beeps = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        if (QByteArray(s.typed) == "\b") {
            // Backspace drops the last letter without a beep, taking "PR" back to "P", and frees
            // room for the later steps.
            QTest::keyClick(ui(d).txtKey, Qt::Key_Backspace);
        } else {
            type(ui(d).txtKey, QString::fromUtf8(s.typed));
        }
        beeps += s.beeps;
        EXPECT_EQ(ui(d).txtKey->text(), s.shown);
        EXPECT_EQ(settings.AccessKeyLetters, s.shown);
        EXPECT_EQ(fake.messages.beeps, beeps);
        // The cursor stays at the end after accepted and refused keys alike, so further typing
        // appends.
        EXPECT_EQ(ui(d).txtKey->cursorPosition(), ui(d).txtKey->text().size());
    }
    // Pasted text is checked the same way.
    ui(d).txtKey->setText(QStringLiteral("ab1"));
    EXPECT_EQ(ui(d).txtKey->text(), "P");
    ui(d).txtKey->setText(QStringLiteral("qz"));
    EXPECT_EQ(ui(d).txtKey->text(), "QZ");
}

// Unlike the key box, refused input here restores the previous text without a beep. The pending
// delay follows the box while settings.NoWaitDelay stays untouched.
TEST_F(SourceAppDialog, DelayBoxTakesUpToFourDigitsAndRestoresOtherInputSilently) {
    // Waiting is off at first, so the delay box is enabled and takes typing.
    settings.NoWait = 1;
    frmSourceAPP& d = open();
    const struct {
        const char* what;
        bool clearFirst;
        const char* typed;
        const char* shown;
        // What Edited().NotWaitMs should hold after the step; an empty box counts as 0.
        int pending;
    } steps[] = {
        {"cleared", true, "", "", 0},
        {"a letter restores the last number", false, "a", "0", 0},
        {"digits", true, "1234", "1234", 1234},
        {"a fifth digit", false, "5", "1234", 1234},
        {"a letter", false, "x", "1234", 1234},
        {"a leading zero", true, "0250", "0250", 250},
    };
    // After the box is cleared, a letter brings back "0", the pending value, not the empty text.
    // "0250" keeps its leading zero on screen while the pending value is 250.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.clearFirst) {
            ui(d).txtWait->clear();
        }
        type(ui(d).txtWait, QString::fromLatin1(s.typed));
        EXPECT_EQ(ui(d).txtWait->text(), s.shown);
        EXPECT_EQ(d.Edited().NotWaitMs, s.pending);
    }
    EXPECT_EQ(fake.messages.beeps, 0);
    EXPECT_EQ(settings.NoWaitDelay, 500); // pending until "&OK" or "&Save"
}

TEST_F(SourceAppDialog, WaitBoxSwitchesTheDelayControlsAndKeepsTheDelay) {
    frmSourceAPP& d = open();
    // The delay controls follow the check box both ways, and turning it off again keeps the text
    // "500".
    ui(d).chkWait->click();
    EXPECT_EQ(d.Edited().NotWait, 1);
    EXPECT_TRUE(ui(d).txtWait->isEnabled());
    EXPECT_TRUE(ui(d).lblWait1->isEnabled());
    EXPECT_TRUE(ui(d).lblwait2->isEnabled());
    ui(d).chkWait->click();
    EXPECT_EQ(d.Edited().NotWait, 0);
    EXPECT_FALSE(ui(d).txtWait->isEnabled());
    EXPECT_EQ(ui(d).txtWait->text(), "500");
}

// For each modifier button, with letters "pr", waiting off and 250 ms, OK commits to the settings
// and the option labels but creates no ini file.
TEST_F(SourceAppDialog, OkBuildsTheNotationFromTheModifierAndTheLettersAndWritesNothing) {
    const struct {
        int modifier;
        const char* notation;
        const char* text;
    } cases[] = {{0, "+pr", "<Shift>+PR"}, {1, "^pr", "<Ctrl>+PR"}, {2, "%pr", "<Alt>+PR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notation);
        frmSourceAPP& d = open();
        QLabel appLabel;
        QLabel keyLabel;
        // These labels stand for the options dialog's captions, which OK then rewrites.
        d.SetOptionLabels(&appLabel, &keyLabel);
        ui(d).optShitKey[c.modifier]->click();
        ui(d).txtKey->clear();
        type(ui(d).txtKey, QStringLiteral("pr"));
        ui(d).chkWait->click();
        ui(d).txtWait->clear();
        type(ui(d).txtWait, QStringLiteral("250"));
        ui(d).Command1[kOk]->click();

        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        // The notation is the modifier sign followed by the letters in lower case: button 2 with
        // "PR" gives "%pr", spelled "<Alt>+PR" in AccessKeyText.
        EXPECT_EQ(d.Edited().Key, c.notation);
        EXPECT_EQ(settings.AccessKeyNotation, c.notation);
        EXPECT_EQ(settings.AccessKeyText, c.text);
        EXPECT_EQ(settings.AccessKeyModifier, c.modifier);
        EXPECT_EQ(settings.NoWait, 1);
        EXPECT_EQ(settings.NoWaitDelay, 250);
        // The app label shows the program's file name in capitals, "grab" becoming "GRAB".
        EXPECT_EQ(appLabel.text(), "App.: GRAB");
        EXPECT_EQ(keyLabel.text(), QStringLiteral("Access Key : ") + c.text);
        EXPECT_FALSE(QFile::exists(settings.IniPath));

        // OK wrote NoWait 1 and 250 into the settings, and the next iteration's dialog reads them
        // when it opens.
        settings.NoWait = 0; // for the next opening
        settings.NoWaitDelay = 500;
    }
}

// Save appends a "[source app]" section after the existing bytes, leaving the comment, the other
// section and the CRLF line ends as they were. It also commits the same values OK does.
TEST_F(SourceAppDialog, SaveWritesExactlyTheFourSourceAppEntries) {
    const QByteArray before = "; mine\r\n[options]\r\nMagRate= 2\r\nextra=kept\r\n";
    ASSERT_TRUE(WriteBytes(settings.IniPath, before));
    // Queued answer for the Browse click below.
    fake.fileDialogs.answers.push_back(QStringLiteral("/usr/local/bin/shot tool"));
    frmSourceAPP& d = open();
    ui(d).cmdChenge->click();
    ui(d).optShitKey[2]->click();
    ui(d).chkWait->click();
    ui(d).Command1[kSave]->click();

    // Numbers are written after a blank ("notwait= 1"), strings directly. The key becomes "%p"
    // because the letters stayed "P" and Alt was chosen.
    EXPECT_EQ(ReadBytes(settings.IniPath),
              before + "[source app]\r\napp=/usr/local/bin/shot tool\r\nkey=%p\r\nnotwait= "
                       "1\r\nnotwaitms= 500\r\n");
    EXPECT_EQ(settings.SourceAppPath, "/usr/local/bin/shot tool");
    EXPECT_EQ(settings.SourceAppName, "shot tool");
    EXPECT_TRUE(fake.messages.shown.isEmpty());

    // Saved again with a zero delay: the number keeps its leading blank.
    open();
    // d still refers to the dialog that this open() destroyed, so the new one is reached through
    // the fixture's pointer. A cleared box gives 0.
    ui(dialog).txtWait->clear();
    ui(dialog).Command1[kSave]->click();
    EXPECT_TRUE(ReadBytes(settings.IniPath).endsWith("notwaitms= 0\r\n"));
}

TEST_F(SourceAppDialog, SaveThatCannotWriteSaysSoAndStillAppliesForThisRun) {
    // A plain file stands where the ini's folder would be, so writing fails.
    settings.IniPath = xdg.root() + "/not-a-folder/lq.ini";
    ASSERT_TRUE(WriteBytes(xdg.root() + "/not-a-folder", "a file where the folder should be"));
    frmSourceAPP& d = open();
    ui(d).optShitKey[2]->click();
    ui(d).Command1[kSave]->click();
    // One message reports the failure. Even so, the new notation is already in the settings and
    // the dialog closes.
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.contains("could not be saved"));
    EXPECT_EQ(settings.AccessKeyNotation, "%p");
    EXPECT_FALSE(d.isVisible());
}

// lq.ini gives back at most 49 bytes of a value, without blanks at its ends: a longer path
// would run whatever program its first bytes name at the next start. Such a path is used for
// this run and not written; the other three entries are.
TEST_F(SourceAppDialog, SaveRefusesAPathThatWouldBeReadBackCutShort) {
    // 5 + 39 + 5 = 49 ASCII bytes, the longest value read back whole.
    const QString fits = "/opt/" + QString(39, u'c') + "/grab"; // 49 bytes
    const struct {
        const char* what;
        QString path;
        bool stored;
    } cases[] = {
        {"49 bytes", fits, true},
        {"53 bytes, the first 49 naming another program", fits + ".tmp", false},
        {"24 characters, 54 bytes", "/opt/" + QString(16, QChar(0x753b)) + "/cap", false},
        {"a blank at the end", "/opt/capture/grab ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an ini with an old app and key. A refused path leaves "/old/grab"
        // in place, while the key entry is still rewritten to "%p".
        ASSERT_TRUE(WriteBytes(settings.IniPath, "[source app]\r\napp=/old/grab\r\nkey=^p\r\n"));
        fake.messages.shown.clear();
        fake.fileDialogs.answers.push_back(c.path);
        frmSourceAPP& d = open();
        ui(d).cmdChenge->click();
        ui(d).optShitKey[2]->click();
        ui(d).Command1[kSave]->click();
        EXPECT_FALSE(d.isVisible());
        // The browsed path is applied for this run whether or not it is written.
        EXPECT_EQ(settings.SourceAppPath, c.path);
        EXPECT_EQ(ReadIniString(settings.IniPath, "source app", "key"), "%p");
        EXPECT_EQ(ReadIniString(settings.IniPath, "source app", "app"),
                  c.stored ? c.path : QStringLiteral("/old/grab"));
        if (c.stored) {
            EXPECT_TRUE(fake.messages.shown.isEmpty());
        } else {
            ASSERT_EQ(fake.messages.shown.size(), 1);
            EXPECT_EQ(fake.messages.shown[0].text, frmSourceAPP::PathNotStorableMessage());
        }
    }
}

// Run once for the Cancel button and once for Esc. The modifier button writes AccessKeyModifier at
// once, but nothing else is committed and no file is written. Deriving again from the unchanged
// "^p" brings Ctrl back.
TEST_F(SourceAppDialog, CancelCommitsNothingAndTheStoredModifierComesBack) {
    for (const char* how : {"button", "Esc"}) {
        SCOPED_TRACE(how);
        frmSourceAPP& d = open();
        ui(d).optShitKey[2]->click();
        EXPECT_EQ(settings.AccessKeyModifier, 2); // at once, not pending
        QTest::keyClick(ui(d).txtKey, Qt::Key_Backspace);
        ui(d).chkWait->click();
        if (QByteArray(how) == "Esc") {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            ui(d).Command1[kCancel]->click();
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(settings.AccessKeyNotation, "^p");
        EXPECT_EQ(settings.NoWait, 0);
        EXPECT_FALSE(QFile::exists(settings.IniPath));

        UpdateSourceAppInfo(settings); // as the options dialog does after it
        EXPECT_EQ(settings.AccessKeyModifier, 1);
        // A fresh dialog checks Ctrl again from the restored modifier.
        EXPECT_TRUE(ui(open()).optShitKey[1]->isChecked());
    }
}

// Enter acts on the focused button: Cancel commits nothing, and Save commits and writes. From the
// key box it falls to the default OK, which commits without writing.
TEST_F(SourceAppDialog, EnterPressesTheFocusedButtonAndElsewhereOk) {
    const struct {
        const char* focus;
        int button; // -1: the key box
        bool committed;
        bool written;
    } cases[] = {
        {"&Cancel", kCancel, false, false},
        {"&Save", kSave, true, true},
        {"the key box", -1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        // Each case starts with no ini file and the notation "^p", so its commit and write are
        // told apart from the case before.
        QFile::remove(settings.IniPath);
        settings.AccessKeyNotation = QStringLiteral("^p");
        UpdateSourceAppInfo(settings);
        frmSourceAPP& d = open();
        d.activateWindow();
        // Key events reach the focused widget only in the active window, so focus is checked
        // before Enter is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        ui(d).optShitKey[2]->click();
        QWidget* target =
            c.button < 0 ? static_cast<QWidget*>(ui(d).txtKey) : ui(d).Command1[c.button];
        // TabFocusReason gives focus as keyboard navigation would.
        target->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(settings.AccessKeyNotation, c.committed ? "%p" : "^p");
        EXPECT_EQ(QFile::exists(settings.IniPath), c.written);
    }
}

// OK and Save each show the message once with the key box empty, and the dialog stays open.
// Neither the browsed path nor the notation is committed.
TEST_F(SourceAppDialog, EmptyKeyAsksForOneAndKeepsTheDialogOpen) {
    fake.fileDialogs.answers.push_back(QStringLiteral("/usr/bin/other"));
    frmSourceAPP& d = open();
    ui(d).cmdChenge->click();
    ui(d).txtKey->clear();
    for (int button : {kOk, kSave}) {
        ui(d).Command1[button]->click();
    }
    ASSERT_EQ(fake.messages.shown.size(), 2);
    EXPECT_EQ(fake.messages.shown[0].text, "Please input access key.");
    EXPECT_EQ(fake.messages.shown[0].title, "Access Key");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(settings.SourceAppPath, "/opt/capture/grab");
    EXPECT_EQ(settings.AccessKeyNotation, "^p");
    EXPECT_FALSE(QFile::exists(settings.IniPath));
}

TEST_F(SourceAppDialog, BrowseOffersTheProgramsAndKeepsTheChoicePending) {
    settings.SourceAppPath = QStringLiteral("/usr/bin/grab");
    frmSourceAPP& d = open();
    // No answer is queued, so the fake file dialog acts as cancelled. Its request still records
    // how it was asked.
    ui(d).cmdChenge->click(); // cancelled: nothing changes
    EXPECT_EQ(ui(d).Label2->text(), "/usr/bin/grab");
    ASSERT_EQ(fake.fileDialogs.requests.size(), 1);
    const FileDialogRequest& request = fake.fileDialogs.requests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, "Assign the Source App.");
    EXPECT_EQ(request.nameFilters, QStringList{"Execute file (*)"});
    EXPECT_TRUE(request.executablesOnly);
    EXPECT_FALSE(request.mustExist); // the typed name is not validated
    EXPECT_EQ(request.defaultSuffix, "");
    // The starting folder is the one holding the current path.
    EXPECT_EQ(request.directory, "/usr/bin"); // beside the program chosen before

    fake.fileDialogs.answers.push_back(QStringLiteral("/home/me/ツール/grab"));
    ui(d).cmdChenge->click();
    // The chosen path is pending in Edited() and shown in the label. The settings keep the old
    // path until OK.
    EXPECT_EQ(d.Edited().App, "/home/me/ツール/grab");
    EXPECT_EQ(ui(d).Label2->text(), "/home/me/ツール/grab");
    EXPECT_EQ(settings.SourceAppPath, "/usr/bin/grab");
    ui(d).Command1[kOk]->click();
    EXPECT_EQ(settings.SourceAppPath, "/home/me/ツール/grab");
    EXPECT_EQ(settings.SourceAppName, "grab");
}

// The expected values show the last modifier sign deciding: "+" gives 0, "^" 1 and "%" 2. So "%^p"
// gives 1, "^p+" gives 0, and a notation without a sign, such as "p" or "", gives 0.
TEST(SourceAppDialogKeys, GetSKGivesTheIndexOfTheLastModifier) {
    const struct {
        const char* keyStroke;
        int16_t index;
    } cases[] = {{"+p", 0}, {"^p", 1}, {"%pr", 2}, {"p", 0}, {"", 0}, {"%^p", 1}, {"^p+", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(frmSourceAPP::getSK(QString::fromLatin1(c.keyStroke)), c.index) << c.keyStroke;
    }
}

} // namespace
