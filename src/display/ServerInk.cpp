/*
 * Inverts rectangles on a window through the toolkit's own xcb connection, keeping the X calls out
 * of Qt code. ForThisDisplay returns an object only when that connection exists and works. Invert
 * makes a graphics context for the target window when needed, turns the rectangles into xcb
 * rectangles, sends them in batches and flushes. The destructor frees the context.
 */
#include "display/ServerInk.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>

#include <xcb/xcb.h>

struct ServerInk::State {
    xcb_connection_t* connection = nullptr;
    xcb_gcontext_t gc = 0;
    xcb_window_t gcWindow = 0; // the window the graphics context was made for
    // Reused between calls so the rectangle buffer is not allocated again each time.
    std::vector<xcb_rectangle_t> wire;
};

xcb_connection_t* ToolkitXcbConnection() {
    // Only the xcb platform offers the native X11 interface asked for next.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return nullptr;
    }
    return connection;
}

std::unique_ptr<ServerInk> ServerInk::ForThisDisplay() {
    xcb_connection_t* connection = ToolkitXcbConnection();
    if (connection == nullptr) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->connection = connection;
    return std::unique_ptr<ServerInk>(new ServerInk(std::move(state)));
}

ServerInk::ServerInk(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

ServerInk::~ServerInk() {
    // The context is freed only when one was made and the connection still works.
    if (state_->gc != 0 && xcb_connection_has_error(state_->connection) == 0) {
        xcb_free_gc(state_->connection, state_->gc);
        xcb_flush(state_->connection);
    }
}

void ServerInk::Invert(unsigned long window, const std::vector<QRect>& rects) {
    if (rects.empty() || window == 0) {
        return;
    }
    State& s = *state_;
    const auto target = xcb_window_t(window);
    if (s.gc == 0 || s.gcWindow != target) {
        // A graphics context serves every drawable of its screen and depth; one is made
        // again for a new window, in case it lies elsewhere.
        if (s.gc != 0) {
            xcb_free_gc(s.connection, s.gc);
        }
        s.gc = xcb_generate_id(s.connection);
        // GX_INVERT makes each fill flip the bits under it whatever the colour, so filling the
        // same rectangles twice restores the pixels. Turning exposures off means no
        // GraphicsExposure events come back.
        const uint32_t values[] = {XCB_GX_INVERT, 0};
        xcb_create_gc(s.connection, s.gc, target, XCB_GC_FUNCTION | XCB_GC_GRAPHICS_EXPOSURES,
                      values);
        s.gcWindow = target;
    }
    s.wire.clear();
    s.wire.reserve(rects.size());
    for (const QRect& r : rects) {
        // The values are narrowed to the 16-bit fields of an X rectangle.
        s.wire.push_back(
            {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    }
    // Well within the smallest request size a server must take (4 bytes a unit, 8 bytes a
    // rectangle).
    constexpr size_t kPerRequest = 16000;
    // Sends at most kPerRequest rectangles a request: 40000 rectangles go as 16000, 16000 and
    // 8000.
    for (size_t at = 0; at < s.wire.size(); at += kPerRequest) {
        const auto count = uint32_t(std::min(kPerRequest, s.wire.size() - at));
        xcb_poly_fill_rectangle(s.connection, target, s.gc, count, s.wire.data() + at);
    }
    // Flushing hands the requests to the server without waiting for any reply.
    xcb_flush(s.connection);
}
