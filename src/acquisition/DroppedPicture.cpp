#include "acquisition/DroppedPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// The types the clipboard's paste reads first come first here too.
const QStringList kPreferredTypes = {QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                                     QStringLiteral("image/x-bmp")};

bool IsPictureFile(const QString& path) {
    const QFileInfo info(path);
    // A FIFO or a device would make the look at its first bytes wait, or never end.
    if (!info.isFile() || !info.isReadable()) {
        return false;
    }
    return !QImageReader::imageFormat(path).isEmpty();
}

} // namespace

DroppedPicture WhatIsDropped(const QMimeData& data) {
    DroppedPicture dropped;
    const QList<QUrl> urls = data.urls();
    const bool anyLocal =
        std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (anyLocal) {
        // Files from a file manager: exactly one, and a picture. Several files or another
        // kind of file are refused as a whole, whatever else the drag offers.
        if (urls.size() == 1 && IsPictureFile(urls.first().toLocalFile())) {
            dropped.kind = DroppedPicture::Kind::File;
            dropped.File = QFileInfo(urls.first().toLocalFile()).absoluteFilePath();
        }
        return dropped;
    }
    QStringList readable;
    for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
        readable.append(QString::fromLatin1(type));
    }
    for (const QString& type : kPreferredTypes + data.formats()) {
        if (data.hasFormat(type) && readable.contains(type)) {
            dropped.kind = DroppedPicture::Kind::Data;
            dropped.Type = type;
            break;
        }
    }
    return dropped;
}
