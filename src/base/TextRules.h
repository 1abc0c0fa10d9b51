// Small rules about text and errors that every layer shares: digits, trimming blanks, and
// how a failure is told to a caller that asked for the reason.
#pragma once

#include <QChar>
#include <QDir>
#include <QString>

// '0' to '9' only: other scripts' digits are not numbers in a settings file or a comment.
inline bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// `text` (a QStringView, QByteArrayView or either's owner) without the leading and
// trailing characters that `isBlank` accepts.
template <typename Text, typename IsBlank> Text TrimmedBy(const Text& text, IsBlank isBlank) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// Puts `why` into `*error` when the caller asked for it and gives back `result` (false, 0,
// an empty optional...): `return Fail(error, QStringLiteral("..."));`.
template <typename Result = bool>
Result Fail(QString* error, const QString& why, Result result = Result{}) {
    if (error != nullptr) {
        *error = why;
    }
    return result;
}

// A path as the user reads it in a message.
inline QString ShownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}
