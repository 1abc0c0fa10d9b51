// Shows the tool tips of the menu bar's own items (the results at its right), which a menu
// bar does not show by itself: the length item tells dX and dY in the scale's unit there.
#pragma once

#include <QObject>

class QMenuBar;

class MenuBarToolTips : public QObject {
public:
    // Watches `bar` and lives as long as it.
    explicit MenuBarToolTips(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* bar_;
};
