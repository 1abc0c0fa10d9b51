#include "acquisition/PictureDrop.h"

#include "platform/QtClipboard.h"

#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Takes the drop as a copy, or refuses it. Never a move: a file manager would remove a
// file it moved.
bool AcceptAsCopy(QDropEvent* event, const DroppedPicture& dropped) {
    if (dropped.kind == DroppedPicture::Kind::Nothing ||
        !event->possibleActions().testFlag(Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

PictureDrop::PictureDrop(QWidget* window, std::function<void(const QString&)> openFile,
                         std::function<void(const QByteArray&)> showBytes)
    : QObject(window)
    , openFile_(std::move(openFile))
    , showBytes_(std::move(showBytes)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool PictureDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
        DragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        DragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        DragLeave(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        Drop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void PictureDrop::DragEnter(QDragEnterEvent* event) {
    // What the drag brings is taken now, bytes included: on X11 a request for the offer at
    // the moment of the drop went unanswered in our tests (a Qt drag source driven through
    // XTest), while the same request during the drag is answered.
    const QMimeData& offered = *event->mimeData();
    if (event->source() != nullptr) {
        dragged_ = WhatIsDropped(offered);
        draggedBytes_ = dragged_.kind == DroppedPicture::Kind::Data ? offered.data(dragged_.Type)
                                                                    : QByteArray();
    } else {
        // Another program's drag: its types came with it, its bytes are asked for with one
        // bound for all of them, so that a source that stops answering holds nothing up long.
        const QDeadlineTimer deadline(QtClipboard::kDragBound);
        const auto left = [&deadline] {
            return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
        };
        QMimeData listed;
        for (const QString& type : offered.formats()) {
            listed.setData(type, {});
        }
        bool answered = true;
        const QString uriList = QStringLiteral("text/uri-list");
        if (offered.hasFormat(uriList)) {
            listed.setData(uriList, QtClipboard::DragData(offered, uriList, left(), &answered));
        }
        dragged_ = answered ? WhatIsDropped(listed) : DroppedPicture{};
        draggedBytes_ = dragged_.kind == DroppedPicture::Kind::Data
                            ? QtClipboard::DragData(offered, dragged_.Type, left())
                            : QByteArray();
    }
    if (dragged_.kind == DroppedPicture::Kind::Data && draggedBytes_.isEmpty()) {
        dragged_ = {}; // a source that does not hand the bytes over has given nothing
    }
    AcceptAsCopy(event, dragged_);
}

void PictureDrop::DragMove(QDragMoveEvent* event) {
    // Asked again at every move: the source may offer other actions as keys are pressed.
    AcceptAsCopy(event, dragged_);
}

void PictureDrop::DragLeave(QDragLeaveEvent* event) {
    dragged_ = {};
    draggedBytes_.clear();
    event->accept();
}

void PictureDrop::Drop(QDropEvent* event) {
    const DroppedPicture dropped = std::exchange(dragged_, {});
    const QByteArray bytes = std::exchange(draggedBytes_, {});
    if (!AcceptAsCopy(event, dropped)) {
        return;
    }
    // The source waits until the drop has ended; a message about a file that cannot be shown
    // must not keep it waiting.
    QTimer::singleShot(0, this, [this, dropped, bytes] {
        if (dropped.kind == DroppedPicture::Kind::File) {
            openFile_(dropped.File);
        } else {
            showBytes_(bytes);
        }
    });
}
