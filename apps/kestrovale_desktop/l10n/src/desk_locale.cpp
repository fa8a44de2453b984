/*
 * Splits locale codes into language, script and country, joins them again, and maps retired codes
 * to current ones. Parsing fixes the letter case but keeps retired codes, so code that compares
 * locales has to pass the parts through the canonical functions first. Parsing reports no errors:
 * parts that fit no slot are dropped, and an empty code gives an empty locale.
 */
#include "kestrovale/l10n/desk_locale.h"

#include <algorithm>

namespace kestrovale::l10n {

namespace {

struct Replacement {
    QStringView retired;
    QStringView current;
};

constexpr Replacement retiredLanguages[] = {
    {u"iw", u"he"}, {u"in", u"id"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
};

constexpr Replacement retiredCountries[] = {
    {u"BU", u"MM"}, {u"DD", u"DE"}, {u"FX", u"FR"}, {u"TP", u"TL"}, {u"YD", u"YE"}, {u"ZR", u"CD"},
};

bool isAsciiLetters(QStringView part)
{
    for (const QChar c : part)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return !part.isEmpty();
}

bool isAsciiDigits(QStringView part)
{
    for (const QChar c : part)
        if (!(c >= u'0' && c <= u'9'))
            return false;
    return !part.isEmpty();
}

// Compares exactly, so callers fold the case first; a code without a row comes back unchanged.
QString replaced(const QString &code, const Replacement *begin, const Replacement *end)
{
    for (const Replacement *r = begin; r != end; ++r)
        if (code == r->retired)
            return r->current.toString();
    return code;
}

} // namespace

DeskLocale DeskLocale::parse(QStringView code)
{
    DeskLocale locale;
    // Encoding and modifier of POSIX names ("de_DE.UTF-8@euro") say nothing of the language.
    QStringView rest = code;
    // Each cut works on what the one before left, so "de_DE.UTF-8@euro" and "de_DE@euro" both
    // become "de_DE".
    for (const QChar stop : {u'.', u'@'})
        if (const qsizetype at = rest.indexOf(stop); at >= 0)
            rest = rest.left(at);
    bool first = true;
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'-' && rest[end] != u'_')
            ++end;
        const QStringView part = rest.left(end);
        // The last part has no separator after it; the minimum keeps the skip from running past
        // the end.
        rest = rest.mid(std::min(end + 1, rest.size()));
        if (part.isEmpty())
            continue;
        // The first non-empty part is the language whatever its shape, so a lone "Hans" is read as
        // language "hans".
        if (first) {
            locale.language = part.toString().toLower();
            first = false;
        } else if (locale.script.isEmpty() && locale.country.isEmpty() && part.size() == 4
                   && isAsciiLetters(part)) {
            // A script counts only before a country: in "zh_CN_Hans" the last part is ignored.
            locale.script = part.left(1).toString().toUpper() + part.mid(1).toString().toLower();
        } else if (locale.country.isEmpty()
                   && ((part.size() == 2 && isAsciiLetters(part))
                       || (part.size() == 3 && isAsciiDigits(part)))) {
            // Digits pass through unchanged, so "es-419" gives country "419".
            locale.country = part.toString().toUpper();
        }
    }
    return locale;
}

QString DeskLocale::toString() const
{
    QString out = language;
    if (!script.isEmpty())
        out += u'_' + script;
    if (!country.isEmpty())
        out += u'_' + country;
    return out;
}

QString canonicalLanguageCode(QStringView language)
{
    return replaced(language.toString().toLower(), std::begin(retiredLanguages), std::end(retiredLanguages));
}

QString canonicalCountryCode(QStringView country)
{
    return replaced(country.toString().toUpper(), std::begin(retiredCountries), std::end(retiredCountries));
}

} // namespace kestrovale::l10n
