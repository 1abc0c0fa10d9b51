// The screen capture through the desktop's screenshot service, against the testportal helper
// on a private session bus: a picture, a cancel, a refusal, an error, silence and no service
// at all each end in their own outcome, within the bounds, with the event loop running.
#include "platform/PortalScreenCapture.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Kind = ScreenCaptureOutcome::Kind;

// Fixture that starts its own session dbus-daemon and connects to it under the name portal-test,
// so the capture under test and the testportal helper meet only on that bus.
class PortalCapture : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped, not failed, where no dbus-daemon is installed.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        // --print-address=1 makes the daemon write its bus address to standard output, and the
        // first line read below is that address.
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")});
        daemon_.start();
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        // qWaitFor keeps the event loop running for up to 5 s while it waits for the address line.
        ASSERT_TRUE(QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 5000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty());
        bus_.emplace(QDBusConnection::connectToBus(address_, QStringLiteral("portal-test")));
        ASSERT_TRUE(bus_->isConnected());
    }
    void TearDown() override {
        // The helper is killed before the connection is dropped and the daemon last, since both
        // clients use the daemon's bus.
        if (portal_.state() != QProcess::NotRunning) {
            portal_.kill();
            portal_.waitForFinished(3000);
        }
        bus_.reset();
        // Dropping the named connection lets the next test's connectToBus under the same name open
        // a new one.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-test"));
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }

    void startPortal(const QString& mode, const QString& picture = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The helper's session bus is pointed at the private daemon, not at the desktop's bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        portal_.setProcessEnvironment(env);
        portal_.setProgram(QStringLiteral(LINEALIS_HELPER_DIR "/testportal"));
        // mode chooses how the helper answers; picture is the file it reports, empty where unused.
        portal_.setArguments({mode, picture});
        portal_.start();
        ASSERT_TRUE(portal_.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return portal_.canReadLine(); }, 5000));
        // The helper prints "ready" once it is on the bus; waiting for it keeps a capture from
        // finding no service by starting too soon.
        ASSERT_EQ(portal_.readLine().trimmed(), "ready");
    }

    // One capture: its outcome, how long it took, and how often a 20 ms timer ticked
    // meanwhile (the window keeps painting).
    struct Result {
        ScreenCaptureOutcome outcome;
        qint64 ms = 0;
        int ticks = 0;
    };
    // Runs one capture while a 20 ms timer ticks, so the tick count shows how far the event loop
    // kept running during the wait, which is bounded at 15 s.
    Result capture(PortalScreenCapture& screen, bool interactive) {
        std::optional<ScreenCaptureOutcome> outcome;
        int calls = 0;
        QTimer tick;
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        QElapsedTimer clock;
        clock.start();
        screen.Capture(interactive, [&](const ScreenCaptureOutcome& o) {
            outcome = o;
            ++calls;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
        const qint64 ms = clock.elapsed();
        // The extra 50 ms gives a second, late call of the callback time to arrive and be counted.
        QTest::qWait(50);
        EXPECT_EQ(calls, 1); // exactly once
        // value_or gives an empty outcome when none arrived, so the test goes on to report the
        // failed expectations.
        return {outcome.value_or(ScreenCaptureOutcome{}), ms, ticks};
    }

    QProcess daemon_;
    QProcess portal_;
    QString address_;
    std::optional<QDBusConnection> bus_;
};

TEST_F(PortalCapture, EachAnswerOfTheServiceEndsInItsOwnOutcome) {
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("screenshot.png"));
    ASSERT_TRUE(QImage(QSize(64, 48), QImage::Format_RGB32).save(picture));
    const struct {
        const char* mode;
        Kind kind;
    } cases[] = {
        {"answer", Kind::Picture}, {"quick", Kind::Picture}, {"cancel", Kind::Cancelled},
        {"deny", Kind::Failed},    {"error", Kind::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        startPortal(QString::fromLatin1(c.mode), picture);
        PortalScreenCapture screen(*bus_);
        // The capture is interactive only in the cancel case; the helper's log line, checked
        // below, echoes the flag.
        const Result r = capture(screen, c.kind == Kind::Cancelled);
        EXPECT_EQ(r.outcome.kind, c.kind) << r.outcome.detail.toStdString();
        EXPECT_EQ(r.outcome.file, c.kind == Kind::Picture ? picture : QString());
        if (c.kind == Kind::Failed) {
            EXPECT_FALSE(r.outcome.detail.isEmpty());
        }
        // The helper writes one line for each call it receives; modal is true in every case, and
        // interactive follows the argument.
        ASSERT_TRUE(QTest::qWaitFor([this] { return portal_.canReadLine(); }, 2000));
        EXPECT_EQ(portal_.readLine().trimmed(), c.kind == Kind::Cancelled
                                                    ? "call interactive=true modal=true"
                                                    : "call interactive=false modal=true");
        // The helper is killed at the end of each case so the next startPortal starts a new one.
        portal_.kill();
        portal_.waitForFinished(3000);
    }
}

TEST_F(PortalCapture, SilenceAndNoServiceEndWithinTheBoundWhileTheLoopRuns) {
    {
        SCOPED_TRACE("a service that never answers");
        startPortal(QStringLiteral("silent"));
        PortalScreenCapture screen(*bus_);
        // The bound is lowered to 800 ms; the timed-out outcome must come after at least 700 ms,
        // and more than 10 ticks show that the loop ran meanwhile, where a loop free the whole
        // time would tick about 40 times.
        screen.answerTimeoutMs = 800;
        const Result r = capture(screen, false);
        EXPECT_EQ(r.outcome.kind, Kind::TimedOut);
        EXPECT_GE(r.ms, 700);
        EXPECT_LT(r.ms, 8000);
        EXPECT_GT(r.ticks, 10);
        portal_.kill();
        portal_.waitForFinished(3000);
    }
    {
        SCOPED_TRACE("no service on the bus");
        // With no helper started, nothing answers on the bus, and the outcome is NoService within
        // 6 s.
        PortalScreenCapture screen(*bus_);
        const Result r = capture(screen, false);
        EXPECT_EQ(r.outcome.kind, Kind::NoService);
        EXPECT_LT(r.ms, 6000);
    }
    {
        SCOPED_TRACE("no bus at all");
        // A connection named never-connected was never opened, so it is not connected; the outcome
        // is NoService with a detail text.
        PortalScreenCapture screen(QDBusConnection(QStringLiteral("never-connected")));
        const Result r = capture(screen, false);
        EXPECT_EQ(r.outcome.kind, Kind::NoService);
        EXPECT_FALSE(r.outcome.detail.isEmpty());
    }
}

TEST_F(PortalCapture, ASecondCaptureWhileOneIsUnderWayFailsAndLeavesTheFirst) {
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(QImage(QSize(8, 8), QImage::Format_RGB32).save(picture));
    startPortal(QStringLiteral("answer"), picture);
    PortalScreenCapture screen(*bus_);
    std::optional<ScreenCaptureOutcome> first;
    std::optional<ScreenCaptureOutcome> second;
    // Two captures are started at once on one object; the second ends as Failed while the first
    // still ends with the picture.
    screen.Capture(false, [&](const ScreenCaptureOutcome& o) { first = o; });
    screen.Capture(false, [&](const ScreenCaptureOutcome& o) { second = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 8000));
    EXPECT_EQ(second->kind, Kind::Failed);
    EXPECT_EQ(first->kind, Kind::Picture);
}

} // namespace
