/*
 * Checks the length and unit the user types, builds a LengthScale from a measured distance, writes
 * lengths with suitable decimals, and keeps the scale in [scale] of lq.ini. ParseScaleValue and
 * CheckScaleUnit vet typed text, and ScaleFromDistance divides the length by the units, keeping
 * only scales that pass ScaleInRange. ReadScale applies the same unit and range checks to the
 * stored entries. WriteScale puts both entries into a single WriteEntries call.
 */
#include "settings/Scale.h"

#include "base/TextRules.h"
#include "settings/IniFile.h"

#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

const QString kSection = QStringLiteral("scale");
const QString kLengthKey = QStringLiteral("length");
const QString kUnitKey = QStringLiteral("unit");

// Units of the data files in one pixel of the picture at 100 %.
constexpr double kUnitsPerPixel = 15;

// A finite, positive number written with a point and digits only (an exponent allowed, as
// lq.ini keeps the full precision of the scale).
std::optional<double> StoredNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 40) {
        return std::nullopt;
    }
    std::string digits;
    for (const QChar c : text) {
        // from_chars works on bytes, so any non-ASCII character refuses the text before the copy.
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
        digits.push_back(char(c.unicode()));
    }
    double value = 0;
    // The default general format takes a plain number or an exponent, such as
    // "6.6666666666666671e-05". The whole text must be used, so "1.5mm" is refused, and value <= 0
    // refuses zero and negatives.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) ||
        value <= 0) {
        return std::nullopt;
    }
    return value;
}

// An entry of [scale]; empty when absent (never the file name that other entries read as).
QString ScaleEntry(const QString& iniPath, const QString& key) {
    // With an empty default, an absent entry reads as empty text, which StoredNumber and
    // CheckScaleUnit both refuse.
    return QString::fromUtf8(
               IniFile::ReadEntry(iniPath, kSection.toUtf8(), key.toUtf8(), QByteArrayView(), 49))
        .trimmed();
}

} // namespace

int LengthScale::Decimals() const {
    const double pixel = PerUnit * kUnitsPerPixel;
    // This catches zero, negatives and NaN before log10, which would give no usable exponent for
    // them.
    if (!(pixel > 0) || !std::isfinite(pixel)) {
        return 2;
    }
    // For PerUnit 0.0001, the pixel is 0.0015 and log10 is -2.82, so floor is -3 and decimals is
    // 4, showing "0.0015".
    const int decimals = 1 - int(std::floor(std::log10(pixel)));
    return std::clamp(decimals, 2, 12);
}

std::optional<double> ParseScaleValue(const QString& text, QString* error) {
    const QString typed = text.trimmed();
    const QString notANumber =
        QStringLiteral("The length \"%1\" is not a number. Type a positive number with digits "
                       "and at most one decimal separator, such as 12.7 or 12,7.")
            .arg(typed);
    if (typed.isEmpty()) {
        return Fail<std::optional<double>>(
            error, QStringLiteral("Type the known length of the distance, a positive number "
                                  "such as 12.7 or 12,7."));
    }
    // Either separator is copied as '.', so "12,7" becomes "12.7" for from_chars.
    std::string digits;
    bool separator = false;
    bool digit = false;
    for (const QChar c : typed) {
        if (IsAsciiDigit(c)) {
            digits.push_back(char(c.unicode()));
            digit = true;
        } else if ((c == u'.' || c == u',') && !separator) {
            digits.push_back('.');
            separator = true;
        } else {
            return Fail<std::optional<double>>(error, notANumber);
        }
    }
    // A lone "." or "," has no digit and is refused here.
    if (!digit) {
        return Fail<std::optional<double>>(error, notANumber);
    }
    // A leading separator, as in ".5", becomes "0.5".
    if (digits.front() == '.') {
        digits.insert(digits.begin(), '0');
    }
    double value = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                                std::chars_format::fixed);
    // A run of digits too large for a double fails here with result_out_of_range and reads as not
    // a number.
    if (failure != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return Fail<std::optional<double>>(error, notANumber);
    }
    // "0" or "0,00" parse cleanly but get their own message.
    if (value <= 0) {
        return Fail<std::optional<double>>(error,
                                           QStringLiteral("The length must be greater than zero."));
    }
    return value;
}

std::optional<QString> CheckScaleUnit(const QString& text, QString* error) {
    const QString unit = text.trimmed();
    if (unit.isEmpty()) {
        return Fail<std::optional<QString>>(
            error, QStringLiteral("Choose or type the unit of the length, such as mm."));
    }
    // Characters as the user sees them: a letter outside the basic plane is one.
    if (unit.toUcs4().size() > UnitMaxLength) {
        return Fail<std::optional<QString>>(
            error, QStringLiteral("The unit \"%1\" is too long: at most %2 characters.")
                       .arg(unit)
                       .arg(UnitMaxLength));
    }
    for (const QChar c : unit) {
        // trimmed only removes blanks at the ends, so a control character inside the unit, such as
        // a tab, is caught here.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return Fail<std::optional<QString>>(
                error, QStringLiteral("The unit cannot hold control characters."));
        }
    }
    return unit;
}

bool ScaleInRange(double perUnit) {
    const double pixel = perUnit * kUnitsPerPixel;
    // For perUnit 1e-10, the pixel is 1.5e-9, which is inside the bounds; NaN fails isfinite.
    return std::isfinite(pixel) && pixel >= kShortestPixel && pixel <= kLongestPixel;
}

std::optional<LengthScale> ScaleFromDistance(int units, double length, const QString& unit,
                                             QString* error) {
    // These failures return nothing without filling `error`; only the range failure below explains
    // itself.
    if (units <= 0 || !(length > 0) || !std::isfinite(length) || !CheckScaleUnit(unit)) {
        return std::nullopt;
    }
    // For 1500 units measured as 12.7 mm, this gives about 0.0084667 mm per unit, so one pixel is
    // 0.127 mm.
    const double perUnit = length / units;
    if (!ScaleInRange(perUnit)) {
        return Fail(error,
                    QStringLiteral("The length %1 for this distance makes a scale Linealis cannot "
                                   "write: one pixel would be %2 %3 long. Measure a longer or "
                                   "shorter distance, or give the length in another unit, so "
                                   "that one pixel is between %4 and %5 %3.")
                        .arg(QString::number(length, 'g', 6),
                             QString::number(perUnit * kUnitsPerPixel, 'g', 3), unit.trimmed(),
                             QString::number(kShortestPixel, 'f', 9),
                             QString::number(kLongestPixel, 'f', 0)),
                    std::optional<LengthScale>());
    }
    return LengthScale{perUnit, unit.trimmed()};
}

QString FormatLength(const LengthScale& scale, int units, QChar decimalPoint) {
    // With that scale, Decimals is 2 (log10 0.127 floors to -1), so 1500 units give "12.70", or
    // "12,70" with ','.
    QString text = QString::number(scale.LengthOf(units), 'f', scale.Decimals());
    if (decimalPoint != u'.') {
        text.replace(QLatin1Char('.'), decimalPoint);
    }
    return text;
}

std::optional<LengthScale> ReadScale(const QString& iniPath) {
    const std::optional<double> perUnit = StoredNumber(ScaleEntry(iniPath, kLengthKey));
    const std::optional<QString> unit = CheckScaleUnit(ScaleEntry(iniPath, kUnitKey));
    // A hand-edited length beyond the bounds would write "inf" or lose its decimals.
    if (!perUnit || !unit || !ScaleInRange(*perUnit)) {
        return std::nullopt;
    }
    return LengthScale{*perUnit, *unit};
}

bool WriteScale(const QString& iniPath, const std::optional<LengthScale>& scale) {
    // Length and unit go in one replacement of the file, so a reader never finds a length
    // with another scale's unit.
    const QByteArray length =
        scale ? QString::number(scale->PerUnit, 'g', 17).toUtf8() : QByteArray();
    const QByteArray unit = scale ? scale->Unit.toUtf8() : QByteArray();
    const QByteArray section = kSection.toUtf8();
    return IniFile::WriteEntries(
        iniPath, {{section, kLengthKey.toUtf8(), length}, {section, kUnitKey.toUtf8(), unit}});
}
