// silentowner: takes the X11 clipboard and never answers anyone who asks for it, as a program
// that hangs would. Prints "owner" once it holds the clipboard; runs until it is killed.
//   --lists-types      answers the question for the types it offers (five image types) but
//                      never sends any of them
//   --answer-on-usr1 FILE
//                      on SIGUSR1 takes the clipboard again with the same window, as a
//                      restarted owner that got the old one's window id, and from then on
//                      answers: FILE as image/png. Prints "answering" then.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t answerNow = 0;

void onUsr1(int) {
    answerNow = 1;
}

// A requestor may be gone by the time an old request is answered: no reason to end.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Answers one request: the types in `types`, or `png` for image/png when `png` is given.
void answer(Display* display, const XSelectionRequestEvent& request, const std::vector<Atom>& types,
            const std::vector<char>* png) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom imagePng = XInternAtom(display, "image/png", False);
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == targets) {
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
        reply.property = property;
    } else if (png != nullptr && request.target == imagePng) {
        XChangeProperty(display, request.requestor, property, imagePng, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(png->data()), int(png->size()));
        reply.property = property;
    } else if (png == nullptr) {
        return; // a type it lists but never sends
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    bool listsTypes = false;
    std::vector<char> png;
    bool answersOnUsr1 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lists-types") == 0) {
            listsTypes = true;
        } else if (std::strcmp(argv[i], "--answer-on-usr1") == 0 && i + 1 < argc) {
            std::ifstream file(argv[++i], std::ios::binary);
            png.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            answersOnUsr1 = true;
        }
    }
    struct sigaction action {};
    action.sa_handler = onUsr1;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("silentowner: no X display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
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

    std::vector<Atom> listed;
    for (const char* type : {"image/png", "image/bmp", "image/x-bmp", "image/jpeg", "image/tiff"}) {
        listed.push_back(XInternAtom(display, type, False));
    }
    const std::vector<Atom> answered{XInternAtom(display, "TARGETS", False),
                                     XInternAtom(display, "image/png", False)};
    bool answering = false;
    for (;;) {
        if (answersOnUsr1 && answerNow && !answering) {
            answering = true;
            XSetSelectionOwner(display, clipboard, window, CurrentTime);
            XSync(display, False);
            std::puts("answering");
            std::fflush(stdout);
        }
        if (!answering && !listsTypes) {
            // Its events are never read.
            pollfd none{-1, 0, 0};
            poll(&none, 0, 50);
            continue;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                if (answering) {
                    answer(display, event.xselectionrequest, answered, &png);
                } else {
                    answer(display, event.xselectionrequest, listed, nullptr);
                }
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 50);
    }
}
