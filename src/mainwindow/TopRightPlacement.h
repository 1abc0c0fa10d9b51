// Keeps a top-level window within the screen and at its top-right corner, counting the
// frame that the window manager puts around it. The frame is known only some time after
// the window is shown, so the fit is done again whenever it changes.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QSize>
#include <optional>

class ISystemInfo;
class QWidget;

class TopRightPlacement {
public:
    TopRightPlacement(QWidget& window, ISystemInfo& system)
        : window_(window)
        , system_(system) {}

    // The frame around the window as the window manager has it now (none before showing).
    QMargins FrameMargins() const;
    // The window's size with its frame.
    QSize OuterSize() const;
    void SetOuterSize(QSize outer);
    // Shrinks the window to the screen where it is larger, then places it top right.
    void FitToScreen();
    void PlaceTopRight();
    // Fits and places the window again when its frame has changed since the last fit; true
    // when it did.
    bool FollowFrame();

    // The window has just been shown: for a short while the window manager settles it.
    void Shown();
    // The outer size worked out for the window's picture.
    void Fitted(QSize outer);
    // While the window manager settles a window just shown it may answer a resize asked for
    // before it framed the window late, after a later one: the size last fitted is asked for
    // again (a few times at most). True when it was.
    bool KeepFitWhileSettling();
    // A tiling window manager may keep a size of its own for the window and answer a resize
    // with no event at all (XWayland under wlroots compositors): the window then lays out and
    // paints the size it asked for while the screen shows it at the manager's, with old
    // pixels around. Given the size the window really has (`shown`, once the manager had time
    // to answer), the window takes it and the fit is not asked for again. True when it did.
    bool TakeShownSize(std::optional<QSize> shown);

private:
    QWidget& window_;
    ISystemInfo& system_;
    QMargins lastFrame_{-1, -1, -1, -1}; // the frame last fitted to the screen
    QElapsedTimer sinceShown_;
    QSize fitted_;
    int askedAgain_ = 0;
};
