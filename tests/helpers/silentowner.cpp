// silentowner: takes the X11 clipboard and never answers anyone who asks for it, as a program
// that hangs would. Prints "owner" once it holds the clipboard; runs until it is killed.
#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("silentowner: no X display\n", stderr);
        return 1;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        std::fputs("silentowner: could not take the clipboard\n", stderr);
        return 2;
    }
    XSync(display, False);
    std::puts("owner");
    std::fflush(stdout);
    for (;;) {
        pause(); // its events are never read
    }
}
