// The main window's ways in from the desktop: a picture named on the command line (or by a
// file manager's "Open With"), and a picture dropped on the window. They go through the
// window's own open and paste commands.
#include "mainwindow/Form1.h"

#include "display/PictureInput.h"
#include "mainwindow/DroppedPicture.h"
#include "platform/ImageLimits.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "platform/QtClipboard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Why a file named from outside could not be shown, in the user's terms.
QString WhyNotShown(const QFileInfo& file, const QString& error) {
    if (!file.exists()) {
        return QStringLiteral("The file does not exist.");
    }
    if (!file.isFile()) {
        return QStringLiteral("This is not a file.");
    }
    if (!file.isReadable()) {
        return QStringLiteral("You are not allowed to read this file.");
    }
    if (IsImageLimitRefusal(error)) {
        return error; // which limit, and how far beyond it
    }
    return QStringLiteral("It is not a picture Linealis can read, or it is damaged or too large.");
}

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

bool Form1::OpenImageFile(const QString& path) {
    const QFileInfo file(path);
    // What the open dialog leaves behind when a file is chosen in it.
    CommonDialog1.FileName = file.absoluteFilePath();
    CommonDialog1.FileTitle = file.fileName();
    QString error;
    if (LoadImage(&error)) {
        return true;
    }
    if (error == PictureInput::CancelledText()) {
        return false; // the user gave up waiting: the picture shown stays
    }
    if (error == PictureInput::CancelledText()) {
        return false; // the user gave up waiting: the picture shown stays
    }
    // Nobody chose this file in a dialog just now, so nothing else would tell the user that
    // it did not open.
    platform_.messages.ShowMessage(
        this,
        QStringLiteral("The image file could not be opened:\n%1\n\n%2")
            .arg(QDir::toNativeSeparators(file.absoluteFilePath()), WhyNotShown(file, error)));
    return false;
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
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

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    // Asked again at every move: the source may offer other actions as keys are pressed.
    AcceptAsCopy(event, dragged_);
}

void Form1::dragLeaveEvent(QDragLeaveEvent* event) {
    dragged_ = {};
    draggedBytes_.clear();
    event->accept();
}

void Form1::dropEvent(QDropEvent* event) {
    const DroppedPicture dropped = std::exchange(dragged_, {});
    const QByteArray bytes = std::exchange(draggedBytes_, {});
    if (!AcceptAsCopy(event, dropped)) {
        return;
    }
    // The source waits until the drop has ended; a message about a file that cannot be shown
    // must not keep it waiting.
    QTimer::singleShot(0, this, [this, dropped, bytes] {
        if (dropped.kind == DroppedPicture::Kind::File) {
            OpenImageFile(dropped.File);
        } else if (input_->FromData(bytes)) {
            // Decoded as the clipboard's pictures are, but the user's clipboard is left as
            // it was.
            mnuInfo->setEnabled(true);
        }
        // A new picture starts a new measurement, as after a capture.
        mnuRedoraw_Click();
    });
}
