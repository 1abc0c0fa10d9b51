// The system clipboard through the toolkit.
#pragma once

#include "platform/Clipboard.h"

#include <QObject>

class QtClipboard : public IClipboard {
public:
    // Needs the application object: it follows the clipboard's changes from here on.
    QtClipboard();

    bool HasBitmap() const override;
    bool HasDeviceIndependentBitmap() const override;
    QImage Bitmap() const override;
    uint64_t ChangeSerial() const override { return serial_; }
    bool WaitForImageSince(uint64_t serial, std::chrono::milliseconds bound) override;

    // How long the program that holds the clipboard has to say what it offers. One that does
    // not answer in time is taken for an empty clipboard, and is not asked again.
    static constexpr std::chrono::milliseconds kOwnerBound{1000};

private:
    // False when the clipboard's owner on X11 does not answer: the toolkit would then wait
    // seconds, with the windows frozen, for every question. The windows repaint while the
    // owner is asked.
    bool OwnerAnswers() const;

    QObject watcher_; // holds the connection to the toolkit's clipboard
    uint64_t serial_ = 0;
    mutable uint64_t silentOwner_ = 0; // the last owner that did not answer
};
