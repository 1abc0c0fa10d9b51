// Reading images for display: decoding with a memory limit, so that a broken or hostile
// file or clipboard picture can only fail.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Decodes the image file at `path`. A null image when the file cannot be read or is not a
// valid image (or would need more memory than allowed); then `error` says why.
QImage LoadImageFile(const QString& path, QString* error = nullptr);

// Decodes image data held in memory (the clipboard's) with the same checks as a file. The
// format ("bmp", "png", ...) is asked first when given; the data itself decides otherwise.
QImage LoadImageData(const QByteArray& bytes, const QByteArray& format = {},
                     QString* error = nullptr);

// The open dialog's filter: BMP files first, then every image format this system reads.
QString ImageFileFilter();
