// The six layouts of the data file: its header line and one row per saved measurement.
#pragma once

#include "settings/Scale.h"

#include <QString>
#include <cstdint>
#include <optional>

// The header line for `DataFormat` 0 to 5 (without its line end); empty for any other value.
QString HeaderLine(int DataFormat);

// The row for one record in `DataFormat` (without its line end). `CommentField` is the
// ten-character comment. Layouts 0 to 3 go through `DataLine`, which keeps its value between
// saves; for a format outside 0 to 5 the row is whatever `DataLine` held. The layout with
// lengths adds the distance, dX and dY in `scale` and its unit; without a scale those fields
// are empty.
QString RowLine(int DataFormat, int16_t LastDist, int16_t LastDX, int16_t LastDY,
                const QString& CommentField, QString& DataLine,
                const std::optional<LengthScale>& scale = std::nullopt);
