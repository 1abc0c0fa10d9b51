// The scale: set from a measured distance whatever the magnification and cursor shape, the
// value and unit as typed, lengths as written, and the sections of lq.ini that keep the scale
// and the data layout with lengths.
#include "settings/Scale.h"
#include "mainwindow/Measurement.h"
#include "settings/SettingsModule.h"
#include "support/Files.h"
#include "support/TempXdg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct Vec {
    float along, across; // twips of the picture at 100 %, along and across the cross's lines
};

// Measures a segment of the picture on a 4000 × 4000 twip picture box at `magStep` with the
// cursor shape `shape`: `natural` is the segment in twips of the picture at 100 %, along the
// cross's first line and across it. The free-angle cross is locked at the slope 3/4 first.
int16_t MeasuredDistance(int16_t shape, int16_t magStep, Vec natural,
                         MeasureLogic** out = nullptr) {
    static SettingsModule settings;
    static std::optional<MeasureLogic> logic;
    settings = SettingsModule{};
    settings.CursorShape = shape;
    settings.MagStep = magStep;
    settings.MeasureState = shape == CursorShape::FreeAngle ? -1 : 0;
    logic.emplace(settings);
    const auto click = [](float x, float y) {
        logic->MouseMove(x, y, 4000, 4000);
        logic->MouseDown(kLeftButton, x, y);
    };
    // On the screen the picture is magStep / 2 of its size.
    const float zoom = magStep / 2.0f;
    float dx = natural.along * zoom;
    float dy = natural.across * zoom;
    if (shape == CursorShape::FreeAngle) {
        click(2400, 2300); // pivoted about the centre (2000, 2000): the slope 3/4
        // Line 0 runs along (4, 3) / 5, line 1 along (-3, 4) / 5.
        const float a = dx;
        const float b = dy;
        dx = (4 * a - 3 * b) / 5;
        dy = (3 * a + 4 * b) / 5;
    }
    click(300, 300);
    click(300 + dx, 300 + dy);
    logic->DblClick();
    if (out != nullptr) {
        *out = &*logic;
    }
    return logic->LastDist;
}

// A 100-pixel scale bar (1500 twips) is 25.4 mm: measured in any shape at any magnification, it
// gives the same scale, and a 60 × 80 pixel segment measured at another magnification is
// 16.93 mm (dX 10.16 mm, dY 13.55 mm).
TEST(Scale, SetFromAKnownDistanceHoldsAtEveryMagnificationAndCursorShape) {
    for (const int16_t shape :
         {CursorShape::LargeCross, CursorShape::FreeAngle, CursorShape::SmallCross}) {
        for (int16_t magStep = 1; magStep <= 4; ++magStep) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " MagStep " << magStep);
            const int16_t bar = MeasuredDistance(shape, magStep, {1500, 0});
            ASSERT_EQ(bar, 1500);
            const std::optional<LengthScale> scale =
                ScaleFromDistance(bar, 25.4, QStringLiteral("mm"));
            ASSERT_TRUE(scale);
            EXPECT_DOUBLE_EQ(scale->PerUnit, 25.4 / 1500);

            MeasureLogic* logic = nullptr;
            const int16_t other = int16_t(magStep % 4 + 1);
            MeasuredDistance(shape, other, {600, 800}, &logic);
            EXPECT_EQ(FormatLength(*scale, logic->LastDist), "16.93");
            EXPECT_EQ(FormatLength(*scale, logic->LastDX), "10.16");
            EXPECT_EQ(FormatLength(*scale, logic->LastDY), "13.55");
        }
    }
}

TEST(Scale, NoScaleFromNothing) {
    EXPECT_FALSE(ScaleFromDistance(0, 25.4, QStringLiteral("mm")));
    EXPECT_FALSE(ScaleFromDistance(-5, 25.4, QStringLiteral("mm")));
    EXPECT_FALSE(ScaleFromDistance(1500, 0, QStringLiteral("mm")));
    EXPECT_FALSE(ScaleFromDistance(1500, NAN, QStringLiteral("mm")));
    EXPECT_FALSE(ScaleFromDistance(1500, 25.4, QString()));
}

// Typed or read from lq.ini, a scale stays where every length of a result is finite and has
// its decimals: never "inf", "nan" or an exponent in a row, at either end of the range.
TEST(Scale, BoundedSoThatEveryLengthIsWrittenInFull) {
    const struct {
        int units;
        double length;
        bool taken;
    } cases[] = {
        {1, 1e308, false},       {15, 1e300, false},  {1, 1e12, false},   {15, 1e9, true},
        {15, 1.000001e9, false}, {32767, 1e12, true}, {15, 1e-9, true},   {15, 0.99e-9, false},
        {32767, 1e-9, false},    {1, 5e-324, false},  {1500, 25.4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units are " << c.length);
        QString error;
        const std::optional<LengthScale> scale =
            ScaleFromDistance(c.units, c.length, QStringLiteral("mm"), &error);
        EXPECT_EQ(scale.has_value(), c.taken);
        EXPECT_EQ(error.isEmpty(), c.taken) << error.toStdString();
        if (!scale) {
            continue;
        }
        for (const int units : {0, 1, 15, 32767}) {
            const QString length = FormatLength(*scale, units);
            const qsizetype point = length.indexOf(u'.');
            ASSERT_GT(point, 0) << length.toStdString();
            EXPECT_EQ(length.size() - point - 1, scale->Decimals()) << length.toStdString();
            for (const QChar ch : length) {
                EXPECT_TRUE(ch.isDigit() || ch == u'.') << length.toStdString();
            }
        }
    }
}

TEST(Scale, ValueParser) {
    const struct {
        const char* typed;
        double value;
    } good[] = {{"12.7", 12.7},     {"12,7", 12.7},
                {" 25.4 ", 25.4},   {"3", 3},
                {"0.5", 0.5},       {",5", 0.5},
                {"7.", 7},          {"007,250", 7.25},
                {"0.000001", 1e-6}, {"123456789012", 123456789012.0}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.typed);
        QString error;
        const std::optional<double> value = ParseScaleValue(QString::fromUtf8(c.typed), &error);
        ASSERT_TRUE(value) << error.toStdString();
        EXPECT_DOUBLE_EQ(*value, c.value);
    }
    const char* bad[] = {"",    "  ",  "-3", "+3",   "1.2.3", "1,2.3", "1 000", "1,000.5",
                         "1e3", "1e",  "0",  "0,0",  ".",     ",",     "abc",   "12mm",
                         "inf", "nan", "٣",  "１２", "0x10",  "1'000", "\t"};
    for (const char* typed : bad) {
        SCOPED_TRACE(typed);
        QString error;
        EXPECT_FALSE(ParseScaleValue(QString::fromUtf8(typed), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    ParseScaleValue(QStringLiteral("0"), &error);
    EXPECT_EQ(error, "The length must be greater than zero.");
    ParseScaleValue(QStringLiteral("1.2.3"), &error);
    EXPECT_TRUE(error.contains(QStringLiteral("\"1.2.3\" is not a number"))) << error.toStdString();
}

TEST(Scale, UnitCheck) {
    for (const char* unit : {"mm", "cm", "m", "in", "µm", "furlongs", "寸", "\"q\""}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(CheckScaleUnit(QString::fromUtf8(unit)), QString::fromUtf8(unit));
    }
    EXPECT_EQ(CheckScaleUnit(QStringLiteral("  mm ")), "mm");
    for (const char* unit : {"", "   ", "ninechars", "m\tm", "m\nm", "m\x7fm"}) {
        SCOPED_TRACE(unit);
        QString error;
        EXPECT_FALSE(CheckScaleUnit(QString::fromUtf8(unit), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Two significant digits of one pixel's length, at least two decimals, at most twelve.
TEST(Scale, FormattingFollowsThePrecisionOfTheScale) {
    const struct {
        double pixel; // length of a pixel at 100 %
        int units;
        const char* text;
    } cases[] = {
        {0.254, 750, "12.70"},         {25.4, 15, "25.40"},     {1000, 15, "1000.00"},
        {0.0254, 750, "1.270"},        {0.00254, 15, "0.0025"}, {3e-11, 15, "0.000000000030"},
        {1e-20, 15, "0.000000000000"}, {0.099, 30, "0.198"},    {0.1, 30, "0.20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LengthScale scale{c.pixel / 15, QStringLiteral("m")};
        EXPECT_EQ(FormatLength(scale, c.units), c.text);
    }
    // On the screen, the locale's separator; never a digit grouping.
    const LengthScale mm{0.254 / 15, QStringLiteral("mm")};
    EXPECT_EQ(FormatLength(mm, 32767, QLatin1Char(',')), "554,85");
}

class ScaleSettings : public testing::Test {
protected:
    QString ini() const { return xdg.iniPath(); }
    TempXdg xdg;
};

// What a restart finds: the scale as it was set, with the full precision of its length, and
// every entry of [options] as it was, byte for byte.
TEST_F(ScaleSettings, KeptInItsOwnSectionAcrossARestart) {
    const QByteArray options = "[options]\r\nMagRate=3\r\nPenWidth=2\r\nSloped=1\r\ndelimiter=4\r\n"
                               "UseSourceApp=0\r\ndatapath=/tmp\r\n";
    ASSERT_TRUE(WriteBytes(ini(), options));
    EXPECT_FALSE(ReadScale(ini()));

    const LengthScale set{25.4 / 1377, QString::fromUtf8("µm")};
    ASSERT_TRUE(WriteScale(ini(), set));
    EXPECT_EQ(ReadScale(ini()), set);
    const QByteArray written = ReadBytes(ini());
    EXPECT_TRUE(written.startsWith(options)) << written.toStdString();
    EXPECT_TRUE(written.contains("[scale]\r\n")) << written.toStdString();

    SettingsModule s;
    s.IniPath = ini();
    LoadSettings(s);
    EXPECT_EQ(s.DataFormat, DataFormat::Csv);
    EXPECT_EQ(s.MagStep, 3);
    EXPECT_EQ(s.CursorShape, 1);

    ASSERT_TRUE(WriteScale(ini(), std::nullopt));
    EXPECT_FALSE(ReadScale(ini()));
    EXPECT_TRUE(ReadBytes(ini()).startsWith(options));
}

TEST_F(ScaleSettings, AHandEditedSectionGivesNoScaleRatherThanAWrongOne) {
    for (const char* section :
         {"[scale]\nlength=\nunit=mm\n", "[scale]\nlength=0\nunit=mm\n",
          "[scale]\nlength=-0.1\nunit=mm\n", "[scale]\nlength=1e999\nunit=mm\n",
          "[scale]\nlength=0,1\nunit=mm\n", "[scale]\nlength=abc\nunit=mm\n",
          "[scale]\nlength=0.1\nunit=\n", "[scale]\nlength=0.1\nunit=ninechars\n",
          "[scale]\nlength=0.1\n", "[scale]\nunit=mm\n", "[scale]\nlength=1e308\nunit=mm\n",
          "[scale]\nlength=0.1\nunit=m\tm\n", "[scale]\nlength=0.1\nunit=m\x1bm\n",
          "[scale]\nlength=1e-300\nunit=mm\n", "[scale]\nlength=7e7\nunit=mm\n"}) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(WriteBytes(ini(), section));
        EXPECT_FALSE(ReadScale(ini()));
    }
    ASSERT_TRUE(WriteBytes(ini(), "[SCALE]\nLength= 0.5 \nUnit= in \n"));
    EXPECT_EQ(ReadScale(ini()), (LengthScale{0.5, QStringLiteral("in")}));
}

// The sixth layout is CSV in the options entry, which older readers know, and marked in a
// section of its own; the section appears only once the layout is chosen.
TEST_F(ScaleSettings, LayoutWithLengthsKeepsTheOptionsEntryToItsFiveValues) {
    SettingsModule s;
    s.IniPath = ini();
    for (int16_t format = 0; format <= 4; ++format) {
        s.DataFormat = format;
        ASSERT_TRUE(WriteDataFormat(s));
        EXPECT_EQ(ReadIniInteger(ini(), "options", "delimiter"), format);
    }
    EXPECT_FALSE(ReadBytes(ini()).contains("[data layout]"));

    s.DataFormat = DataFormat::CsvWithLengths;
    ASSERT_TRUE(WriteDataFormat(s));
    EXPECT_EQ(ReadIniString(ini(), "options", "delimiter"), "4");
    EXPECT_EQ(ReadIniInteger(ini(), "data layout", "withlengths"), 1);
    SettingsModule restarted;
    restarted.IniPath = ini();
    LoadSettings(restarted);
    EXPECT_EQ(restarted.DataFormat, DataFormat::CsvWithLengths);

    // Back to plain CSV, then to a layout of its own: the mark is taken back.
    for (const int16_t format : {DataFormat::Csv, DataFormat::Comma}) {
        s.DataFormat = format;
        ASSERT_TRUE(WriteDataFormat(s));
        EXPECT_EQ(ReadIniInteger(ini(), "data layout", "withlengths"), 0);
        LoadSettings(restarted);
        EXPECT_EQ(restarted.DataFormat, format);
    }
}

// The mark means nothing beside another layout, and the options entry never takes the
// sixth layout's number.
TEST_F(ScaleSettings, MarkAppliesOnlyToCsv) {
    const struct {
        const char* text;
        int16_t format;
    } cases[] = {
        {"[options]\ndelimiter=4\n[data layout]\nwithlengths=1\n", DataFormat::CsvWithLengths},
        {"[options]\ndelimiter=3\n[data layout]\nwithlengths=1\n", DataFormat::Comma},
        {"[options]\ndelimiter=4\n[data layout]\nwithlengths=2\n", DataFormat::Csv},
        {"[options]\ndelimiter=5\n", DataFormat::Tab},
        {"[options]\ndelimiter=5\n[data layout]\nwithlengths=1\n", DataFormat::Tab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteBytes(ini(), c.text));
        SettingsModule s;
        s.IniPath = ini();
        LoadSettings(s);
        EXPECT_EQ(s.DataFormat, c.format);
    }
}

} // namespace
