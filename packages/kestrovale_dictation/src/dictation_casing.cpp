/*
 * Changes the case of the first letter of a phrase, so that it can start a sentence or continue
 * one. Both directions skip the lead-in characters, map one code point by the language's rules and
 * hand it to replaceLetter, which keeps the text's length, so offsets into the text stay valid.
 */
#include "kestrovale/dictation/dictation_casing.h"

#include "code_points.h"
#include "kestrovale/dictation/dictation_characters.h"

namespace kestrovale {

using namespace dictation_detail;

namespace {

QString fromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

/// The text with the code point at `at` replaced, or unchanged when the
/// replacement is the same or of another length.
QString replaceLetter(const QString &text, qsizetype at, char32_t letter, const QString &mapped)
{
    const QString original = fromCodePoint(letter);
    // The upper case of «ß» is «SS», two units for one, so such a letter stays as it is.
    if (mapped == original || mapped.size() != original.size())
        return text;
    QString out = text;
    out.replace(at, original.size(), mapped);
    return out;
}

} // namespace

QString capitalizeFirst(const QString &text, const QString &languageCode)
{
    const qsizetype at = skipForward(text, 0, isCasingLeadIn);
    if (at >= text.size())
        return text;
    const char32_t letter = codePointAt(text, at);
    if (!isLetter(letter))
        return text;
    // Turkish pairs i with dotted İ, which the locale-independent toUpper does not give.
    const QString upper = letter == U'i' && languageCode == u"tr" ? QStringLiteral("\u0130")
                                                                  : fromCodePoint(letter).toUpper();
    return replaceLetter(text, at, letter, upper);
}

QString lowerFirst(const QString &text, const QString &languageCode)
{
    // German capitalises nouns anywhere in a sentence, so a capital says nothing about the
    // phrase's start.
    if (languageCode == u"de")
        return text;
    const qsizetype at = skipForward(text, 0, isCasingLeadIn);
    if (at >= text.size())
        return text;
    const char32_t letter = codePointAt(text, at);
    if (!isUpperLetter(letter))
        return text;
    const qsizetype restStart = at + unitsOf(letter);
    // Apostrophes count as part of the word, so «O'Neil» shows its second capital to the loop
    // below and stays unchanged, as «NATO» does.
    const qsizetype wordEnd = skipForward(text, restStart,
                                          [](char32_t c) { return isLetter(c) || isWordApostrophe(c); });
    const QStringView rest = QStringView(text).sliced(restStart, wordEnd - restStart);
    for (qsizetype i = 0; i < rest.size(); i += unitsOf(codePointAt(rest, i))) {
        if (isUpperLetter(codePointAt(rest, i)))
            return text;
    }
    if (languageCode == u"en" && letter == U'I'
        && (rest.isEmpty() || (rest.size() >= 2 && isWordApostrophe(rest[0].unicode()))))
        return text;
    QString lower;
    if (letter == U'I' && languageCode == u"tr")
        lower = QStringLiteral("\u0131");
    else if (letter == U'\u0130')
        lower = QStringLiteral("i");
    else
        lower = fromCodePoint(letter).toLower();
    return replaceLetter(text, at, letter, lower);
}

} // namespace kestrovale
