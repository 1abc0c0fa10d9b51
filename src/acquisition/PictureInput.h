// What goes into the picture box: a picture from a file or from the clipboard, both through
// the one loader with its checks, or the picture kept in memory shown again at the current
// magnification. A picture that cannot be read or shown leaves the one shown in place.
#pragma once

#include "acquisition/PictureResolution.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class IClipboard;
class ISystemInfo;
class PictureBox;
class QImage;
struct SettingsModule;

class PictureInput {
public:
    PictureInput(SettingsModule& settings, IClipboard& clipboard, ISystemInfo& system,
                 PictureBox& box)
        : settings_(settings)
        , clipboard_(clipboard)
        , system_(system)
        , box_(box) {}

    // The picture of the file `path`; false with `error` saying why when it cannot be read
    // or shown.
    bool FromFile(const QString& path, QString* error);
    // The picture on the clipboard; false when there is none or it cannot be shown.
    bool FromClipboard();
    // A picture handed over as bytes (dropped from another program), decoded as the
    // clipboard's are and taken as a pasted picture. It can be had again from nowhere: a new
    // magnification shows the one kept (see KeptOnly). False when the bytes are not a
    // picture that can be shown.
    bool FromData(const QByteArray& bytes);
    // A picture that came from elsewhere (a capture of the screen), through the loader's
    // checks already: taken as a pasted picture that can be had again from nowhere.
    bool FromPicture(const QImage& picture);
    // The picture shown came as bytes that can be had again from nowhere (not the
    // clipboard's, though it counts as pasted).
    bool KeptOnly() const { return keptOnly_; }
    // The picture kept in memory, shown again at the current magnification (so that what is
    // shown and what is measured agree when the picture cannot be had again).
    void ShowKeptAgain();

    // The reason FromFile gives when the user gave up waiting for the picture (Esc): nothing
    // to tell then.
    static QString CancelledText();

    // What the user is told when the file of the picture shown cannot be read again.
    static QString ReloadFailureText(const QString& path, const QString& error, bool rescaled);

    // The resolution the bytes of the picture shown state (a file's or a drop's); nothing for
    // a picture from the clipboard or the screen.
    const std::optional<StatedResolution>& Resolution() const { return resolution_; }
    // Called after each new picture is shown.
    std::function<void()> Shown;

private:
    bool Show(const QImage& picture);

    SettingsModule& settings_;
    IClipboard& clipboard_;
    ISystemInfo& system_;
    PictureBox& box_;
    bool keptOnly_ = false;
    std::optional<StatedResolution> resolution_;
};
