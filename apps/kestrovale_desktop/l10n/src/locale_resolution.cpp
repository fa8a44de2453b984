/*
 * Chooses the supported locale for a window by trying the wanted locales in order, comparing
 * canonical codes on both sides; scripts play no part. A user's choice becomes a list of one and
 * replaces the system's list, so if it matches nothing the general fallback applies, not the
 * system's preferences.
 */
#include "kestrovale/l10n/locale_resolution.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale::l10n {

namespace {

QString resolutionLanguage(QStringView language)
{
    const QString code = canonicalLanguageCode(language);
    return code == u"nb" || code == u"nn" ? u"no"_s : code;
}

} // namespace

DeskLocale resolveDeskLocale(const QList<DeskLocale> &preferred, const QList<DeskLocale> &supported)
{
    for (const DeskLocale &wanted : preferred) {
        const QString language = resolutionLanguage(wanted.language);
        const QString country = canonicalCountryCode(wanted.country);
        const DeskLocale *sameLanguage = nullptr;
        for (const DeskLocale &candidate : supported) {
            if (canonicalLanguageCode(candidate.language) != language)
                continue;
            // Two empty countries count as the same. An exact match wins even over an earlier
            // candidate that shares only the language.
            if (canonicalCountryCode(candidate.country) == country)
                return candidate;
            if (!sameLanguage)
                sameLanguage = &candidate;
        }
        // A language match ends the search before the next preferred locale: with "fr_CA", "en_US"
        // preferred and "fr", "en_US" supported, the result is "fr".
        if (sameLanguage)
            return *sameLanguage;
    }
    for (const DeskLocale &candidate : supported)
        if (candidate.language == u"en")
            return candidate;
    return supported.isEmpty() ? DeskLocale{.language = u"en"_s} : supported.front();
}

std::optional<DeskLocale> startArgumentLocale(const QStringList &keyValueItems)
{
    static const QString key = u"locale="_s;
    for (const QString &item : keyValueItems) {
        if (!item.startsWith(key))
            continue;
        const DeskLocale given = DeskLocale::parse(QStringView(item).mid(key.size()));
        // The first "locale=" item decides: when it is empty, later ones are not read.
        if (given.language.isEmpty())
            return std::nullopt;
        return DeskLocale{.language = given.language};
    }
    return std::nullopt;
}

DeskLocale resolveWindowLocale(const std::optional<DeskLocale> &chosen,
                               const QList<DeskLocale> &systemPreferred, const QList<DeskLocale> &supported)
{
    return resolveDeskLocale(chosen ? QList<DeskLocale>{*chosen} : systemPreferred, supported);
}

QList<DeskLocale> systemPreferredLocales()
{
    QList<DeskLocale> locales;
    for (const QString &name : QLocale::system().uiLanguages()) {
        DeskLocale locale = DeskLocale::parse(name);
        // Spellings such as "en-US" and "en_US" parse alike; the first keeps its place, which
        // preserves the order of preference.
        if (!locale.language.isEmpty() && !locales.contains(locale))
            locales.append(locale);
    }
    return locales;
}

} // namespace kestrovale::l10n
