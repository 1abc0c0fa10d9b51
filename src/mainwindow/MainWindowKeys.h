// The keys of the main window: Alt+A ticks "&Auto Increment" anywhere in the window, the
// menus' shortcuts win over the comment box's own editing keys, Enter in the comment box
// saves, and the box selects its whole text when it takes the focus. While the picture has
// the focus, the keys that place points on it come first.
#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QKeySequence;
class QLineEdit;
class QMenu;
class QWidget;

// What the key filter works on: the widgets it reads and what it calls back.
struct MainWindowKeyTargets {
    QWidget* window = nullptr;
    QLineEdit* comment = nullptr;
    QCheckBox* autoIncrement = nullptr;
    // Menus whose shortcuts win over the comment box's own keys.
    QList<QMenu*> menus;
    std::function<void()> commentGotFocus;
    std::function<void(int KeyCode, int Shift)> commentKeyDown;
    // Offered every key pressed in the window first: true when it placed a point on the
    // picture (the arrow keys and Space while the picture has the focus), and goes no
    // further.
    std::function<bool(const QKeyEvent& key)> placementKey;
};

class MainWindowKeys : public QObject {
public:
    explicit MainWindowKeys(MainWindowKeyTargets targets, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ClaimsShortcut(const QKeySequence& keys) const;

    MainWindowKeyTargets targets_;
};
