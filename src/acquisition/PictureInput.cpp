#include "acquisition/PictureInput.h"

#include "acquisition/DecodeAway.h"
#include "base/TextRules.h"
#include "display/PictureBox.h"
#include "display/ScaledImage.h"
#include "platform/Clipboard.h"
#include "platform/ImageLoader.h"
#include "platform/SystemInfo.h"
#include "settings/SettingsModule.h"

#include <QFile>
#include <cmath>
#include <memory>

namespace {

// What the file at `path` states of its resolution. Mapped rather than read: a TIFF's tags may
// lie at its end, and only the pages looked at are read.
std::optional<StatedResolution> FileResolution(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    if (const uchar* mapped = file.map(0, file.size())) {
        return ReadStatedResolution(
            QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
    }
    return ReadStatedResolution(file.read(1 << 20));
}

} // namespace

QString PictureInput::CancelledText() {
    return QStringLiteral("Reading the picture was cancelled.");
}

bool PictureInput::FromFile(const QString& path, QString* error) {
    // Away from the window's thread: a large picture takes seconds to decode.
    auto resolution = std::make_shared<std::optional<StatedResolution>>();
    const DecodedPicture decoded =
        DecodeAwayFromWindow(box_.window(), [path, resolution](QString* why) {
            QImage image = LoadImageFile(path, why);
            if (!image.isNull()) {
                *resolution = FileResolution(path);
            }
            return image;
        });
    if (decoded.cancelled) {
        return Fail(error, CancelledText());
    }
    if (error != nullptr) {
        *error = decoded.error;
    }
    const QImage& image = decoded.image;
    if (image.isNull() || !Show(image)) {
        if (error != nullptr && error->isEmpty()) {
            *error = QStringLiteral("There is not enough memory to show this image.");
        }
        return false;
    }
    settings_.ImageSource = ImageSource::File;
    keptOnly_ = false;
    resolution_ = *resolution;
    if (Shown) {
        Shown();
    }
    return true;
}

bool PictureInput::FromClipboard() {
    if (!clipboard_.HasBitmap() && !clipboard_.HasDeviceIndependentBitmap()) {
        return false;
    }
    const QImage image = clipboard_.Bitmap();
    if (image.isNull() || !Show(image)) {
        return false;
    }
    settings_.ImageSource = ImageSource::Clipboard;
    keptOnly_ = false;
    resolution_.reset();
    if (Shown) {
        Shown();
    }
    return true;
}

bool PictureInput::FromData(const QByteArray& bytes) {
    const DecodedPicture decoded = DecodeAwayFromWindow(
        box_.window(), [bytes](QString* why) { return LoadImageData(bytes, {}, why); });
    if (decoded.cancelled || !FromPicture(decoded.image)) {
        return false;
    }
    resolution_ = ReadStatedResolution(bytes);
    if (Shown) {
        Shown();
    }
    return true;
}

bool PictureInput::FromPicture(const QImage& image) {
    if (image.isNull() || !Show(image)) {
        return false;
    }
    // Once a picture has come, the image source never returns to none.
    settings_.ImageSource = ImageSource::Clipboard;
    keptOnly_ = true;
    resolution_.reset();
    if (Shown) {
        Shown();
    }
    return true;
}

void PictureInput::ShowKeptAgain() {
    Show(box_.Picture());
}

QString PictureInput::ReloadFailureText(const QString& path, const QString& error, bool rescaled) {
    return QStringLiteral("The image file could not be read again:\n%1\n\n%2\n\n%3")
        .arg(ShownPath(path), error,
             rescaled ? QStringLiteral("The picture shown is kept, at the new magnification.")
                      : QStringLiteral("The picture shown is kept."));
}

bool PictureInput::Show(const QImage& picture) {
    // The picture is kept in its own pixel format; the drawing converts what is shown. It is
    // prepared before anything changes, so one that cannot be shown leaves the previous one.
    ScaledImage drawing(picture, settings_.MagStep);
    drawing.SetTileBudget(ScaledImage::TileBudgetFor(system_.ScreenRect().size()));
    if (picture.isNull() || drawing.isNull()) {
        return false;
    }
    // Sizes in twips of the image at its own size, then the drawing at the magnification.
    settings_.ImageWidth = int32_t(std::nearbyint(picture.width() * system_.TwipsPerPixelX()));
    settings_.ImageHeight = int32_t(std::nearbyint(picture.height() * system_.TwipsPerPixelY()));
    box_.SetImage(picture, drawing);
    return true;
}
