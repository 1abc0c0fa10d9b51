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

// A JPEG file of `image` with an EXIF block that gives its EXIF orientation (1 to 8), as a
// camera writes a photo it stores sideways.
inline QByteArray JpegWithExifOrientation(const QImage& image, int orientation) {
    const QByteArray jpeg = EncodedImage(image, "JPEG");
    const char tiff[] = {'I',  'I',  42, 0, 8, 0, 0, 0, // header, the directory at 8
                         1,    0,                       // one entry: the orientation
                         0x12, 0x01, 3,  0, 1, 0, 0, 0, char(orientation),
                         0,    0,    0,  0, 0, 0, 0}; // no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    const int length = int(exif.size()) + 2;
    const QByteArray segment =
        QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}
