#include "mainwindow/MainWindowKeys.h"

#include "display/EventCodes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <utility>

MainWindowKeys::MainWindowKeys(MainWindowKeyTargets targets, QObject* parent)
    : QObject(parent)
    , targets_(std::move(targets)) {}

bool MainWindowKeys::ClaimsShortcut(const QKeySequence& keys) const {
    for (const QMenu* menu : targets_.menus) {
        for (const QAction* item : menu->actions()) {
            if (item->isVisible() && item->isEnabled() && item->shortcut() == keys) {
                return true;
            }
        }
    }
    return false;
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here; the pointer's, the most frequent, leave at once.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        return false;
    }
    const auto* key =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            ? static_cast<QKeyEvent*>(event)
            : nullptr;
    // Alt+A anywhere in this window (not in a dialog or an open menu) ticks "&Auto Increment".
    if (key != nullptr && key->key() == Qt::Key_A && key->modifiers() == Qt::AltModifier &&
        QApplication::activePopupWidget() == nullptr && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == targets_.window) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // not a shortcut: deliver it as a key press, handled below
        } else {
            targets_.autoIncrement->setFocus(Qt::ShortcutFocusReason);
            targets_.autoIncrement->click();
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress && key != nullptr && targets_.placementKey &&
        QApplication::activePopupWidget() == nullptr &&
        QApplication::activeModalWidget() == nullptr && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == targets_.window &&
        targets_.placementKey(*key)) {
        return true;
    }
    if (watched == targets_.comment) {
        if (event->type() == QEvent::FocusIn) {
            // The box first takes the focus its own way, then the whole comment is selected.
            static_cast<QObject*>(targets_.comment)->event(event);
            targets_.commentGotFocus();
            return true;
        } else if (event->type() == QEvent::ShortcutOverride && key != nullptr &&
                   ClaimsShortcut(QKeySequence(key->keyCombination()))) {
            // The menu's shortcut wins over the text box's own editing keys (Ctrl+V pastes
            // an image, Ctrl+Z undoes the last row), as menu shortcuts do everywhere.
            return true;
        } else if (event->type() == QEvent::KeyPress && key != nullptr &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            targets_.commentKeyDown(kEnterKey, shiftCode(key->modifiers()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
