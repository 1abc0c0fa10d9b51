// The X11 desktop services where no X server can be reached: every call fails with a reason
// and nothing crashes.
#include "platform/X11Desktop.h"
#include "support/ScopedEnv.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(X11DesktopWithoutDisplay, EveryServiceFailsWithAReason) {
    const std::optional<QByteArray> displays[] = {std::nullopt, QByteArray(""),
                                                  QByteArray(":4093")};
    for (const auto& display : displays) {
        SCOPED_TRACE(display ? display->toStdString() : "unset");
        ScopedEnv variable("DISPLAY", display);
        X11Desktop desktop;
        EXPECT_FALSE(desktop.IsAvailable());
        EXPECT_TRUE(desktop.UnavailableReason().contains(QStringLiteral("X11")))
            << desktop.UnavailableReason().toStdString();

        QString error;
        EXPECT_FALSE(desktop.ActivateTask(1, &error));
        EXPECT_EQ(error, desktop.UnavailableReason());
        error.clear();
        EXPECT_FALSE(desktop.SendKeys(QStringLiteral("%p"), true, &error));
        EXPECT_EQ(error, desktop.UnavailableReason());
    }
}

TEST(X11DesktopWithoutDisplay, OwnWindowIsStillBroughtForwardByTheToolkit) {
    // On a platform other than xcb the program's windows are not X11 windows; raising and
    // activating them is the toolkit's part alone.
    ScopedEnv variable("DISPLAY", std::nullopt);
    X11Desktop desktop;
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString error;
    EXPECT_TRUE(desktop.FocusOwnWindow(&window, &error)) << error.toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace
