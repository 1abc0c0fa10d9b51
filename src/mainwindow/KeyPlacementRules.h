// Which keys place points on the picture: only while the picture has the keyboard focus (a
// click on it, or Tab, gives it the focus; Esc gives the keys back to the comment box), so
// that a key typed into the comment box or on a button is never taken for anything else.
// With the pointer over the picture the arrow keys move it by one pixel of the picture (ten
// with Shift), Space clicks at the pointer and, pressed again within the double-click time at the
// same place, double clicks; + and - change the magnifier's factor. A completed measurement
// hands the focus to the comment box, and with it the keys.
#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <cstdint>

namespace KeyPlacement {

enum class Action { None, Move, Click, DoubleClick, FactorUp, FactorDown, ReturnKeys };

// What happens around the key.
struct Situation {
    int16_t MeasureState = 0;
    // The picture itself has the keyboard focus (not the comment box, a button or a box).
    bool pictureHasFocus = false;
    bool pointerOverPicture = false;
    bool magnifierShown = false;
    // Milliseconds since the last click given by the keyboard, or negative when there was
    // none; whether the pointer has stayed where that click was; the double-click time.
    qint64 sinceLastKeyClickMs = -1;
    bool samePlaceAsLastKeyClick = false;
    int doubleClickMs = 400;
};

struct Decision {
    Action action = Action::None;
    QPoint step; // for Move, in pixels of the picture
};

// Whether `key` can place, click, zoom or hand the keys back at all; any other key goes
// straight to the focused control, without asking where the pointer is.
bool Concerns(int key);

Decision Decide(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, const Situation& now);

// Along one axis: the box pixel an arrow key moves the pointer to from box pixel `boxPixel`,
// `steps` pixels of the picture away at `MagStep` (1..4 for 50 % to 200 %): the first box
// pixel that shows that picture pixel. At 50 %, where every other picture pixel is shown by
// no box pixel, the next one that is shown.
int SteppedBoxPixel(int boxPixel, int steps, int MagStep);

// The pointer `step` away from `pointer`, kept on `picture` (the part of the picture shown,
// screen pixels): the keys never walk the pointer off the picture.
QPoint Moved(QPoint pointer, QPoint step, QRect picture);

} // namespace KeyPlacement
