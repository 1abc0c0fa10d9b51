/*
 * Loads and saves the [magnifier] section through IniFile. Each number goes through ReadNumber,
 * which turns an absent, non-numeric or out-of-range entry into nothing. LoadMagnifierSettings
 * then falls back to the struct's own defaults. Saving gathers every entry into one WriteEntries
 * call, so the file is replaced only once.
 */
#include "settings/MagnifierSettings.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char kSection[] = "magnifier";
// Far more than any screen: a larger number is a damaged entry.
constexpr int kLargest = 1 << 20;

// An absent key reads as empty text, which toInt refuses, so an absent entry and a damaged one
// both give nothing.
std::optional<int> ReadNumber(const QString& iniPath, const char* key) {
    const QByteArray text = IniFile::ReadEntry(iniPath, kSection, key, {}, 32);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -kLargest || value > kLargest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

MagnifierSettings LoadMagnifierSettings(const QString& iniPath) {
    MagnifierSettings loaded;
    // Only exactly 1 means shown; 0, 2 or an absent entry all read as hidden.
    loaded.Shown = ReadNumber(iniPath, "Shown").value_or(0) == 1;
    const int factor = ReadNumber(iniPath, "Factor").value_or(loaded.Factor);
    // A stored factor outside the list, such as 3, gives kMagnifierDefaultFactor.
    loaded.Factor = std::find(kMagnifierFactors.begin(), kMagnifierFactors.end(), factor) !=
                            kMagnifierFactors.end()
                        ? factor
                        : kMagnifierDefaultFactor;
    const auto left = ReadNumber(iniPath, "Left");
    const auto top = ReadNumber(iniPath, "Top");
    const auto width = ReadNumber(iniPath, "Width");
    const auto height = ReadNumber(iniPath, "Height");
    // All four entries must be present and the size positive, so Width 0 leaves Geometry empty,
    // the same state Save treats as unknown.
    if (left && top && width && height && *width > 0 && *height > 0) {
        loaded.Geometry = QRect(*left, *top, *width, *height);
    }
    return loaded;
}

bool SaveMagnifierSettings(const QString& iniPath, const MagnifierSettings& settings) {
    const auto number = [](int value) { return QByteArray::number(value); };
    const QByteArray section(kSection);
    QList<IniFile::Entry> entries{{section, "Shown", number(settings.Shown ? 1 : 0)},
                                  {section, "Factor", number(settings.Factor)}};
    // With no geometry, the Left, Top, Width and Height lines already in the file are left as they
    // were.
    if (!settings.Geometry.isEmpty()) {
        entries.append({{section, "Left", number(settings.Geometry.left())},
                        {section, "Top", number(settings.Geometry.top())},
                        {section, "Width", number(settings.Geometry.width())},
                        {section, "Height", number(settings.Geometry.height())}});
    }
    return IniFile::WriteEntries(iniPath, entries);
}
