/*
 * Shows tool tips for the menu bar's own items by filtering its tool-tip events: there is no tip
 * for a menu, for empty space, or where the tip is only the caption without its ampersands;
 * otherwise the item's tip shows.
 */
#include "mainwindow/MenuBarToolTips.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenuBar>
#include <QToolTip>

MenuBarToolTips::MenuBarToolTips(QMenuBar* bar)
    : QObject(bar)
    , bar_(bar) {
    bar_->installEventFilter(this);
}

bool MenuBarToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar_ || event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    QAction* item = bar_->actionAt(help->pos());
    // An item without a tip of its own answers with its caption: nothing to add to it.
    QString caption = item != nullptr ? item->text() : QString();
    caption.remove(QLatin1Char('&'));
    if (item == nullptr || item->menu() != nullptr || item->toolTip() == caption) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the item's rectangle lets Qt hide the tip once the pointer leaves that item.
    QToolTip::showText(help->globalPos(), item->toolTip(), bar_, bar_->actionGeometry(item));
    return true;
}
