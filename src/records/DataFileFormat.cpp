#include "records/DataFileFormat.h"

#include "settings/SettingsModule.h"

#include "base/TextRules.h"
#include "records/CommentRules.h"

namespace {

// The comment with leading and trailing spaces removed (a tab in it is part of it).
QString trimmedComment(const QString& field) {
    return TrimmedBy(field, [](QChar c) { return c == u' '; });
}

// Right-aligned in a field of ten characters; never cut.
QString rightAligned(const QString& text) {
    return QString(std::max(0, 10 - int(text.size())), QLatin1Char(' ')) + text;
}

// A CSV text field: in quotes, a quote in it doubled.
QString QuotedField(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace

QString HeaderLine(int DataFormat) {
    switch (DataFormat) {
    case DataFormat::Tab:
        return QStringLiteral("Disttance\tdX\tdY\tcomment");
    case DataFormat::Column:
        return QStringLiteral("distance   dX        dY        comment   ");
    case DataFormat::Space:
        return QStringLiteral("Disttance dX dY comment");
    case DataFormat::Comma:
        return QStringLiteral("Disttance,dX,dY,comment");
    case DataFormat::Csv:
        return QStringLiteral("\"Disttance\",\"dX\",\"dY\",\"comment\"");
    case DataFormat::CsvWithLengths:
        return HeaderLine(DataFormat::Csv) +
               QStringLiteral(",\"length\",\"dX length\",\"dY length\",\"unit\"");
    default:
        return {};
    }
}

QString RowLine(int DataFormat, int16_t LastDist, int16_t LastDX, int16_t LastDY,
                const QString& CommentField, QString& DataLine,
                const std::optional<LengthScale>& scale) {
    const QString DistText = QString::number(LastDist);
    const QString DXText = QString::number(LastDX);
    const QString DYText = QString::number(LastDY);
    const auto separated = [&](QChar separator) {
        return DistText + separator + DXText + separator + DYText + separator +
               trimmedComment(CommentField);
    };
    switch (DataFormat) {
    case DataFormat::Tab:
        DataLine = separated(QLatin1Char('\t'));
        break;
    case DataFormat::Column:
        DataLine = rightAligned(DistText) + rightAligned(DXText) + rightAligned(DYText) +
                   QLatin1Char(' ') + CommentFieldFrom(CommentField);
        break;
    case DataFormat::Space:
        DataLine = separated(QLatin1Char(' '));
        break;
    case DataFormat::Comma:
        DataLine = separated(QLatin1Char(','));
        break;
    case DataFormat::Csv:
        return DistText + QLatin1Char(',') + DXText + QLatin1Char(',') + DYText +
               QStringLiteral(",\"") + trimmedComment(CommentField) + QLatin1Char('"');
    case DataFormat::CsvWithLengths: {
        // The CSV row, with a quote in the comment doubled so that the lengths after it stay
        // fields of their own for a program that reads the file.
        QString row = DistText + QLatin1Char(',') + DXText + QLatin1Char(',') + DYText +
                      QLatin1Char(',') + QuotedField(trimmedComment(CommentField));
        if (!scale) {
            return row + QStringLiteral(",,,,\"\"");
        }
        // A decimal point whatever the locale: the file is read by other programs.
        for (const int16_t units : {LastDist, LastDX, LastDY}) {
            row += QLatin1Char(',') + FormatLength(*scale, units);
        }
        return row + QLatin1Char(',') + QuotedField(scale->Unit);
    }
    default:
        break;
    }
    return DataLine;
}
