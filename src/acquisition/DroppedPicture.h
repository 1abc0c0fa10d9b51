// What a drag brings to the main window: one picture file (a file manager's drag), picture
// data (a browser's or an image viewer's drag), or nothing the program takes.
#pragma once

#include <QString>

class QMimeData;

struct DroppedPicture {
    enum class Kind {
        Nothing, // refused: the picture shown stays
        File,    // opened as "&Road image file" opens a file
        Data,    // pasted as "&Paste Image" pastes the clipboard's picture
    };
    Kind kind = Kind::Nothing;
    QString File; // Kind::File: the local file
    QString Type; // Kind::Data: the MIME type whose bytes are taken ("image/png")
};

// Looks at what is offered without taking picture bytes, so it can answer while the drag is
// still moving. Local files count only one at a time, and only a regular file whose content
// is a picture format this system reads; then no picture data is looked at.
DroppedPicture WhatIsDropped(const QMimeData& data);
