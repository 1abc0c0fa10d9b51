/*
 * Reads and moves the X pointer in native window pixels over the toolkit's xcb connection.
 * ForThisDisplay returns an object only when that connection exists. Where waits for the server's
 * reply, while MoveTo sends a warp and flushes without waiting.
 */
#include "display/ServerPointer.h"

#include "display/ServerInk.h"

#include <cstdlib>

#include <xcb/xcb.h>

struct ServerPointer::State {
    xcb_connection_t* connection = nullptr;
};

std::unique_ptr<ServerPointer> ServerPointer::ForThisDisplay() {
    xcb_connection_t* connection = ToolkitXcbConnection();
    if (connection == nullptr) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->connection = connection;
    return std::unique_ptr<ServerPointer>(new ServerPointer(std::move(state)));
}

ServerPointer::ServerPointer(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

ServerPointer::~ServerPointer() = default;

std::optional<QPoint> ServerPointer::Where(unsigned long window) const {
    xcb_connection_t* connection = state_->connection;
    if (window == 0 || xcb_connection_has_error(connection) != 0) {
        return std::nullopt;
    }
    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection, xcb_window_t(window));
    // Blocks until the server answers, and is null when the request failed.
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<QPoint> at;
    // When the pointer is on another screen, the window-relative coordinates carry no position.
    if (reply->same_screen != 0) {
        at = QPoint(reply->win_x, reply->win_y);
    }
    // xcb allocates replies with malloc, and the caller frees them.
    std::free(reply);
    return at;
}

void ServerPointer::MoveTo(unsigned long window, QPoint at) const {
    xcb_connection_t* connection = state_->connection;
    if (window == 0 || xcb_connection_has_error(connection) != 0) {
        return;
    }
    // With no source window and a zero source rectangle, the warp happens wherever the pointer is,
    // to `at` relative to `window`.
    xcb_warp_pointer(connection, XCB_NONE, xcb_window_t(window), 0, 0, 0, 0, int16_t(at.x()),
                     int16_t(at.y()));
    xcb_flush(connection);
}
