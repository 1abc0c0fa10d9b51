// The data file layouts, byte for byte.
#include "records/DataFileFormat.h"

#include "records/CommentRules.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(DataFileFormat, HeaderLinesAsWritten) {
    EXPECT_EQ(HeaderLine(0), "Disttance\tdX\tdY\tcomment");
    EXPECT_EQ(HeaderLine(1), "distance   dX        dY        comment   ");
    EXPECT_EQ(HeaderLine(1).size(), 41);
    EXPECT_EQ(HeaderLine(2), "Disttance dX dY comment");
    EXPECT_EQ(HeaderLine(3), "Disttance,dX,dY,comment");
    EXPECT_EQ(HeaderLine(4), "\"Disttance\",\"dX\",\"dY\",\"comment\"");
    EXPECT_EQ(HeaderLine(5),
              "\"Disttance\",\"dX\",\"dY\",\"comment\",\"length\",\"dX length\",\"dY "
              "length\",\"unit\"");
    EXPECT_EQ(HeaderLine(6), "");
    EXPECT_EQ(HeaderLine(-1), "");
}

TEST(DataFileFormat, RowsOfEveryLayout) {
    const struct {
        int format;
        int16_t dist, dx, dy;
        const char* comment;
        const char* row;
    } cases[] = {
        {0, 125, 100, 75, "A1", "125\t100\t75\tA1"},
        {1, 125, 100, 75, "A1", "       125       100        75 A1        "},
        {2, 125, 100, 75, "A1", "125 100 75 A1"},
        {3, 125, 100, 75, "A1", "125,100,75,A1"},
        {4, 125, 100, 75, "A1", "125,100,75,\"A1\""},
        // A leading blank is kept only by the column layout.
        {0, 1, 2, 3, " x", "1\t2\t3\tx"},
        {1, 1, 2, 3, " x", "         1         2         3  x        "},
        {4, 1, 2, 3, " x", "1,2,3,\"x\""},
        // An empty comment.
        {0, 0, 0, 0, "", "0\t0\t0\t"},
        {1, 0, 0, 0, "", "         0         0         0           "},
        {2, 0, 0, 0, "", "0 0 0 "},
        {3, 0, 0, 0, "", "0,0,0,"},
        {4, 0, 0, 0, "", "0,0,0,\"\""},
        // Ten characters written in full; quotes and commas unchanged.
        {1, 32767, 32767, 1, "abcdefghij", "     32767     32767         1 abcdefghij"},
        {3, 5, 4, 3, "a,b", "5,4,3,a,b"},
        {4, 5, 4, 3, "say \"hi\"", "5,4,3,\"say \"hi\"\""},
        // Widths count characters, not bytes.
        {1, 10, 6, 8, "測定１", "        10         6         8 測定１       "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " " << c.comment);
        QString dataLine;
        const QString row = RowLine(c.format, c.dist, c.dx, c.dy,
                                    CommentFieldFrom(QString::fromUtf8(c.comment)), dataLine);
        EXPECT_EQ(row, QString::fromUtf8(c.row));
    }
}

TEST(DataFileFormat, DataLineIsKeptBetweenSavesAndReusedForAnUnknownLayout) {
    QString dataLine;
    RowLine(2, 5, 3, 4, CommentFieldFrom("p"), dataLine);
    EXPECT_EQ(dataLine, "5 3 4 p");
    RowLine(4, 9, 9, 9, CommentFieldFrom("q"), dataLine); // CSV does not touch it
    EXPECT_EQ(dataLine, "5 3 4 p");
    EXPECT_EQ(RowLine(7, 1, 1, 1, CommentFieldFrom("r"), dataLine), "5 3 4 p");
}

} // namespace

// The layout with lengths: the CSV row, then the distance, dX and dY in the scale and its unit.
// 0.254 mm a pixel (25.4 mm in 1500 units): a 3-4-5 triangle of 50, 40 and 30 pixels.
TEST(DataFileFormat, RowsWithLengths) {
    const LengthScale mm{25.4 / 1500, QStringLiteral("mm")};
    const LengthScale quoted{2.54 / 1500, QStringLiteral("\"x,y")};
    const struct {
        std::optional<LengthScale> scale;
        int16_t dist, dx, dy;
        const char* comment;
        const char* row;
    } cases[] = {
        {mm, 750, 600, 450, "A1", "750,600,450,\"A1\",12.70,10.16,7.62,\"mm\""},
        {std::nullopt, 750, 600, 450, "A1", "750,600,450,\"A1\",,,,\"\""},
        // A comma stays inside the quotes; a quote in the comment or the unit is doubled.
        {mm, 0, 0, 0, "a,b", "0,0,0,\"a,b\",0.00,0.00,0.00,\"mm\""},
        {mm, 5, 4, 3, "say \"hi\"", "5,4,3,\"say \"\"hi\"\"\",0.08,0.07,0.05,\"mm\""},
        {quoted, 1500, 1500, 0, " x", "1500,1500,0,\"x\",2.540,2.540,0.000,\"\"\"x,y\""},
        {std::nullopt, 1, 2, 3, "", "1,2,3,\"\",,,,\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QString dataLine = QStringLiteral("kept");
        EXPECT_EQ(RowLine(5, c.dist, c.dx, c.dy, CommentFieldFrom(QString::fromUtf8(c.comment)),
                          dataLine, c.scale),
                  QString::fromUtf8(c.row));
        EXPECT_EQ(dataLine, "kept");
    }
}

// A scale handed to one of the five first layouts changes none of their bytes.
TEST(DataFileFormat, FirstFiveLayoutsIgnoreTheScale) {
    const LengthScale mm{25.4 / 1500, QStringLiteral("mm")};
    for (int format = 0; format <= 4; ++format) {
        SCOPED_TRACE(format);
        QString without;
        QString with;
        EXPECT_EQ(RowLine(format, 750, 600, 450, CommentFieldFrom("A1"), without),
                  RowLine(format, 750, 600, 450, CommentFieldFrom("A1"), with, mm));
    }
}

// A comment is one field of one row: a line break, a tab or any other control character in it
// becomes a space, so no layout gains a line or a column, however the comment came in.
TEST(DataFileFormat, ControlCharactersInACommentNeverSplitARowOrAddAField) {
    const struct {
        const char16_t* comment;
        const char16_t* written; // as the separated layouts write it
    } cases[] = {
        {u"A1\n", u"A1"},       {u"a\r\nb", u"a  b"},     {u"x\ty", u"x y"},
        {u"\tA", u"A"},         {u"\u2028p\u2029", u"p"}, {u"c\u0085d\u007fe", u"c d e"},
        {u"\x1b[31m", u"[31m"}, {u"\u0001z", u"z"},
    };
    for (const auto& c : cases) {
        const QString comment = QString::fromUtf16(c.comment);
        SCOPED_TRACE(comment.toUtf8().toPercentEncoding().constData());
        const QString field = CommentFieldFrom(comment);
        EXPECT_EQ(field.trimmed(), QString::fromUtf16(c.written).trimmed());
        for (int format = 0; format <= 5; ++format) {
            SCOPED_TRACE(format);
            QString dataLine;
            const QString row = RowLine(format, 125, 100, 75, field, dataLine);
            for (const QChar ch : row) {
                EXPECT_TRUE(ch == u'\t' || ch.category() != QChar::Other_Control);
                EXPECT_NE(ch.category(), QChar::Separator_Line);
                EXPECT_NE(ch.category(), QChar::Separator_Paragraph);
            }
            // The separators of the layout and nothing more.
            EXPECT_EQ(row.count(u'\t'), format == 0 ? 3 : 0);
        }
        QString dataLine;
        EXPECT_EQ(RowLine(0, 125, 100, 75, field, dataLine),
                  QStringLiteral("125\t100\t75\t") + QString::fromUtf16(c.written));
    }
    // A NUL too.
    EXPECT_EQ(CommentFieldFrom(QChar(0) + QStringLiteral("z")), QStringLiteral(" z        "));
}
