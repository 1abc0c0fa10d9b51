// Inverting ink drawn by the X server itself: rectangles sent on a window with a graphics
// context whose function inverts what lies under it, so no pixels are uploaded and nothing
// waits for an answer. Only on the xcb platform; the X calls stay in ServerInk.cpp, since
// Xlib's and xcb's macros and names clash with Qt's headers.
#pragma once

#include <QRect>
#include <memory>
#include <vector>

struct xcb_connection_t;

// The X connection of the toolkit, or null when the program does not run on xcb (or the
// connection broke).
xcb_connection_t* ToolkitXcbConnection();

class ServerInk {
public:
    // The ink of this program's X connection, or null when it does not run on xcb.
    static std::unique_ptr<ServerInk> ForThisDisplay();
    ~ServerInk();
    ServerInk(const ServerInk&) = delete;
    ServerInk& operator=(const ServerInk&) = delete;

    // Inverts every pixel of `rects` (pixels of the native window `window`) and hands the
    // requests to the server at once. Rectangles must lie within 16-bit coordinates.
    void Invert(unsigned long window, const std::vector<QRect>& rects);

private:
    struct State;
    explicit ServerInk(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
