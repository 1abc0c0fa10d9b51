// A picture dropped on a window: one picture file (a file manager's drag) is handed on to be
// opened, picture data (a browser's or an image viewer's drag) to be shown as a pasted
// picture; anything else is refused. It watches the window's four drag events; a drop is
// always taken as a copy, never a move.
#pragma once

#include "acquisition/DroppedPicture.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;
class QWidget;

class PictureDrop : public QObject {
    Q_OBJECT
public:
    // Watches the drags over `window`, which then takes drops. After a drop has ended (the
    // source waits until then), `openFile` gets a dropped file, `showBytes` dropped picture
    // data.
    PictureDrop(QWidget* window, std::function<void(const QString&)> openFile,
                std::function<void(const QByteArray&)> showBytes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DragEnter(QDragEnterEvent* event);
    void DragMove(QDragMoveEvent* event);
    void DragLeave(QDragLeaveEvent* event);
    void Drop(QDropEvent* event);

    std::function<void(const QString&)> openFile_;
    std::function<void(const QByteArray&)> showBytes_;
    // What the drag over the window brings, taken when it entered.
    DroppedPicture dragged_;
    QByteArray draggedBytes_;
};
