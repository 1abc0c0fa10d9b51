// Decoding a picture on a thread of its own, so that a large one does not stop the window:
// it keeps painting, after a moment a small dialog over it says that the picture is being
// read, and Esc (or the dialog's Cancel) gives up waiting. The picture shown stays until the
// new one is ready; a cancelled decode finishes unseen and is thrown away.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

struct DecodedPicture {
    QImage image;  // null when it could not be decoded, or was cancelled
    QString error; // why not, when it could not
    bool cancelled = false;
};

// How long a decode runs before the dialog appears.
inline constexpr int kDecodeDialogDelayMs = 300;

// Runs `decode` on a worker thread and waits for it while the event loop runs; until the
// dialog shows, the user's input waits (no command starts in the middle of this one). The
// dialog is modal over `window`.
DecodedPicture DecodeAwayFromWindow(QWidget* window,
                                    const std::function<QImage(QString* error)>& decode);
