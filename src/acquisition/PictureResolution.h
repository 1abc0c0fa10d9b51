// The resolution a picture file itself states (a scanner writes it): PNG's pHYs chunk, JPEG's
// JFIF density and EXIF resolution, TIFF's X/YResolution with their unit, and BMP's pixels per
// metre. The toolkit reports 96 dpi also for a file that states nothing, so whether a
// resolution is really there is read from the file's own bytes. Also the scale such a
// resolution gives, set as a scale from a known length is.
#pragma once

#include "settings/Scale.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

enum class ResolutionUnit {
    None, // a ratio of the pixels' sides only, no length
    Inch,
    Centimetre,
    Metre,
};

struct StatedResolution {
    double X = 0; // pixels per unit across the stored pixels
    double Y = 0; // pixels per unit down
    ResolutionUnit Unit = ResolutionUnit::None;

    bool operator==(const StatedResolution&) const = default;

    // A length can be had from it: a unit, and positive finite numbers.
    bool HasLength() const;
    // One number for both directions.
    bool IsSingle() const { return X == Y; }
};

// What the bytes of a picture file (from its start; a TIFF's tags may lie anywhere in it, so
// the whole file is best) state: nothing for a file that states no resolution, or one of a
// format not read here, or one cut short before it says.
std::optional<StatedResolution> ReadStatedResolution(QByteArrayView file);

// The resolution for the image information dialog: "300 dpi", "300 × 150 dpi",
// "118.11 pixels per cm", "11811 pixels per metre (300 dpi)", or that none is stated.
QString DescribeResolution(const std::optional<StatedResolution>& resolution);

// The units the scale from a resolution can be given in.
inline constexpr const char16_t* kResolutionScaleUnits[] = {u"mm", u"cm", u"in"};

// The scale in which one stored pixel is as long as `resolution` says, in `unit` (one of
// kResolutionScaleUnits). Nothing, with `error` saying why, when the resolution has no unit,
// differs across and down (no single scale), or gives a scale out of bounds.
std::optional<LengthScale> ScaleFromResolution(const StatedResolution& resolution,
                                               const QString& unit, QString* error = nullptr);
