/*
 * Turns a compact key notation into a list of key sequences: "^", "%" and "+" mark ctrl, alt and
 * shift for the next letter or digit only, and an upper-case letter stands for shift with its
 * lower-case letter. For example, "^a%1B" gives "ctrl+a", "alt+1" and "shift+b". Empty or overlong
 * input, any other character, or a modifier with no key after it is reported through Fail, with a
 * message naming the notation and, for a bad character, its position counted from 1.
 */
#include "platform/KeyNotation.h"

#include "base/TextRules.h"

namespace {

// The modifiers seen since the last key; the parser clears them after each key, so "^ab" gives
// "ctrl+a" and then a plain "b".
struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;

    bool Any() const { return ctrl || alt || shift; }
};

// Printable characters are quoted as they are; spaces and unprintable ones become their code,
// padded to four upper-case hex digits: a tab gives "U+0009".
QString describe(QChar c) {
    if (c.isPrint() && !c.isSpace()) {
        return QStringLiteral("\"%1\"").arg(c);
    }
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// The modifiers always come out as ctrl, alt, shift, whatever order they were typed in: both "+^a"
// and "^+a" give "ctrl+shift+a".
QString sequence(const Modifiers& held, char key) {
    QString result;
    if (held.ctrl) {
        result += QLatin1String("ctrl+");
    }
    if (held.alt) {
        result += QLatin1String("alt+");
    }
    if (held.shift) {
        result += QLatin1String("shift+");
    }
    result += QLatin1Char(key);
    return result;
}

} // namespace

std::optional<QStringList> ParseKeyNotation(const QString& notation, QString* error) {
    if (notation.isEmpty()) {
        return Fail<std::optional<QStringList>>(error, QStringLiteral("the key notation is empty"));
    }
    // Checked before the loop, so an overlong notation is refused whatever characters it holds.
    if (notation.size() > kMaxKeyNotationLength) {
        return Fail<std::optional<QStringList>>(
            error, QStringLiteral("the key notation is longer than %1 characters")
                       .arg(kMaxKeyNotationLength));
    }

    QStringList keys;
    Modifiers held;
    for (qsizetype i = 0; i < notation.size(); ++i) {
        const char16_t c = notation.at(i).unicode();
        if (c == u'+') {
            held.shift = true;
        } else if (c == u'^') {
            held.ctrl = true;
        } else if (c == u'%') {
            held.alt = true;
        } else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            keys.append(sequence(held, static_cast<char>(c)));
            held = {};
        } else if (c >= u'A' && c <= u'Z') {
            held.shift = true;
            keys.append(sequence(held, static_cast<char>(c - u'A' + u'a')));
            held = {};
        } else {
            // One arg() call, so that a "%" in the notation is never taken for a marker.
            return Fail<std::optional<QStringList>>(
                error, QStringLiteral("the key notation \"%1\" has %2 at position %3; "
                                      "only letters, digits and the modifiers "
                                      "+ ^ % are allowed")
                           .arg(notation, describe(notation.at(i)), QString::number(i + 1)));
        }
    }
    // A trailing modifier such as the "^" of "a^" has no key to apply to and fails the whole
    // notation.
    if (held.Any()) {
        return Fail<std::optional<QStringList>>(
            error, QStringLiteral("the key notation \"%1\" ends with a modifier and no "
                                  "key for it")
                       .arg(notation));
    }
    return keys;
}
