// Pictures as the bytes of their files, for tests that hand them over as data.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// `image` as the bytes of a file of `format` ("PNG", "BMP").
inline QByteArray EncodedImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
