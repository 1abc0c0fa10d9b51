// The system clipboard through the toolkit.
#pragma once

#include "platform/Clipboard.h"

#include <QByteArray>
#include <QObject>
#include <chrono>
#include <cstdint>

class QMimeData;

class QtClipboard : public IClipboard {
public:
    // Needs the application object: it follows the clipboard's changes from here on.
    QtClipboard();

    bool HasBitmap() const override;
    bool HasDeviceIndependentBitmap() const override;
    QImage Bitmap() const override;
    uint64_t ChangeSerial() const override { return serial_; }
    bool WaitForImageSince(uint64_t serial, std::chrono::milliseconds bound) override;
    bool SetText(const QString& text) override;

    // How long the program that holds the clipboard has to say what it offers. One that does
    // not answer in time is taken for an empty clipboard, and is not asked again.
    static constexpr std::chrono::milliseconds kOwnerBound{1000};
    // How long a whole paste may wait for the owner to hand over its picture, whatever the
    // number of types it offers.
    static constexpr std::chrono::milliseconds kPasteBound{2000};
    // The largest offer that is read: the most a picture the loader takes can need.
    static constexpr int64_t kLargestOffer = int64_t(1024) * 1024 * 1024;

    // How long the data of a drag from another program may take, all its types together.
    static constexpr std::chrono::milliseconds kDragBound{2000};

    // The bytes of `type` offered by the drag from another program now over a window of this
    // one, asked on X11 over a connection of this program's own with no more than `bound`,
    // while the windows repaint; the toolkit would wait five seconds for a source that has
    // stopped answering. Empty when none came in time (`answered` then false). Elsewhere, or
    // before the drag has moved over the window, from `offered`.
    static QByteArray DragData(const QMimeData& offered, const QString& type,
                               std::chrono::milliseconds bound, bool* answered = nullptr);

private:
    // False when the clipboard's owner on X11 does not answer: the toolkit would then wait
    // seconds, with the windows frozen, for every question. The windows repaint while the
    // owner is asked.
    bool OwnerAnswers() const;

    QObject watcher_; // holds the connection to the toolkit's clipboard
    uint64_t serial_ = 0;
    // The picture of another program's clipboard, read over a connection of this program's
    // own within kPasteBound while the windows repaint.
    QImage BitmapFromOwner() const;

    // The last owner that did not answer, and the clipboard's change serial then: the verdict
    // holds only while the clipboard has not changed hands since (a new owner may get the
    // window id of an old one).
    mutable uint64_t silentOwner_ = 0;
    mutable uint64_t silentSerial_ = 0;
};
