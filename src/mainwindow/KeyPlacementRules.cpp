#include "mainwindow/KeyPlacementRules.h"

#include "display/MagnifierRules.h"
#include "settings/SettingsModule.h"

#include <algorithm>

namespace KeyPlacement {

namespace {

// The states in which a click on the picture does something: the keys click as the mouse
// does, the result shown included (a click clears it).
bool Clickable(int16_t state) {
    return state == MeasureState::LockSlope || state == MeasureState::StartPoint ||
           state == MeasureState::EndPoint || state == MeasureState::Result;
}

} // namespace

bool Concerns(int key) {
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

Decision Decide(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, const Situation& now) {
    if (!Concerns(key) || !now.pictureHasFocus) {
        return {}; // typed into the comment box, a button or a check box: theirs
    }
    if (key == Qt::Key_Escape) {
        return modifiers == Qt::NoModifier ? Decision{Action::ReturnKeys, {}} : Decision{};
    }
    if (!now.pointerOverPicture) {
        return {};
    }
    // The keypad's keys count as the main ones; Ctrl, Alt and Meta leave the keys to others.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    const bool shift = held == Qt::ShiftModifier;
    if (held != Qt::NoModifier && !shift) {
        return {};
    }
    if (key == Qt::Key_Space) {
        // A key held down clicks once.
        if (shift || autoRepeat) {
            return {};
        }
        // The second press within the double-click time: as a double click, also when the
        // first one already ended the measurement (the end point waits for its second click).
        if (now.sinceLastKeyClickMs >= 0 && now.sinceLastKeyClickMs <= now.doubleClickMs &&
            now.samePlaceAsLastKeyClick) {
            return {Action::DoubleClick, {}};
        }
        return Clickable(now.MeasureState) ? Decision{Action::Click, {}} : Decision{};
    }
    if (!Clickable(now.MeasureState)) {
        return {};
    }
    const int distance = shift ? 10 : 1;
    switch (key) {
    case Qt::Key_Left:
        return {Action::Move, QPoint(-distance, 0)};
    case Qt::Key_Right:
        return {Action::Move, QPoint(distance, 0)};
    case Qt::Key_Up:
        return {Action::Move, QPoint(0, -distance)};
    case Qt::Key_Down:
        return {Action::Move, QPoint(0, distance)};
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return now.magnifierShown ? Decision{Action::FactorUp, {}} : Decision{};
    case Qt::Key_Minus:
        return now.magnifierShown && !shift ? Decision{Action::FactorDown, {}} : Decision{};
    default:
        return {};
    }
}

int SteppedBoxPixel(int boxPixel, int steps, int MagStep) {
    if (steps == 0) {
        return boxPixel;
    }
    const int direction = steps > 0 ? 1 : -1;
    int target = MagnifierRules::PicturePixelOf(boxPixel, MagStep) + steps;
    // At most one picture pixel in two goes unshown.
    for (int tries = 0; tries < 2; ++tries, target += direction) {
        const MagnifierRules::BoxSpan shown = MagnifierRules::BoxPixelsOf(target, MagStep);
        if (shown.first <= shown.last) {
            return shown.first;
        }
    }
    return boxPixel + steps;
}

QPoint Moved(QPoint pointer, QPoint step, QRect picture) {
    if (picture.isEmpty()) {
        return pointer;
    }
    const QPoint to = pointer + step;
    return {std::clamp(to.x(), picture.left(), picture.right()),
            std::clamp(to.y(), picture.top(), picture.bottom())};
}

} // namespace KeyPlacement
