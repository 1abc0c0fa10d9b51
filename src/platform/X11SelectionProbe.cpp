#include "platform/X11SelectionProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the SelectionNotify sent to `window` until `deadline`.
bool AwaitSelectionNotify(Display* display, Window window, Clock::time_point deadline) {
    XEvent event;
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == window) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, int(left.count())) < 0) {
            return false;
        }
    }
}

} // namespace

ClipboardOwnerProbe ProbeClipboardOwner(std::chrono::milliseconds bound, uint64_t knownSilent) {
    ClipboardOwnerProbe probe;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return probe;
    }
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(display, clipboard);
    probe.owner = owner;
    if (owner == None) {
        probe.state = ClipboardOwnerState::NoOwner;
    } else if (owner == knownSilent) {
        probe.state = ClipboardOwnerState::Silent;
    } else {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const Atom targets = XInternAtom(display, "TARGETS", False);
        const Atom property = XInternAtom(display, "LINEALIS_CLIPBOARD_PROBE", False);
        XConvertSelection(display, clipboard, targets, property, window, CurrentTime);
        XFlush(display);
        probe.state = AwaitSelectionNotify(display, window, Clock::now() + bound)
                          ? ClipboardOwnerState::Answered
                          : ClipboardOwnerState::Silent;
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return probe;
}
