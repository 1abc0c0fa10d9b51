// The magnifier's own section of lq.ini, [magnifier]: whether it is shown, its factor and
// the place and size of its window. The entries of the other sections are never read or
// written here.
#pragma once

#include <QRect>
#include <QString>

struct MagnifierSettings {
    bool Shown = false;
    int Factor = 4;
    // The window's place and inner size on the screen; empty when not known yet.
    QRect Geometry;

    bool operator==(const MagnifierSettings&) const = default;
};

// The section as stored in the file at `iniPath`; an absent or damaged entry gives its
// default (factors other than 2, 4, 8 and 16 give 4, a size that is not a positive number
// gives no geometry).
MagnifierSettings LoadMagnifierSettings(const QString& iniPath);

// Writes the whole section in one atomic replacement of the file. False when it could not
// be written; the file then stays as it was.
bool SaveMagnifierSettings(const QString& iniPath, const MagnifierSettings& settings);
