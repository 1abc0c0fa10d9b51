// The magnifier's own section of lq.ini, [magnifier]: whether it is shown, its factor and
// the place and size of its window. The entries of the other sections are never read or
// written here.
#pragma once

#include <QRect>
#include <QString>
#include <array>

// The magnifier's enlargement factors, smallest first, and the one it starts with.
inline constexpr std::array<int, 4> kMagnifierFactors{2, 4, 8, 16};
inline constexpr int kMagnifierDefaultFactor = 4;

struct MagnifierSettings {
    bool Shown = false;
    int Factor = kMagnifierDefaultFactor;
    // The window's place and inner size on the screen; empty when not known yet.
    QRect Geometry;

    bool operator==(const MagnifierSettings&) const = default;
};

// The section as stored in the file at `iniPath`; an absent or damaged entry gives its
// default (a factor not among kMagnifierFactors gives kMagnifierDefaultFactor, a size that is
// not a positive number gives no geometry).
MagnifierSettings LoadMagnifierSettings(const QString& iniPath);

// Writes the whole section in one atomic replacement of the file. False when it could not
// be written; the file then stays as it was.
bool SaveMagnifierSettings(const QString& iniPath, const MagnifierSettings& settings);
