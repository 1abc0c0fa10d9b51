// Capture through the source application, driven from the main window's commands on fake
// platform services: activation, the access key, the wait for the picture, the paste at once
// or on Timer1, and the restart of a source application that has gone.
#include "acquisition/SourceAppCapture.h"
#include "display/PictureBox.h"
#include "mainwindow/Form1.h"
#include "settings/SettingsModule.h"
#include "support/Form1Fixture.h"
#include "support/ScopedEnv.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

const QString kRestart = QStringLiteral(
    "何らかの原因によりデータ元アプリケーションが閉じられていますので、再起動します。");
const QString kCannotContinue = QStringLiteral("続行不可能なエラーのため処理を中断します");
const QString kReminder = QStringLiteral("Please close the source app.");

QImage picture(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class SourceAppCaptureTest : public Form1Fixture {
protected:
    // Starts in source-application mode with the access key Alt+P.
    void startWith(int noWait, int delayMs = 0) {
        writeIni(QStringLiteral("[options]\nUseSourceApp=1\n[source app]\napp=/opt/capture/"
                                "grab\nkey=%p\nnotwait=%1\nnotwaitms=%2\n")
                     .arg(noWait)
                     .arg(delayMs)
                     .toUtf8());
        ASSERT_TRUE(start());
        ASSERT_NE(settings.SourceAppTaskId, 0);
        fake.desktop.windows.insert(settings.SourceAppTaskId);
    }

    // The source application copies `image` when it gets its keys.
    void copiesOnKeys(const QImage& image) {
        fake.desktop.onKeys = [this, image](const QString&) { fake.clipboard.Put(image); };
    }

    QStringList messages() const {
        QStringList texts;
        for (const auto& shown : fake.messages.shown) {
            texts << shown.text;
        }
        return texts;
    }

    // The measurement is somewhere in the middle before the capture.
    void measuring() {
        settings.MeasureState = 2;
        form->setWindowTitle(QStringLiteral("measuring"));
    }

    void expectPastedAndReset(QSize size) {
        EXPECT_EQ(ui(form).Picture2->size(), size);
        EXPECT_EQ(settings.ImageSource, 2);
        EXPECT_EQ(settings.MeasureState, 0);
        EXPECT_EQ(form->windowTitle(), "LQ 始点をクリック");
    }
};

TEST_F(SourceAppCaptureTest, CtrlAWaitsUntilTheSourceAppHasCopiedThenPastesAndResets) {
    startWith(0);
    // The picture arrives only while the capture waits for it, after the keys: a paste
    // that did not wait would find nothing.
    fake.desktop.onKeys = [this](const QString&) {
        fake.clipboard.whileWaiting = [this] { fake.clipboard.Put(picture({300, 200}, 0xff0000)); };
    };
    measuring();
    QTest::keyClick(form.get(), Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(fake.desktop.activated, QList<int32_t>{settings.SourceAppTaskId});
    EXPECT_EQ(fake.desktop.keysSent, (QList<QPair<QString, bool>>{{"%p", true}}));
    EXPECT_EQ(fake.clipboard.waits,
              QList<std::chrono::milliseconds>{SourceAppCapture::kPictureBound});
    EXPECT_EQ(fake.desktop.ownFocusCount, 1);
    expectPastedAndReset({300, 200});
    EXPECT_FALSE(ui(form).Timer1->isActive());
    EXPECT_TRUE(messages().isEmpty());

    // The pop-up's command does the same.
    copiesOnKeys(picture({120, 90}, 0x00ff00));
    fake.clipboard.whileWaiting = nullptr;
    ui(form).mnuRsource->trigger();
    EXPECT_EQ(fake.desktop.keysSent.size(), 2);
    EXPECT_EQ(ui(form).Picture2->size(), QSize(120, 90));
}

TEST_F(SourceAppCaptureTest, KeysThatCannotBeTypedAreNotWaitedForButThePasteStillRuns) {
    startWith(0);
    fake.desktop.keysFail = true;
    fake.clipboard.Put(picture({80, 60}, 0x0000ff)); // whatever the clipboard held before
    measuring();
    ui(form).mnuFromSA->trigger();
    EXPECT_EQ(fake.desktop.keysSent.size(), 1);
    EXPECT_TRUE(fake.clipboard.waits.isEmpty());
    EXPECT_EQ(fake.desktop.ownFocusCount, 1);
    expectPastedAndReset({80, 60});
}

// Under Wayland a key that reached no program leaves the old picture on the clipboard: the
// capture says so instead of pasting it as if new. A program that copies is pasted as ever.
TEST_F(SourceAppCaptureTest, UnderWaylandACaptureThatBroughtNoNewPictureIsToldNotPasted) {
    ScopedEnv type("XDG_SESSION_TYPE", QByteArray("wayland"));
    startWith(0);
    fake.clipboard.Put(picture({80, 60}, 0x0000ff)); // from before the capture
    for (const bool keysFail : {false, true}) {
        SCOPED_TRACE(keysFail ? "the keys could not be typed" : "nobody copied");
        fake.messages.shown.clear();
        fake.desktop.keysFail = keysFail;
        measuring();
        ui(form).mnuFromSA->trigger();
        EXPECT_EQ(messages(), QStringList{SourceAppCapture::NoNewPictureUnderWaylandMessage()});
        EXPECT_NE(ui(form).Picture2->size(), QSize(80, 60));
        EXPECT_EQ(settings.MeasureState, 2); // nothing happened to the measurement
    }
    fake.desktop.keysFail = false;
    fake.messages.shown.clear();
    copiesOnKeys(picture({120, 90}, 0x00ff00));
    ui(form).mnuFromSA->trigger();
    EXPECT_TRUE(messages().isEmpty());
    expectPastedAndReset({120, 90});
}

TEST_F(SourceAppCaptureTest, DelayedCapturePastesOnceWhenTimer1FiresHoweverOftenAsked) {
    startWith(1, 300);
    copiesOnKeys(picture({200, 150}, 0xff00ff));
    measuring();
    ui(form).mnuFromSA->trigger();
    ui(form).mnuRsource->trigger(); // a second capture while the paste is pending
    EXPECT_EQ(fake.desktop.keysSent, (QList<QPair<QString, bool>>{{"%p", false}, {"%p", false}}));
    EXPECT_TRUE(fake.clipboard.waits.isEmpty());
    ASSERT_TRUE(ui(form).Timer1->isActive());
    EXPECT_EQ(ui(form).Timer1->interval(), 300);
    EXPECT_EQ(fake.clipboard.bitmapReads, 0);
    EXPECT_EQ(settings.MeasureState, 2);

    ASSERT_TRUE(waitFor([&] { return !ui(form).Timer1->isActive(); }, 3000));
    QTest::qWait(400); // long enough for a second paste, were there one
    EXPECT_EQ(fake.clipboard.bitmapReads, 1);
    EXPECT_EQ(fake.desktop.ownFocusCount, 1);
    expectPastedAndReset({200, 150});
}

TEST_F(SourceAppCaptureTest, NoPasteFollowsAZeroDelayOrAnUnknownWaitingMode) {
    const struct {
        const char* what;
        int noWait;
        int delayMs;
        bool keysSent;
    } cases[] = {
        {"no wait, delay 0: the keys go, nothing is pasted", 1, 0, true},
        {"waiting mode 2: activation only", 2, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = nullptr;
        fake.desktop.keysSent.clear();
        fake.desktop.activated.clear();
        startWith(c.noWait, c.delayMs);
        settings.NoWait = int16_t(c.noWait); // lq.ini only ever yields 0 or 1
        copiesOnKeys(picture({50, 50}, 0xffffff));
        ui(form).mnuFromSA->trigger();
        QTest::qWait(100);
        EXPECT_EQ(fake.desktop.activated.size(), 1);
        EXPECT_EQ(fake.desktop.keysSent.size(), c.keysSent ? 1 : 0);
        EXPECT_FALSE(ui(form).Timer1->isActive());
        EXPECT_EQ(fake.clipboard.bitmapReads, 0);
        EXPECT_NE(settings.ImageSource, 2);
    }
}

TEST_F(SourceAppCaptureTest, SourceAppClosedByHandIsRestartedWithAMessageAndCapturedThrough) {
    startWith(0);
    const int32_t first = settings.SourceAppTaskId;
    fake.processes.running.remove(first); // closed by hand
    const int32_t second = fake.processes.nextTaskId;
    fake.desktop.windows.insert(second);
    copiesOnKeys(picture({160, 100}, 0x808000));
    measuring();
    ui(form).mnuFromSA->trigger();

    EXPECT_EQ(messages(), QStringList{kRestart});
    EXPECT_EQ(fake.messages.shown[0].title, "Linealis");
    ASSERT_EQ(fake.processes.launched.size(), 2);
    EXPECT_EQ(fake.processes.launched[1].program, "/opt/capture/grab");
    EXPECT_EQ(settings.SourceAppTaskId, second);
    // The ended program is never activated, even if its id had a window again.
    EXPECT_EQ(fake.desktop.activated, QList<int32_t>{second});
    EXPECT_EQ(fake.desktop.keysSent.size(), 1);
    expectPastedAndReset({160, 100});
    EXPECT_TRUE(form->isVisible());
}

// Running, but without a window to take the keys: the user is told, and neither a second copy
// nor a paste follows; once the window is there, the capture goes through.
TEST_F(SourceAppCaptureTest, SourceAppRunningWithoutAWindowIsToldAndNotStartedAgain) {
    startWith(0);
    const int32_t first = settings.SourceAppTaskId;
    fake.desktop.windows.remove(first);
    copiesOnKeys(picture({300, 200}, 0xff0000));
    fake.clipboard.Put(picture({80, 60}, 0x0000ff)); // an old picture on the clipboard
    for (QAction* capture : {ui(form).mnuFromSA, ui(form).mnuRsource, ui(form).mnuSnP}) {
        capture->setEnabled(true);
        capture->trigger();
    }
    ASSERT_EQ(fake.messages.shown.size(), 3);
    for (const auto& shown : fake.messages.shown) {
        EXPECT_TRUE(shown.text.startsWith("The source application is running, but its window "
                                          "cannot be brought to the front"));
    }
    EXPECT_EQ(fake.processes.launched.size(), 1);
    EXPECT_EQ(settings.SourceAppTaskId, first);
    EXPECT_TRUE(fake.desktop.keysSent.isEmpty());
    EXPECT_TRUE(ui(form).Picture2->Picture().isNull());
    EXPECT_TRUE(form->isVisible());

    fake.desktop.windows.insert(first); // its window shows
    fake.messages.shown.clear();
    ui(form).mnuFromSA->trigger();
    expectPastedAndReset(QSize(300, 200));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_F(SourceAppCaptureTest, RelaunchThatCannotBeActivatedEndsTheProgramAfterTheSecondMessage) {
    startWith(0);
    fake.processes.running.remove(settings.SourceAppTaskId);
    ui(form).mnuFromSA->trigger(); // the new one shows no window
    EXPECT_EQ(messages(), (QStringList{kRestart, kCannotContinue, kReminder}));
    EXPECT_TRUE(fake.desktop.keysSent.isEmpty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SourceAppCaptureTest, SourceAppThatCannotStartIsReportedAndTheNextCaptureStartsIt) {
    startWith(0);
    fake.processes.running.remove(settings.SourceAppTaskId);
    fake.processes.failLaunch = true; // the program has meanwhile gone from its folder
    ui(form).mnuFromSA->trigger();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0], kRestart);
    EXPECT_TRUE(messages()[1].contains("/opt/capture/grab"));
    EXPECT_EQ(settings.SourceAppTaskId, 0);
    EXPECT_TRUE(fake.desktop.keysSent.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ui(form).mnuFromSA->isVisible());

    // Still missing: one message per capture, no claim that it was closed.
    fake.messages.shown.clear();
    ui(form).mnuFromSA->trigger();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("could not be started"));

    // The path chosen again (in the options): the next capture starts it and captures.
    fake.messages.shown.clear();
    fake.processes.failLaunch = false;
    settings.SourceAppPath = QStringLiteral("/usr/bin/grab");
    fake.desktop.windows.insert(fake.processes.nextTaskId);
    copiesOnKeys(picture({90, 70}, 0x008080));
    ui(form).mnuFromSA->trigger();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(fake.processes.launched.last().program, "/usr/bin/grab");
    EXPECT_EQ(ui(form).Picture2->size(), QSize(90, 70));
}

TEST_F(SourceAppCaptureTest, WithoutX11TheCaptureSaysSoAndTheProgramGoesOn) {
    startWith(0);
    fake.desktop.available = false;
    fake.clipboard.Put(picture({40, 40}, 0));
    measuring();
    ui(form).mnuFromSA->trigger();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("X11"));
    EXPECT_EQ(fake.processes.launched.size(), 1); // no restart
    EXPECT_TRUE(fake.desktop.keysSent.isEmpty());
    EXPECT_EQ(fake.clipboard.bitmapReads, 0);
    EXPECT_EQ(settings.MeasureState, 2);
    EXPECT_TRUE(form->isVisible());
}

// A key notation from a hand-edited lq.ini that cannot be typed: the capture says so and
// stops, so the old clipboard picture is not pasted as if the source application had copied
// it; nothing is activated or typed, and the picture shown stays.
TEST_F(SourceAppCaptureTest, AKeyThatCannotBeTypedIsToldAndNothingIsPasted) {
    for (const char* key : {"%p%", "", "%", "^p!", "+ab cd"}) {
        SCOPED_TRACE(key);
        startWith(0);
        fake.clipboard.Put(picture({120, 90}, 0x00ff00)); // copied long before
        Form1TestAccess::paste_Click(*form);
        fake.clipboard.Put(picture({300, 200}, 0xff0000)); // the old picture on the clipboard
        fake.messages.shown.clear();
        settings.AccessKeyNotation = QString::fromLatin1(key);
        for (QAction* capture : {ui(form).mnuFromSA, ui(form).mnuRsource}) {
            capture->trigger();
        }
        ASSERT_EQ(fake.messages.shown.size(), 2);
        EXPECT_TRUE(fake.messages.shown[0].text.startsWith(
            QStringLiteral("The access key \"%1\" cannot be sent: ").arg(key)));
        EXPECT_TRUE(fake.desktop.keysSent.isEmpty());
        EXPECT_TRUE(fake.desktop.activated.isEmpty());
        EXPECT_EQ(ui(form).Picture2->size(), QSize(120, 90));
        EXPECT_FALSE(ui(form).Timer1->isActive());
        form.reset();
        fake.desktop.activated.clear();
    }
}

} // namespace

namespace {

using namespace testing_support;

class CutShortSourceApp : public Form1Fixture {};

// lq.ini gives back at most 49 bytes of a value. A source application whose entry is longer
// reads back as another path, which is never started: the user is told once, at start-up,
// and the program runs without a source application; a capture asked for later says so too.
TEST_F(CutShortSourceApp, APathReadBackCutShortIsNeverStarted) {
    const QString fits = "/opt/" + QString(39, u'c') + "/grab"; // 49 bytes
    const struct {
        const char* what;
        QString entry;
        bool started;
    } cases[] = {
        {"49 bytes", fits, true},
        {"49 bytes and blanks after them", fits + "      ", true},
        {"50 bytes", fits + "2", false},
        {"53 bytes, the first 49 naming another program", fits + ".tmp", false},
        {"a multi-byte character across the cut", "/opt/" + QString(43, u'c') + "/é", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.messages.shown.clear();
        fake.processes.launched.clear();
        settings = SettingsModule{};
        settings.IniPath = xdg.iniPath();
        writeIni(
            ("[options]\nUseSourceApp=1\n[source app]\napp=" + c.entry + "\nkey=%p\n").toUtf8());
        ASSERT_TRUE(start());
        if (c.started) {
            ASSERT_EQ(fake.processes.launched.size(), 1);
            EXPECT_EQ(fake.processes.launched[0].program, fits);
            EXPECT_TRUE(fake.messages.shown.isEmpty());
            EXPECT_EQ(settings.SourceAppEnabled, 1);
        } else {
            EXPECT_TRUE(fake.processes.launched.isEmpty());
            ASSERT_EQ(fake.messages.shown.size(), 1);
            EXPECT_TRUE(fake.messages.shown[0].text.contains("cut short"))
                << fake.messages.shown[0].text.toStdString();
            EXPECT_EQ(settings.SourceAppEnabled, 0);
            EXPECT_FALSE(ui(form).mnuFromSA->isVisible());
            EXPECT_TRUE(ui(form).mnuOpen->isVisible());
            // Turned on again in the options without choosing the program anew: still not
            // started.
            settings.SourceAppEnabled = 1;
            fake.messages.shown.clear();
            ui(form).mnuFromSA->trigger();
            EXPECT_TRUE(fake.processes.launched.isEmpty());
            ASSERT_EQ(fake.messages.shown.size(), 1);
            EXPECT_TRUE(fake.messages.shown[0].text.contains("cut short"));
        }
        form.reset();
    }
}

} // namespace
