/*
 * Follows a raw locale code until it becomes the locale a window uses: codes are parsed, retired
 * ones replaced, a list of preferences matched against the supported locales, and a chosen
 * language weighed against the system's list. The cases are mostly table rows checked with
 * EXPECT_EQ, so one failing row does not stop the rows after it. Resolution tests build their
 * inputs through DeskLocale::parse, so a parsing failure can show up there as well.
 */
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/locale_resolution.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

// Keeps the order of the codes, which matters because the resolver treats an earlier preference as
// the stronger one.
QList<DeskLocale> localesOf(std::initializer_list<const char16_t *> codes)
{
    QList<DeskLocale> locales;
    for (const char16_t *code : codes)
        locales.append(DeskLocale::parse(code));
    return locales;
}

} // namespace

TEST(DeskLocale, ReadsCodesByTheShapeOfTheirParts)
{
    struct Case {
        const char16_t *code;
        DeskLocale expected;
    };
    // A part is recognised by its form, not its position: in sr_latn the second part has four
    // letters and becomes the script, while in es-419 three digits become the country. Case is
    // normalised, and whatever follows a dot or an at sign is dropped.
    const Case cases[] = {
        {u"nb_NO", {u"nb"_s, {}, u"NO"_s}},
        {u"zh-Hans-CN", {u"zh"_s, u"Hans"_s, u"CN"_s}},
        {u"EN-us", {u"en"_s, {}, u"US"_s}},
        {u"de_DE.UTF-8", {u"de"_s, {}, u"DE"_s}},
        {u"ca_ES@valencia", {u"ca"_s, {}, u"ES"_s}},
        {u"es-419", {u"es"_s, {}, u"419"_s}},
        {u"sr_latn", {u"sr"_s, u"Latn"_s, {}}},
        {u"fr", {u"fr"_s, {}, {}}},
        {u"", {}},
    };
    for (const Case &c : cases) {
        const DeskLocale parsed = DeskLocale::parse(c.code);
        EXPECT_EQ(parsed, c.expected) << parsed.toString().toStdString();
    }
    // Either separator is read, but toString() writes underscores.
    EXPECT_EQ(DeskLocale::parse(u"zh-hans-cn").toString(), u"zh_Hans_CN");
}

TEST(DeskLocale, ReplacesRetiredCodes)
{
    // The last two rows are current codes: FR only changes case, and no stays no.
    const std::pair<const char16_t *, const char16_t *> languages[] = {
        {u"iw", u"he"}, {u"in", u"id"}, {u"ji", u"yi"}, {u"jw", u"jv"},
        {u"mo", u"ro"}, {u"FR", u"fr"}, {u"no", u"no"},
    };
    for (const auto &[retired, current] : languages)
        EXPECT_EQ(canonicalLanguageCode(retired), QString::fromUtf16(current));
    const std::pair<const char16_t *, const char16_t *> countries[] = {
        {u"BU", u"MM"}, {u"DD", u"DE"}, {u"FX", u"FR"}, {u"TP", u"TL"},
        {u"YD", u"YE"}, {u"zr", u"CD"}, {u"DE", u"DE"},
    };
    for (const auto &[retired, current] : countries)
        EXPECT_EQ(canonicalCountryCode(retired), QString::fromUtf16(current));
}

TEST(ResolveDeskLocale, PicksTheFirstPreferredLanguageTheCatalogSpeaks)
{
    struct Case {
        QList<DeskLocale> preferred;
        QString expected;
    };
    // A preference without a match is skipped, not answered with English at once: zh_CN and ja are
    // passed over before de_CH gives de. Retired codes are replaced first, so mo finds ro, while
    // iw_IL becomes he, finds nothing and leaves the turn to uk_UA.
    const Case cases[] = {
        {localesOf({u"nb_NO"}), u"no"_s},
        {localesOf({u"nn"}), u"no"_s},
        {localesOf({u"zh_CN"}), u"en"_s},
        {{}, u"en"_s},
        {localesOf({u"zh_CN", u"ja", u"de_CH"}), u"de"_s},
        {localesOf({u"pt_BR", u"fr"}), u"pt"_s},
        {localesOf({u"mo"}), u"ro"_s},
        {localesOf({u"iw_IL", u"uk_UA"}), u"uk"_s},
        {localesOf({u"EN-GB"}), u"en"_s},
    };
    // The expected value sets the language alone, so a result that kept a script or country would
    // fail.
    for (const Case &c : cases)
        EXPECT_EQ(resolveDeskLocale(c.preferred, supportedLocales()), DeskLocale{.language = c.expected})
            << c.expected.toStdString();
}

TEST(ResolveDeskLocale, MatchesCountriesAfterReplacingRetiredCodes)
{
    // Both en and en_MM are offered, so en_BU reaches en_MM only if BU is replaced before
    // countries are compared; matching by language alone would give en. With en_US no country fits
    // and plain en is taken.
    const QList<DeskLocale> supported = localesOf({u"fr", u"en", u"en_MM", u"de", u"de_DE", u"fr_FR",
                                                   u"sr_CD"});
    struct Case {
        const char16_t *preferred;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"en_BU", u"en_MM"}, {u"de_DD", u"de_DE"}, {u"fr_FX", u"fr_FR"},
        {u"sr_ZR", u"sr_CD"}, {u"en_US", u"en"},    {u"de", u"de"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveDeskLocale(localesOf({c.preferred}), supported), DeskLocale::parse(c.expected))
            << QString::fromUtf16(c.preferred).toStdString();
}

TEST(ResolveDeskLocale, FallsBackToEnglishThenToTheFirstSupported)
{
    // English is not offered here, so the first supported entry is the last resort; with nothing
    // supported at all the result is still en.
    EXPECT_EQ(resolveDeskLocale(localesOf({u"ja"}), localesOf({u"fr", u"de"})), DeskLocale::parse(u"fr"));
    EXPECT_EQ(resolveDeskLocale(localesOf({u"ja"}), {}), DeskLocale::parse(u"en"));
}

TEST(StartArgumentLocale, TakesTheLanguageOfANonEmptyLocaleItem)
{
    struct Case {
        QStringList items;
        std::optional<DeskLocale> expected;
    };
    // The country in pt_BR is discarded, an empty value counts as no choice, and the key must
    // start the item, so xlocale=fr is ignored.
    const Case cases[] = {
        {{u"dark=1"_s, u"locale=fr"_s, u"accent=4294915935"_s}, DeskLocale{.language = u"fr"_s}},
        {{u"locale=pt_BR"_s}, DeskLocale{.language = u"pt"_s}},
        {{u"locale="_s}, std::nullopt},
        {{u"dark=1"_s}, std::nullopt},
        {{}, std::nullopt},
        {{u"xlocale=fr"_s}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startArgumentLocale(c.items), c.expected) << c.items.join(u' ').toStdString();
}

TEST(ResolveWindowLocale, AChosenLanguageReplacesTheSystemsLocales)
{
    // The choice stands in place of this list and is not merely put ahead of it: the unsupported
    // ja below ends at en, not at the system's fr.
    const QList<DeskLocale> system = localesOf({u"fr_FR"});
    EXPECT_EQ(resolveWindowLocale(DeskLocale{.language = u"de"_s}, system, supportedLocales()).language,
              u"de");
    EXPECT_EQ(resolveWindowLocale(std::nullopt, system, supportedLocales()).language, u"fr");
    // A chosen language the catalog does not speak resolves like any other.
    EXPECT_EQ(resolveWindowLocale(DeskLocale{.language = u"ja"_s}, system, supportedLocales()).language,
              u"en");
}
