/*
 * Reduces a word to the form in which heard and written words can be compared. normalize
 * lowercases it, then walks it by code point, and each one is kept, replaced through the fold
 * table or dropped. A word with nothing left gives no value, which tells callers that it is not
 * spoken.
 */
#include "kestrovale/rirurozari/text_normalizer.h"

#include "kestrovale/core/word_characters.h"

#include <QChar>

namespace kestrovale {
namespace {

struct Fold {
    const char16_t *target;
    const char16_t *sources;
};

// Latin letters with marks and the ligatures, by the letters they stand for.
constexpr Fold folds[] = {
    {u"a", u"àáâãäåāăą"}, {u"ae", u"æ"},       {u"c", u"çćĉċč"}, {u"d", u"ďđð"},  {u"e", u"èéêëēĕėęě"},
    {u"g", u"ğġģ"},       {u"i", u"ìíîïĩīįı"}, {u"l", u"ĺļľł"},  {u"n", u"ñńņň"}, {u"o", u"òóôõöøōŏő"},
    {u"oe", u"œ"},        {u"r", u"ŕř"},       {u"s", u"śşšș"},  {u"t", u"ţťț"},  {u"u", u"ùúûüũūŭůűų"},
    {u"y", u"ýÿ"},        {u"z", u"źżž"},      {u"ss", u"ß"},    {u"th", u"þ"},
};

void appendCodePoint(QString &text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text.append(QChar(QChar::highSurrogate(codePoint)));
        text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        text.append(QChar(char16_t(codePoint)));
    }
}

} // namespace

const QHash<char32_t, QString> &TextNormalizer::foldTable()
{
    // Built once, on first use. Every character of a sources string becomes a key of its own, so
    // one entry of folds can serve many letters.
    static const QHash<char32_t, QString> table = [] {
        QHash<char32_t, QString> built;
        for (const Fold &fold : folds) {
            // Every source lies in the Basic Multilingual Plane.
            for (const char16_t *source = fold.sources; *source; ++source)
                built.insert(*source, QString::fromUtf16(fold.target));
        }
        return built;
    }();
    return table;
}

std::optional<QString> TextNormalizer::normalize(QStringView word)
{
    // Lowercasing comes first because the fold table and the ranges below cover small letters.
    const QString lower = word.toString().toLower();
    const QHash<char32_t, QString> &fold = foldTable();
    QString result;
    result.reserve(lower.size());
    const qsizetype size = lower.size();
    for (qsizetype i = 0; i < size;) {
        const auto [codePoint, length] = codePointAt(lower, i);
        i += length;
        if (codePoint < 128) {
            // Other ASCII characters vanish without splitting the word: "Don't" becomes "dont".
            if ((codePoint >= u'0' && codePoint <= u'9') || (codePoint >= u'a' && codePoint <= u'z'))
                result.append(QChar(char16_t(codePoint)));
        } else if (codePoint >= 0x0410 && codePoint <= 0x044F) {
            result.append(QChar(char16_t(codePoint)));
        } else if (codePoint == 0x0451) {
            result.append(QChar(u'\u0435'));
        } else if (const auto found = fold.constFind(codePoint); found != fold.cend()) {
            // Tested before the general word characters, which could otherwise let a marked letter
            // through unfolded. A target may be longer than its source: "Straße" becomes
            // "strasse".
            result.append(*found);
        } else if (isWordCharacter(codePoint, WordCharacters::spoken)) {
            appendCodePoint(result, codePoint);
        }
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace kestrovale
