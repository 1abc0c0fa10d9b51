// The scale that turns results into real lengths: a length per unit of the data files (a pixel
// of the picture at 100 % is 15 units), so that it holds at every magnification and for every
// cursor shape. Also the checks of what the user types for it, the way lengths are written,
// and the [scale] section of lq.ini where it is kept between runs.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct LengthScale {
    double PerUnit = 0; // length of one unit of the data files, in Unit
    QString Unit;       // "mm", "in", or what the user typed

    bool operator==(const LengthScale&) const = default;

    // The length of `units` units of the data files.
    double LengthOf(int units) const { return PerUnit * units; }
    // Decimals worth showing: enough for two significant digits of one pixel's length at
    // 100 %, at least 2 and at most 12.
    int Decimals() const;
};

// The units offered in the scale dialog's list; any other of up to UnitMaxLength characters
// can be typed.
inline constexpr const char16_t* kOfferedUnits[] = {u"mm", u"cm", u"m", u"in", u"µm"};
inline constexpr int UnitMaxLength = 8;

// A positive decimal number as typed: digits with at most one decimal separator, either '.'
// or ',' (so "1,000" is one); blanks at either end are ignored. Signs, exponents, a second
// separator (digit grouping such as "1,000.5") and zero are refused; `error` then says what
// to type instead.
std::optional<double> ParseScaleValue(const QString& text, QString* error = nullptr);

// The unit as typed, without blanks at either end: 1 to UnitMaxLength characters, none of them
// a control character. Otherwise nothing, with `error` saying why.
std::optional<QString> CheckScaleUnit(const QString& text, QString* error = nullptr);

// The lengths one pixel of the picture at 100 % may have in a scale: within them every length
// of a result (at most 32767 units of the data files) is finite and written with its decimals
// in full, never as "inf", "nan" or in an exponent.
inline constexpr double kShortestPixel = 1e-9;
inline constexpr double kLongestPixel = 1e9;
// Whether a length of one unit of the data files lies within those bounds.
bool ScaleInRange(double perUnit);

// The scale that makes a measured distance of `units` (> 0) data-file units `length` long.
// Nothing when there is no distance, the unit is not sound, or the scale would leave the
// bounds above (`error` then says so).
std::optional<LengthScale> ScaleFromDistance(int units, double length, const QString& unit,
                                             QString* error = nullptr);

// `units` data-file units as a length in the scale, with the scale's decimals and `decimalPoint`
// as the separator ("12.70"); no digit grouping.
QString FormatLength(const LengthScale& scale, int units, QChar decimalPoint = QLatin1Char('.'));

// The [scale] section of lq.ini: "length" (the length of one unit of the data files, with a
// decimal point) and "unit". Nothing when absent, cleared or not sound.
std::optional<LengthScale> ReadScale(const QString& iniPath);
// Writes the section, or clears both entries when there is no scale; each write is atomic and
// no other section is touched. False when it could not be done.
bool WriteScale(const QString& iniPath, const std::optional<LengthScale>& scale);
