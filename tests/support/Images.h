// Pictures for tests: as the bytes of their files, for tests that hand them over as data,
// and with a different colour at every pixel, so that a wrong pixel cannot hide.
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

// A picture with different colours everywhere.
inline QImage PatternedImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x + y) * 3) & 0xff));
        }
    }
    return image;
}
