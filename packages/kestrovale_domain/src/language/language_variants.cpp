/*
 * Chooses the regional locale id for a language by trying ever weaker evidence: a stored choice,
 * an exact match among the preferred tags, a related region, and last the language's default. Two
 * constant tables, each built on first use, drive this: one lists the ids a language accepts, the
 * other maps further regions to one of those ids.
 */
#include "kestrovale/domain/language_registry.h"

#include <QHash>
#include <QLocale>

namespace kestrovale {
namespace {

// The locale ids each language can be recognised in; the first is its default.
const QHash<QString, QStringList> &knownVariants()
{
    // No list may be empty, since the default is read with first(). An id need not start with its
    // key: "no" accepts only nb_NO.
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("en"),
         {QStringLiteral("en_US"), QStringLiteral("en_GB"), QStringLiteral("en_AU"), QStringLiteral("en_CA"),
          QStringLiteral("en_IN")}},
        {QStringLiteral("es"),
         {QStringLiteral("es_ES"), QStringLiteral("es_MX"), QStringLiteral("es_US"), QStringLiteral("es_AR"),
          QStringLiteral("es_CO")}},
        {QStringLiteral("pt"), {QStringLiteral("pt_BR"), QStringLiteral("pt_PT")}},
        {QStringLiteral("de"), {QStringLiteral("de_DE"), QStringLiteral("de_AT"), QStringLiteral("de_CH")}},
        {QStringLiteral("fr"),
         {QStringLiteral("fr_FR"), QStringLiteral("fr_CA"), QStringLiteral("fr_BE"),
          QStringLiteral("fr_CH")}},
        {QStringLiteral("it"), {QStringLiteral("it_IT"), QStringLiteral("it_CH")}},
        {QStringLiteral("nl"), {QStringLiteral("nl_NL"), QStringLiteral("nl_BE")}},
        {QStringLiteral("pl"), {QStringLiteral("pl_PL")}},
        {QStringLiteral("ru"), {QStringLiteral("ru_RU")}},
        {QStringLiteral("uk"), {QStringLiteral("uk_UA")}},
        {QStringLiteral("sv"), {QStringLiteral("sv_SE")}},
        {QStringLiteral("fi"), {QStringLiteral("fi_FI")}},
        {QStringLiteral("cs"), {QStringLiteral("cs_CZ")}},
        {QStringLiteral("ro"), {QStringLiteral("ro_RO")}},
        {QStringLiteral("el"), {QStringLiteral("el_GR")}},
        {QStringLiteral("hi"), {QStringLiteral("hi_IN")}},
        {QStringLiteral("eu"), {QStringLiteral("eu_ES")}},
        {QStringLiteral("ca"), {QStringLiteral("ca_ES")}},
        {QStringLiteral("hu"), {QStringLiteral("hu_HU")}},
        {QStringLiteral("da"), {QStringLiteral("da_DK")}},
        {QStringLiteral("sk"), {QStringLiteral("sk_SK")}},
        {QStringLiteral("hr"), {QStringLiteral("hr_HR")}},
        {QStringLiteral("no"), {QStringLiteral("nb_NO")}},
        {QStringLiteral("ka"), {QStringLiteral("ka_GE")}},
        {QStringLiteral("kk"), {QStringLiteral("kk_KZ")}},
        {QStringLiteral("ky"), {QStringLiteral("ky_KG")}},
        {QStringLiteral("uz"), {QStringLiteral("uz_UZ")}},
        {QStringLiteral("vi"), {QStringLiteral("vi_VN")}},
        {QStringLiteral("tr"), {QStringLiteral("tr_TR")}},
    };
    return table;
}

// For the regions without a variant of their own: the variant to use.
const QHash<QString, QHash<QString, QString>> &regionFallbacks()
{
    static const QHash<QString, QHash<QString, QString>> table = [] {
        QHash<QString, QHash<QString, QString>> fallbacks;
        // Files the variant under each region of a space-separated list. A region named twice for
        // one language keeps the variant added last.
        auto add = [&](const char *language, const char *regions, const char *variant) {
            for (const QString &region : QString::fromLatin1(regions).split(u' '))
                fallbacks[QString::fromLatin1(language)].insert(region, QString::fromLatin1(variant));
        };
        // Regions are written in upper case because the lookup upper-cases its key. Each target
        // must also be a known variant of the language, or it is passed over.
        add("en", "ES FR DE IT PT NL BE PL SE NO DK FI CH AT CZ GR RU UA TR ZA", "en_GB");
        add("en", "NZ", "en_AU");
        add("en", "SG PK BD LK", "en_IN");
        add("en", "MX BR", "en_US");
        add("es", "CL PE VE EC GT CU BO DO HN PY SV NI CR PA", "es_MX");
        add("es", "UY BR", "es_AR");
        add("pt", "PT AO MZ CV GW ST TL MO", "pt_PT");
        add("de", "LI", "de_CH");
        add("de", "LU", "de_DE");
        add("fr", "LU", "fr_BE");
        add("fr", "MC", "fr_FR");
        add("nl", "SR", "nl_NL");
        return fallbacks;
    }();
    return table;
}

} // namespace

// The comparison is exact, so "en-GB" fails where "en_GB" passes. A language without a row has no
// known variants.
bool isKnownVariant(const QString &language, const QString &variant)
{
    const auto row = knownVariants().constFind(language);
    return row != knownVariants().cend() && row->contains(variant);
}

QString defaultLanguageVariant(const QString &language)
{
    const auto row = knownVariants().constFind(language);
    // A language without a row comes back as its bare code, such as "ja".
    return row != knownVariants().cend() ? row->first() : language;
}

QString resolveLanguageVariant(const QString &language, const QStringList &preferredLocaleTags,
                               const std::optional<QString> &storedVariant)
{
    // A stored id that the language does not accept, say en_GB for "de", is ignored rather than
    // returned.
    if (storedVariant && isKnownVariant(language, *storedVariant))
        return *storedVariant;
    // Each tag is a copy, so rewriting hyphens leaves the caller's list alone. The earliest match
    // wins.
    for (QString tag : preferredLocaleTags) {
        tag.replace(u'-', u'_');
        if (isKnownVariant(language, tag))
            return tag;
    }
    // Starts only after every tag has failed to match exactly. For "en" with de-DE then en-AU, the
    // result is en_AU, although DE alone would lead to en_GB.
    const auto fallbacks = regionFallbacks().constFind(language);
    if (fallbacks != regionFallbacks().cend()) {
        for (QString tag : preferredLocaleTags) {
            const QStringList parts = tag.replace(u'-', u'_').split(u'_');
            // Only a two-character last part counts as a region, so "en", "zh_Hans" and "es_419"
            // are skipped.
            if (parts.size() < 2 || parts.last().size() != 2)
                continue;
            // The tag's own language plays no part: fr-FR gives en_GB for "en". An unlisted region
            // yields an empty string.
            const QString variant = fallbacks->value(parts.last().toUpper());
            if (!variant.isEmpty() && isKnownVariant(language, variant))
                return variant;
        }
    }
    return defaultLanguageVariant(language);
}

// Qt lists these in order of preference, which the resolver relies on.
QStringList platformPreferredLocaleTags()
{
    return QLocale::system().uiLanguages();
}

// Takes the tags from the settings and leaves the choice to the overload above.
QString resolveLanguageVariant(const QString &language, const std::optional<QString> &storedVariant,
                               const LanguageVariantSettings &settings)
{
    return resolveLanguageVariant(language, settings.preferredLocaleTags(), storedVariant);
}

} // namespace kestrovale
