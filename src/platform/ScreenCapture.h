// Taking a picture of the screen through the desktop: on Wayland (and on X11 desktops that
// offer it) the desktop's screenshot service asks the user, or takes the screen at once, and
// hands back a file. The answer comes later, through the event loop; the window keeps
// painting meanwhile.
#pragma once

#include <QString>
#include <functional>

struct ScreenCaptureOutcome {
    enum class Kind {
        Picture,   // `file` holds the picture; read it at once, the name may be used again
        Cancelled, // the user closed the desktop's dialog
        NoService, // no desktop service answers (no session bus, no screenshot service)
        Failed,    // the service answered with an error
        TimedOut,  // no answer within the bound
    };
    Kind kind = Kind::Failed;
    QString file;
    QString detail; // for the user: what went wrong
};

class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    // Asks for a picture of the screen; `interactive` lets the desktop offer its chooser.
    // `done` is called exactly once, from the event loop, also when the capture fails. A
    // capture asked for while one is under way fails at once.
    virtual void Capture(bool interactive,
                         std::function<void(const ScreenCaptureOutcome&)> done) = 0;
};
