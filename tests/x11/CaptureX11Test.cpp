// Capture through a real source application in a real X server: the main window with the
// real platform services drives the fakecapture helper, which copies a known picture on
// Alt+P. Message boxes are real and answered by the test; screenshots go to
// build/screenshots/.
#include "acquisition/SourceAppCapture.h"
#include "dialogs/frmSourceAPP.h"
#include "display/PictureBox.h"
#include "helpers/fakecapture.h"
#include "mainwindow/Form1.h"
#include "platform/LinuxProcessService.h"
#include "platform/PlatformServices.h"
#include "platform/PortalScreenCapture.h"
#include "platform/QtClipboard.h"
#include "platform/QtFileDialogBackend.h"
#include "platform/QtMessageService.h"
#include "platform/QtSystemInfo.h"
#include "platform/X11Desktop.h"
#include "platform/X11SelectionProbe.h"
#include "settings/SettingsModule.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/TempXdg.h"
#include "support/WaitFor.h"
#include "support/WindowControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testing_support;

const QString kRestart = QStringLiteral(
    "何らかの原因によりデータ元アプリケーションが閉じられていますので、再起動します。");
const QString kCannotContinue = QStringLiteral("続行不可能なエラーのため処理を中断します");

// The real clipboard, counting how often the program takes its picture (one take per paste).
class CountingClipboard : public IClipboard {
public:
    bool HasBitmap() const override { return real.HasBitmap(); }
    bool HasDeviceIndependentBitmap() const override { return real.HasDeviceIndependentBitmap(); }
    QImage Bitmap() const override {
        ++takes;
        return real.Bitmap();
    }
    uint64_t ChangeSerial() const override { return real.ChangeSerial(); }
    bool WaitForImageSince(uint64_t serial, std::chrono::milliseconds bound) override {
        return real.WaitForImageSince(serial, bound);
    }
    bool SetText(const QString& text) override { return real.SetText(text); }

    QtClipboard real;
    mutable int takes = 0;
};

// Saves a picture of the whole screen as build/screenshots/NAME.
void screenshot(const char* name) {
    QDir().mkpath(QStringLiteral(LINEALIS_SCREENSHOT_DIR));
    QProcess::execute(QStringLiteral("/usr/bin/import"),
                      {QStringLiteral("-window"), QStringLiteral("root"),
                       QStringLiteral(LINEALIS_SCREENSHOT_DIR "/") + QString::fromLatin1(name)});
}

// Answers every message box with OK as it comes up, keeping its text; `beforeAnswer` may
// look at the box first.
class MessageAnswerer {
public:
    MessageAnswerer() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->property("answered").toBool()) {
                return;
            }
            box->setProperty("answered", true);
            seen << box->text();
            titles << box->windowTitle();
            if (QTest::qWaitForWindowExposed(box) && beforeAnswer) {
                QTest::qWait(200); // painted
                beforeAnswer(box);
            }
            box->button(QMessageBox::Ok)->click();
        });
        poll_.start(20);
    }

    QStringList seen;
    QStringList titles;
    std::function<void(QMessageBox*)> beforeAnswer;

private:
    QTimer poll_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

class CaptureX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.IsAvailable()) << desktop.UnavailableReason().toStdString();
        settings.IniPath = xdg.iniPath();
        log = xdg.root() + QStringLiteral("/fakecapture.log");
        qputenv("FAKECAPTURE_LOG", QFile::encodeName(log));
        qunsetenv("FAKECAPTURE_DELAY_MS");
        qunsetenv("FAKECAPTURE_EXIT_NOW");
        qunsetenv("FAKECAPTURE_NO_WINDOW");
        qunsetenv("FAKECAPTURE_MINIMISED");
    }

    void TearDown() override {
        // Every source application this test started ends with it.
        for (int32_t pid : started) {
            if (processes.IsRunning(pid)) {
                ::kill(pid, SIGKILL);
                waitFor([&] { return !processes.IsRunning(pid); }, 5000);
            }
        }
        form.reset();
        qunsetenv("FAKECAPTURE_LOG");
        qunsetenv("FAKECAPTURE_DELAY_MS");
        qunsetenv("FAKECAPTURE_EXIT_NOW");
        qunsetenv("FAKECAPTURE_NO_WINDOW");
        qunsetenv("FAKECAPTURE_MINIMISED");
    }

    // Settings values are read up to 49 bytes, so the helper is given a short path of its
    // own wherever the build folder is.
    QString shortHelperPath() {
        const QString link = shortDir.filePath(QStringLiteral("fakecapture"));
        if (!QFileInfo::exists(link)) {
            EXPECT_TRUE(QFile::link(QStringLiteral(FAKECAPTURE_PATH), link));
        }
        EXPECT_LE(QFile::encodeName(link).size(), 49);
        return link;
    }
    QTemporaryDir shortDir{QStringLiteral("/tmp/lqXXXXXX")};

    // Starts the program in source-application mode with fakecapture and the key Alt+P;
    // returns when the source application shows its window and the main window is up.
    void startWith(int noWait, int delayMs) {
        ASSERT_TRUE(WriteBytes(settings.IniPath,
                               QStringLiteral("[options]\nUseSourceApp=1\n[source app]\napp=%1\n"
                                              "key=%p\nnotwait=%2\nnotwaitms=%3\n")
                                   .arg(shortHelperPath())
                                   .arg(noWait)
                                   .arg(delayMs)
                                   .toUtf8()));
        form = std::make_unique<Form1>(settings, services);
        answerOptionsDialog(kOk);
        ASSERT_TRUE(form->Form_Load());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_NE(settings.SourceAppTaskId, 0);
        started << settings.SourceAppTaskId;
        ASSERT_TRUE(waitFor([&] { return logLines().contains("started"); }, 10000));
    }

    QStringList logLines() const {
        return QString::fromUtf8(ReadBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The picture shown is fakecapture's picture `number`, at its own size.
    void expectPicture(int number) {
        const QImage& shown = ui(form).Picture2->Picture();
        ASSERT_EQ(shown.size(), fakecapture::kPictureSize);
        EXPECT_EQ(QColor(shown.pixel(20, 20)), fakecapture::CaptureColour(number))
            << "picture " << number;
        EXPECT_EQ(settings.ImageSource, 2);
    }

    void killSourceApp() {
        const int32_t pid = settings.SourceAppTaskId;
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_TRUE(waitFor([&] { return !processes.IsRunning(pid); }, 5000));
    }

    TempXdg xdg;
    QString log;
    LinuxProcessService processes;
    X11Desktop desktop;
    CountingClipboard clipboard;
    QtFileDialogBackend fileDialogs;
    QtSystemInfo system;
    QtMessageService messages;
    PortalScreenCapture screen;
    PlatformServices services{fileDialogs, processes, desktop, clipboard, system, messages, screen};
    SettingsModule settings;
    std::unique_ptr<Form1> form;
    QList<int32_t> started;
};

TEST_F(CaptureX11, WaitingCapturePastesThePictureTheSourceAppCopiedAfterTheKeys) {
    // The copy comes well after the source application has read the key, so a paste that
    // waited only for the keys would find the previous picture.
    qputenv("FAKECAPTURE_DELAY_MS", "400");
    startWith(0, 0);
    for (int number = 1; number <= 2; ++number) {
        SCOPED_TRACE(number);
        settings.MeasureState = 2;
        QElapsedTimer timer;
        timer.start();
        ui(form).mnuFromSA->trigger();
        EXPECT_GE(timer.elapsed(), 350);
        EXPECT_LT(timer.elapsed(), 5000);
        expectPicture(number);
        EXPECT_EQ(settings.MeasureState, 0);
        EXPECT_EQ(form->windowTitle(), "LQ 始点をクリック");
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == form.get(); }, 3000));
    }
    EXPECT_EQ(logLines().filter("key ").join(','), "key Alt+P,key Alt+P");
    QTest::qWait(300);
    screenshot("capture-pasted.png");
}

TEST_F(CaptureX11, DelayedCapturePastesOnceAfterTheDelay) {
    qputenv("FAKECAPTURE_DELAY_MS", "200"); // copies within the 500 ms the paste waits
    startWith(1, 500);
    QElapsedTimer timer;
    timer.start();
    ui(form).mnuFromSA->trigger();
    EXPECT_TRUE(ui(form).Picture2->Picture().isNull()); // nothing yet
    ASSERT_TRUE(ui(form).Timer1->isActive());
    ASSERT_TRUE(waitFor([&] { return !ui(form).Timer1->isActive(); }, 5000));
    EXPECT_GE(timer.elapsed(), 450);
    expectPicture(1);
    EXPECT_EQ(clipboard.takes, 1);

    // Two captures in a row while the paste is pending: one paste, of the second picture.
    ui(form).mnuFromSA->trigger();
    ui(form).mnuRsource->trigger();
    ASSERT_TRUE(waitFor([&] { return !ui(form).Timer1->isActive(); }, 5000));
    QTest::qWait(700);
    EXPECT_EQ(clipboard.takes, 2);
    expectPicture(3);
    EXPECT_EQ(logLines().filter("copied").size(), 3);
}

TEST_F(CaptureX11, SourceAppClosedByHandIsStartedAgainAfterAMessageAndCapturedThrough) {
    startWith(0, 0);
    const int32_t first = settings.SourceAppTaskId;
    killSourceApp();
    MessageAnswerer answerer;
    answerer.beforeAnswer = [](QMessageBox*) { screenshot("capture-restart-message.png"); };
    ui(form).mnuFromSA->trigger();

    EXPECT_EQ(answerer.seen, QStringList{kRestart});
    EXPECT_EQ(answerer.titles, QStringList{"Linealis"});
    EXPECT_NE(settings.SourceAppTaskId, first);
    started << settings.SourceAppTaskId;
    EXPECT_TRUE(processes.IsRunning(settings.SourceAppTaskId));
    expectPicture(1); // the first picture of the new one
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureX11, RelaunchThatCannotBeActivatedEndsTheProgramAfterTheSecondMessage) {
    startWith(0, 0);
    killSourceApp();
    qputenv("FAKECAPTURE_EXIT_NOW", "1"); // the new one ends at once, without a window
    MessageAnswerer answerer;
    QElapsedTimer timer;
    timer.start();
    ui(form).mnuFromSA->trigger();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(answerer.seen,
              (QStringList{kRestart, kCannotContinue, "Please close the source app."}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui(form).Picture2->Picture().isNull());
}

// A source application that runs but never shows a window: the capture looks for the window
// for a bounded time with the main window painting, then says so; no second copy is started
// and nothing is pasted.
TEST_F(CaptureX11, SourceAppWithoutAWindowIsToldAboutWithoutAFreezeOrASecondCopy) {
    qputenv("FAKECAPTURE_NO_WINDOW", "1");
    startWith(0, 0);
    const int32_t first = settings.SourceAppTaskId;
    PaintCounter counter(ui(form).Picture2);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, ui(form).Picture2,
                     [this] { ui(form).Picture2->update(); });
    repaint.start(50);
    MessageAnswerer answerer;
    QElapsedTimer timer;
    timer.start();
    ui(form).mnuFromSA->trigger();
    // The search gives a program just started until the end of its start-up grace.
    EXPECT_LT(timer.elapsed(), X11Desktop::kStartupGrace.count() + 3000);
    EXPECT_GT(counter.paints, 10) << "the window did not paint while the capture waited";
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_TRUE(answerer.seen[0].startsWith("The source application is running, but its window"));
    EXPECT_EQ(settings.SourceAppTaskId, first);
    EXPECT_TRUE(processes.IsRunning(first));
    EXPECT_EQ(logLines().filter("started").size(), 1) << "a second copy was started";
    EXPECT_TRUE(ui(form).Picture2->Picture().isNull());
    EXPECT_TRUE(form->isVisible());
}

// A minimised source application is a running one: it is restored, takes the key and copies.
TEST_F(CaptureX11, MinimisedSourceAppIsRestoredAndCapturedThrough) {
    qputenv("FAKECAPTURE_MINIMISED", "1");
    startWith(0, 0);
    MessageAnswerer answerer;
    ui(form).mnuFromSA->trigger();
    EXPECT_TRUE(answerer.seen.isEmpty()) << answerer.seen.join('|').toStdString();
    expectPicture(1);
    EXPECT_EQ(logLines().filter("started").size(), 1);
}

TEST_F(CaptureX11, SourceAppDialogOpensAtItsPlaceUnderTheWindowManager) {
    settings.SourceAppPath = QStringLiteral("/usr/local/bin/キャプチャ");
    settings.AccessKeyNotation = QStringLiteral("%p");
    settings.NoWait = 1;
    settings.NoWaitDelay = 500;
    UpdateSourceAppInfo(settings);
    frmSourceAPP dialog(settings, services);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    screenshot("source-app-dialog.png");
    const QRect screen = system.ScreenRect();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    EXPECT_LT(dialog.frameGeometry().left(), screen.width() / 2); // not centred
    ui(dialog).Command1[2]->click();
}

// The window of Ctrl+V: started, shown, active, with a 50 x 40 picture pasted from this
// program's own clipboard.
class OwnerWaits : public CaptureX11 {
protected:
    void startWithPicture() {
        ASSERT_TRUE(WriteBytes(settings.IniPath, "[options]\nUseSourceApp=0\n"));
        form = std::make_unique<Form1>(settings, services);
        answerOptionsDialog(kOk);
        ASSERT_TRUE(form->Form_Load());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QImage shown(50, 40, QImage::Format_RGB32);
        shown.fill(Qt::darkCyan);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(shown.save(&buffer, "BMP"));
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/bmp"), bmp);
        QGuiApplication::clipboard()->setMimeData(data);
        Form1TestAccess::paste_Click(*form);
        ASSERT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 40));
    }
    // Starts the helper with `arguments` and waits until it holds the clipboard.
    void own(QProcess& owner, const QStringList& arguments) {
        owner.start(QStringLiteral(SILENTOWNER_PATH), arguments);
        ASSERT_TRUE(owner.waitForReadyRead(5000)) << owner.readAllStandardError().toStdString();
        owner.readAllStandardOutput();
        ASSERT_TRUE(waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }, 3000));
    }
    static qint64 timed(const std::function<void()>& act) {
        QElapsedTimer timer;
        timer.start();
        act();
        return timer.elapsed();
    }
};

// A program holds the clipboard and never answers: Ctrl+V, the Edit menu and the pop-up menu
// each come back within two seconds, nothing is pasted, and the window goes on painting while
// the owner is asked.
TEST_F(OwnerWaits, AClipboardOwnerThatNeverAnswersFreezesNothing) {
    startWithPicture();
    QProcess owner;
    own(owner, {});

    // The picture is asked to repaint every 50 ms; the paints show the window is alive.
    PaintCounter counter(ui(form).Picture2);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, ui(form).Picture2,
                     [this] { ui(form).Picture2->update(); });
    repaint.start(50);

    const int paintsBefore = counter.paints;
    EXPECT_LT(timed([this] { QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier); }), 2000);
    EXPECT_GT(counter.paints, paintsBefore) << "the window did not paint while it waited";
    EXPECT_LT(timed([this] {
                  ui(form).Edit->popup(form->mapToGlobal(QPoint(10, 10)));
                  ui(form).Edit->close();
              }),
              2000);
    EXPECT_FALSE(ui(form).paste->isEnabled());
    EXPECT_LT(timed([this] {
                  whilePopupOpen([](QMenu*) {});
                  Form1TestAccess::Picture2_MouseUp(*form, 2, 0, 150.0f, 150.0f);
              }),
              2000);
    EXPECT_FALSE(ui(form).Rpaste->isEnabled());
    EXPECT_LT(timed([this] { Form1TestAccess::paste_Click(*form); }), 2000);
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 40));
    EXPECT_EQ(settings.ImageSource, 2);

    owner.kill();
    owner.waitForFinished(5000);
}

// An owner that lists five image types and never sends any: the whole paste ends within
// about two seconds (not seconds per type), the window painting meanwhile, and the picture
// shown stays.
TEST_F(OwnerWaits, AnOwnerThatListsTypesButNeverSendsHoldsTheWholePasteToTwoSeconds) {
    startWithPicture();
    QProcess owner;
    own(owner, {QStringLiteral("--lists-types")});
    PaintCounter counter(ui(form).Picture2);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, ui(form).Picture2,
                     [this] { ui(form).Picture2->update(); });
    repaint.start(50);
    const int paintsBefore = counter.paints;
    EXPECT_LT(timed([this] { Form1TestAccess::paste_Click(*form); }), 3000);
    EXPECT_GT(counter.paints, paintsBefore) << "the window did not paint while it waited";
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 40));
    // Asked again at once: the verdict stands while the clipboard has not changed hands.
    EXPECT_LT(timed([this] { Form1TestAccess::paste_Click(*form); }), 1500);
    owner.kill();
    owner.waitForFinished(5000);
}

// An owner found silent takes the clipboard again with the same window, as a restarted owner
// that got the old one's window id does, and now answers: Ctrl+V pastes its picture.
TEST_F(OwnerWaits, ASilentVerdictEndsWhenTheClipboardChangesHands) {
    startWithPicture();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage next(70, 30, QImage::Format_RGB32);
    next.fill(Qt::darkMagenta);
    const QString png = dir.path() + "/next.png";
    ASSERT_TRUE(next.save(png, "PNG"));
    QProcess owner;
    own(owner, {QStringLiteral("--answer-on-usr1"), png});
    EXPECT_LT(timed([this] { Form1TestAccess::paste_Click(*form); }), 2000);
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 40));

    const uint64_t before = clipboard.ChangeSerial();
    ::kill(pid_t(owner.processId()), SIGUSR1);
    ASSERT_TRUE(owner.waitForReadyRead(5000));
    ASSERT_TRUE(waitFor([&] { return clipboard.ChangeSerial() > before; }, 3000))
        << "the toolkit did not hear of the new ownership";
    EXPECT_LT(timed([this] { Form1TestAccess::paste_Click(*form); }), 2000);
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(70, 30));
    owner.kill();
    owner.waitForFinished(5000);
}

// A drag from another program whose source stops answering when asked for its data: the
// window goes on (its timers never stand still for more than about two seconds), and the
// drag brings nothing.
TEST_F(OwnerWaits, ADragSourceThatStopsAnsweringHoldsNothingUpLong) {
    startWithPicture();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage other(30, 30, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(dir.path() + "/other.png"));
    QProcess source;
    source.start(QStringLiteral(DRAGSOURCE_PATH),
                 {QStringLiteral("--stalls"), dir.path() + "/other.png"});
    ASSERT_TRUE(source.waitForStarted(5000));
    QTest::qWait(1500); // its window mapped at the top left

    const QPoint to = form->mapToGlobal(QPoint(form->width() / 2, form->height() / 2));
    QStringList steps{"mousemove", "100", "100", "sleep", "0.3", "mousedown", "1", "sleep", "0.3"};
    for (int step = 1; step <= 10; ++step) {
        steps << "mousemove" << QString::number(100 + (to.x() - 100) * step / 10)
              << QString::number(100 + (to.y() - 100) * step / 10) << "sleep"
              << "0.05";
    }
    steps << "sleep"
          << "5"
          << "mouseup"
          << "1";
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("xdotool"), steps));

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticking.start(20);
    while (clock.elapsed() < 9000) {
        QTest::qWait(50);
    }
    EXPECT_LT(longestGap, 2600) << "the window stood still while the drag source hung";
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 40));
    source.kill();
    source.waitForFinished(5000);
}

// The clipboard's picture is read whole, also when it comes in parts (INCR), and an offer
// larger than the limit is refused from its announced size, before any of it is read.
TEST_F(OwnerWaits, AnOfferIsReadWholeOrRefusedFromItsSizeBeforeReading) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Noise does not compress: about 6 MB of PNG, sent in parts; and a small one, sent at
    // once.
    QImage noisy(1600, 1200, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, seed | 0xff000000u);
        }
    }
    ASSERT_TRUE(noisy.save(dir.path() + "/large.png", "PNG"));
    QImage plain(30, 20, QImage::Format_RGB32);
    plain.fill(Qt::blue);
    ASSERT_TRUE(plain.save(dir.path() + "/small.png", "PNG"));

    for (const char* name : {"small.png", "large.png"}) {
        SCOPED_TRACE(name);
        QFile file(dir.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {"-selection", "clipboard", "-t", "image/png", "-i", file.fileName()});
        ASSERT_TRUE(xclip.waitForStarted(5000));
        QTest::qWait(500);

        const ClipboardPictureOffer whole =
            ReadClipboardPicture(std::chrono::milliseconds(5000), 16 << 20, {"image/png"});
        EXPECT_EQ(whole.state, ClipboardOwnerState::Answered);
        EXPECT_FALSE(whole.tooLarge);
        EXPECT_EQ(whole.type, "image/png");
        EXPECT_EQ(QByteArray(whole.bytes.data(), qsizetype(whole.bytes.size())), bytes);

        const ClipboardPictureOffer refused =
            ReadClipboardPicture(std::chrono::milliseconds(5000), bytes.size() - 1, {"image/png"});
        EXPECT_TRUE(refused.tooLarge);
        EXPECT_TRUE(refused.bytes.empty());
        xclip.kill();
        xclip.waitForFinished(5000);
    }
}

} // namespace
