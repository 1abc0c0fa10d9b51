/*
 * Child side of the XTest injector. writeAll and readAll move whole byte blocks over pipe
 * descriptors. runInjector opens its own X connection, reports with one byte whether XTest is
 * there, then reads fixed-size InjectorCommand records and plays each as paced fake motion, key or
 * button events. After each command it waits for the X server and answers one byte, so the parent
 * can block on that byte. It leaves through _Exit, which skips destructors and atexit handlers.
 */
#include "PointerInjector.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace bench {

namespace {

// Moves all `size` bytes through `transfer` (read or write), again after an interruption.
template <typename Byte, typename Transfer>
bool transferAll(int fd, Byte* bytes, size_t size, Transfer transfer) {
    while (size > 0) {
        const ssize_t n = transfer(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A return of 0 (end of file, closed pipe) also ends the transfer; otherwise the loop
        // would never finish.
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool writeAll(int fd, const void* data, size_t size) {
    return transferAll(fd, static_cast<const char*>(data), size, ::write);
}

bool readAll(int fd, void* data, size_t size) {
    return transferAll(fd, static_cast<char*>(data), size, ::read);
}

namespace {

// A smooth path over the area, a few pixels to a few tens of pixels per move, as a hand moves.
void pathPoint(const InjectorCommand& c, int step, int& x, int& y) {
    const double t = double(step + c.phase);
    // With w = 1900, hx = 926, so x stays at least 24 pixels inside the area's edges; the two
    // frequencies keep the path from retracing itself.
    const double hx = std::max(1.0, c.w / 2.0 - 24);
    const double hy = std::max(1.0, c.h / 2.0 - 24);
    x = c.x + int(c.w / 2.0 + hx * std::sin(t * 0.031));
    y = c.y + int(c.h / 2.0 + hy * std::sin(t * 0.047 + 1.0));
}

void sleepUntil(timespec& next, int intervalUs) {
    // The deadline is absolute, so time spent sending does not add drift; 8000 µs adds 8,000,000
    // ns, and the carry moves whole seconds.
    next.tv_nsec += long(intervalUs) * 1000;
    while (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        ++next.tv_sec;
    }
    // clock_nanosleep returns the error number instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
}

} // namespace

void runInjector(int commands, int answers) {
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok =
        display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
    const char ready = ok ? 1 : 0;
    writeAll(answers, &ready, 1);
    if (!ok) {
        std::_Exit(0);
    }
    const KeyCode pageDown = XKeysymToKeycode(display, XK_Next);
    const KeyCode pageUp = XKeysymToKeycode(display, XK_Prior);
    InjectorCommand c;
    while (readAll(commands, &c, sizeof c) && c.kind != InjectorCommand::Quit) {
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        for (int i = 0; i < c.count; ++i) {
            if (c.kind == InjectorCommand::Moves) {
                int x = 0, y = 0;
                pathPoint(c, i, x, y);
                XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
            } else if (c.kind == InjectorCommand::Keys) {
                // Down and up alternate, so the view ends near where it began.
                const KeyCode key = i % 2 == 0 ? pageDown : pageUp;
                XTestFakeKeyEvent(display, key, True, CurrentTime);
                XTestFakeKeyEvent(display, key, False, CurrentTime);
            } else if (c.kind == InjectorCommand::Click) {
                XTestFakeMotionEvent(display, -1, c.x, c.y, CurrentTime);
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
            }
            // Each event is sent at once, so the pacing reaches the server.
            XFlush(display);
            sleepUntil(next, c.intervalUs);
        }
        // Waits until the server has handled every event before answering done.
        XSync(display, False);
        const char done = 1;
        writeAll(answers, &done, 1);
    }
    XCloseDisplay(display);
    std::_Exit(0);
}

} // namespace bench
