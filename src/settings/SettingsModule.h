// The program-wide shared variables: the ten settings kept in lq.ini and the flags by which
// one window tells another what happened. One instance lives for the whole run (made by
// main and handed to every window); tests make their own.
#pragma once

#include <QString>
#include <cstdint>

// Names of the codes some shared variables hold; the variables keep their 16-bit storage,
// which lq.ini and every window share.
namespace CursorShape {
inline constexpr int16_t LargeCross = 0; // vertical and horizontal lines through the pointer
inline constexpr int16_t FreeAngle = 1;  // turned about the picture centre, locked by a click
inline constexpr int16_t SmallCross = 2; // a small cross with a rubber band from the start
} // namespace CursorShape

namespace ImageSource {
inline constexpr int16_t None = 0;
inline constexpr int16_t File = 1;
inline constexpr int16_t Clipboard = 2;
} // namespace ImageSource

// Where a measurement stands: what the next click does.
namespace MeasureState {
inline constexpr int16_t LockSlope = -1; // the free-angle cross turns until a click locks it
inline constexpr int16_t StartPoint = 0;
inline constexpr int16_t EndPoint = 1;
inline constexpr int16_t Result = 2; // the result is shown; a click clears it
} // namespace MeasureState

namespace DataFormat {
inline constexpr int16_t Tab = 0;
inline constexpr int16_t Column = 1;
inline constexpr int16_t Space = 2;
inline constexpr int16_t Comma = 3;
inline constexpr int16_t Csv = 4;
// The CSV row followed by the lengths in the scale's unit. lq.ini keeps it as Csv in the
// "options" entry, marked in a section of its own (see WriteDataFormat), so that the five
// values of that entry keep their meaning.
inline constexpr int16_t CsvWithLengths = 5;
} // namespace DataFormat

namespace AccessKeyModifier {
inline constexpr int16_t Shift = 0;
inline constexpr int16_t Ctrl = 1;
inline constexpr int16_t Alt = 2;
} // namespace AccessKeyModifier

struct SettingsModule {
    // Where lq.ini lives; every read and write of a settings entry goes to this file.
    QString IniPath;

    // Settings, read from lq.ini at start-up.
    int16_t DataFormat = 0;       // DataFormat::Tab ... DataFormat::CsvWithLengths
    int16_t MagStep = 0;          // 1..4: shown at MagStep/2 of natural size
    int16_t LineWidth = 0;        // 1..4: width of the guide lines
    int16_t CursorShape = 0;      // CursorShape::LargeCross, FreeAngle or SmallCross
    int16_t SourceAppEnabled = 0; // 1 work with a source application
    QString DefaultDataPath;      // starting folder of the data file dialog
    QString SourceAppPath;        // the source application program
    QString AccessKeyNotation;    // "+", "^" or "%" followed by lower-case letters
    int16_t NoWait = 0;           // 1: paste after NoWaitDelay instead of waiting
    int16_t NoWaitDelay = 0;      // milliseconds

    // Other shared values.
    int16_t StartupDone = 0;
    int16_t OptionsCancelled = 0;
    int16_t MagChanged = 0;
    int16_t MeasureState = 0; // MeasureState::LockSlope ... MeasureState::Result
    int16_t SlopeLocked = 0;
    int16_t ImageSource = 0; // ImageSource::None, File or Clipboard
    int32_t ImageWidth = 0;  // natural size of the image, twips
    int32_t ImageHeight = 0;
    int16_t DataFileReady = 0;
    int32_t EditorTaskId = 0;
    int32_t EditorRunning = 0;
    int32_t SourceAppTaskId = 0;
    QString SourceAppName;         // file-name part of SourceAppPath
    QString AccessKeyText;         // "<Alt>+P" and the like
    int16_t AccessKeyModifier = 0; // AccessKeyModifier::Shift, Ctrl or Alt
    QString AccessKeyLetters;      // letters of the access key, upper case
    // The source application as read from lq.ini when the entry there is longer than a read
    // takes (49 bytes): what was read names another program, or none, and is never started.
    // Empty when the entry was read whole.
    QString SourceAppPathCutShort;
};

// Whether the source application to start is the one lq.ini held more of than was read.
inline bool SourceAppPathIsCutShort(const SettingsModule& s) {
    return !s.SourceAppPathCutShort.isEmpty() && s.SourceAppPath == s.SourceAppPathCutShort;
}

// The lq.ini of this user: $XDG_CONFIG_HOME/linealis/lq.ini (~/.config/linealis/lq.ini).
QString DefaultIniPath();

// Reads an entry: its value trimmed (at most 49 bytes of it), or "lq.ini" when the file,
// the section or the key is absent.
QString ReadIniString(const QString& iniPath, const QString& Section, const QString& Key);

// Reads an entry as a number rounded half to even; 0 when absent or not a number. The number is
// the longest leading part of the value of the form [sign] digits [. fraction] (no exponent); a
// number that rounds outside -32768..32767 is of no use to any setting and reads as 0 as well.
int16_t ReadIniInteger(const QString& iniPath, const QString& Section, const QString& Key);

// Writes one entry, creating file, section and key as needed and leaving every other byte
// of the file as it was. The file is replaced atomically. False when it could not be done.
bool WriteIniString(const QString& iniPath, const QString& Section, const QString& Key,
                    const QString& Value);

// True when `Value` written to lq.ini reads back exactly as it is: at most 49 bytes, no
// blanks at either end, no line end or NUL. A longer path would be read back cut short and
// could name another folder or program.
bool IniValueReadsBack(const QString& Value);

// The value text of a number as written to lq.ini: " 2", " 0", "-1".
QString IniNumberText(int value);

// Reads the ten settings in their fixed order, then puts sound values in place of absent or
// out-of-range ones (see MendSettings).
void LoadSettings(SettingsModule& s);

// Writes the data layout: the "delimiter" entry of [options] (CsvWithLengths as Csv) and, when
// the layout with lengths is chosen or was chosen before, "withlengths" of [data layout]. False
// when an entry could not be written.
bool WriteDataFormat(const SettingsModule& s);

// Replaces settings outside their ranges with sound values so that the program can start
// and work with a missing, damaged or hand-edited lq.ini.
void MendSettings(SettingsModule& s);

// Derives SourceAppName, AccessKeyText and AccessKeyModifier from SourceAppPath and
// AccessKeyNotation.
void UpdateSourceAppInfo(SettingsModule& s);

// The characters of `Text` that are lower-case letters a to z, in their order.
QString LettersOnly(const QString& Text);
