// The aids to placing points exactly: the magnifier window with its menu items and its
// section of lq.ini, and the keys that move the pointer over the picture by single screen
// pixels and click with Space while the picture has the keyboard focus, so that a whole
// measurement can be made from the keyboard. A ring around the picture shows when it has
// the keys.
#pragma once

#include "settings/MagnifierSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class Magnifier;
class MeasureLogic;
class PictureBox;
class QAction;
class QKeyEvent;
class QFrame;
class QMenu;
class QTimer;
class QWidget;
struct SettingsModule;

// What the aids work on, from the main window.
struct PrecisionAidTargets {
    QWidget* window = nullptr;
    PictureBox* picture = nullptr;
    // The scroll area that shows the picture; the focus ring is drawn around it.
    QWidget* pictureHost = nullptr;
    // The menus that get the magnifier's item at their end, after a separator.
    QMenu* editMenu = nullptr;
    QMenu* popupMenu = nullptr;
    const MeasureLogic* measure = nullptr;
    SettingsModule* settings = nullptr;
    double twipsX = 15.0;
    double twipsY = 15.0;
    int doubleClickMs = 400;
    // A left click and a double click on the picture at the pointer (twips of the box).
    std::function<void(float X, float Y)> click;
    std::function<void()> doubleClick;
    // Esc on the picture: the keys go back to the comment box.
    std::function<void()> returnKeys;
};

class PrecisionAids : public QObject {
    Q_OBJECT
public:
    PrecisionAids(PrecisionAidTargets targets, QObject* parent);

    // Writes a change of the magnifier's place or size still waiting to be saved. The main
    // window calls it while it is being destroyed, before the menus and the settings it reads
    // are gone.
    void SavePending();

    // A key pressed in the main window: true when it placed, clicked, zoomed or handed the
    // keys back (it then goes no further), false when it belongs to the focused control.
    bool KeyPress(const QKeyEvent& key);

    // The measurement or its lines changed.
    void MeasureChanged();

    // Shows or hides the magnifier, as its menu items do.
    void SetMagnifierShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restore();
    void SaveSoon();
    void SaveNow();
    void PointerMoved(float X, float Y);
    bool PointerOverPicture() const;
    void FollowFocus();

    PrecisionAidTargets targets_;
    Magnifier* magnifier_ = nullptr;
    QAction* editItem_ = nullptr;
    QAction* popupItem_ = nullptr;
    QTimer* saveTimer_ = nullptr;
    QFrame* focusRing_ = nullptr;
    MagnifierSettings stored_;
    bool restored_ = false;
    bool ending_ = false;
    // The pointer's box pixel as the picture box last reported it, while it is over the box.
    std::optional<QPoint> pointer_;
    QElapsedTimer sinceKeyClick_;
    QPoint keyClickAt_;
};
