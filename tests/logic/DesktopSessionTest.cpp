// Which sessions count as Wayland ones: the session type first, else a Wayland display.
#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

namespace {

// Each row expects a set session type to decide in any letter case ("x11" wins over a "wayland-0"
// display), while an unset or empty type falls back to whether WAYLAND_DISPLAY is set.
TEST(DesktopSession, TheSessionTypeDecidesElseAWaylandDisplay) {
    const struct {
        const char* type; // nullptr: not set
        const char* display;
        bool wayland;
    } cases[] = {
        {"wayland", nullptr, true}, {"Wayland", nullptr, true},   {"x11", "wayland-0", false},
        {"tty", nullptr, false},    {nullptr, "wayland-0", true}, {nullptr, nullptr, false},
        {"", "wayland-1", true},
    };
    for (const auto& c : cases) {
        // A fresh environment starts empty, so only this row's variables are seen, never the test
        // process's own.
        QProcessEnvironment env;
        if (c.type != nullptr) {
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromLatin1(c.type));
        }
        if (c.display != nullptr) {
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.display));
        }
        // The message names both inputs, since a failure inside the loop does not otherwise show
        // which row broke.
        EXPECT_EQ(IsWaylandSession(env), c.wayland)
            << (c.type ? c.type : "(unset)") << " " << (c.display ? c.display : "(unset)");
    }
}

} // namespace
