#include "mainwindow/TopRightPlacement.h"

#include "platform/SystemInfo.h"

#include <QWidget>
#include <QWindow>

namespace {

// How long a window manager takes to settle a new window, at the most, and how often the
// fitted size is asked for again meanwhile (a window manager that keeps another size wins).
constexpr qint64 kSettlingMs = 2500;
constexpr int kMostAskedAgain = 4;

} // namespace

QMargins TopRightPlacement::FrameMargins() const {
    // Asked of the window itself: the window manager frames it some time after it is shown.
    const QWindow* window = window_.windowHandle();
    return (window != nullptr && window_.isVisible()) ? window->frameMargins() : QMargins();
}

QSize TopRightPlacement::OuterSize() const {
    return window_.size().grownBy(FrameMargins());
}

void TopRightPlacement::SetOuterSize(QSize outer) {
    window_.resize(outer.shrunkBy(FrameMargins()));
}

void TopRightPlacement::FitToScreen() {
    const QRect screen = system_.ScreenRect();
    QSize outer = OuterSize();
    if (screen.height() < outer.height()) {
        outer.setHeight(screen.height());
        SetOuterSize(outer);
    }
    if (screen.width() < outer.width()) {
        outer.setWidth(screen.width());
        SetOuterSize(outer);
    }
    PlaceTopRight();
}

void TopRightPlacement::PlaceTopRight() {
    const QRect screen = system_.ScreenRect();
    const QMargins frame = FrameMargins();
    const QPoint framePos(screen.x() + screen.width() - OuterSize().width(), screen.y());
    // move() puts the client area where its own idea of the frame says; that idea may lag
    // behind the window manager, so aim the client area directly.
    const QPoint clientPos = framePos + QPoint(frame.left(), frame.top());
    window_.move(clientPos - (window_.geometry().topLeft() - window_.pos()));
}

bool TopRightPlacement::FollowFrame() {
    if (!window_.isVisible()) {
        return false;
    }
    const QMargins frame = FrameMargins();
    if (frame == lastFrame_) {
        return false;
    }
    lastFrame_ = frame;
    FitToScreen();
    return true;
}

void TopRightPlacement::Shown() {
    sinceShown_.start();
    askedAgain_ = 0;
}

void TopRightPlacement::Fitted(QSize outer) {
    fitted_ = outer;
}

bool TopRightPlacement::TakeShownSize(std::optional<QSize> shown) {
    if (!shown || shown->isEmpty() || !window_.isVisible() || *shown == window_.size()) {
        return false;
    }
    askedAgain_ = kMostAskedAgain;
    window_.resize(*shown);
    return true;
}

bool TopRightPlacement::KeepFitWhileSettling() {
    if (!fitted_.isValid() || !sinceShown_.isValid() || sinceShown_.elapsed() > kSettlingMs ||
        askedAgain_ >= kMostAskedAgain || !window_.isVisible() || OuterSize() == fitted_) {
        return false;
    }
    ++askedAgain_;
    SetOuterSize(fitted_);
    return true;
}
