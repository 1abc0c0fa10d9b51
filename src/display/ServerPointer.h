// The pointer as the X server knows it, in the pixels of a native window: where its hot spot
// is and a move of it, with no rounding through the program's logical pixels (at a display
// scale of 1.25 a logical position cannot name every screen pixel). Only on the xcb platform;
// the X calls stay in ServerPointer.cpp, since xcb's names clash with Qt's headers.
#pragma once

#include <QPoint>
#include <memory>
#include <optional>

class ServerPointer {
public:
    // The pointer of this program's X connection, or null when it does not run on xcb.
    static std::unique_ptr<ServerPointer> ForThisDisplay();
    ~ServerPointer();
    ServerPointer(const ServerPointer&) = delete;
    ServerPointer& operator=(const ServerPointer&) = delete;

    // The hot spot in pixels of the native window `window`; nothing when the pointer is on
    // another screen or the server gave no answer.
    std::optional<QPoint> Where(unsigned long window) const;
    // Puts the hot spot on pixel `at` of the native window `window`.
    void MoveTo(unsigned long window, QPoint at) const;

private:
    struct State;
    explicit ServerPointer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
