/*
 * Checks the table of languages and the choice of a regional variant for a language. The registry
 * tests hold the table to its size, order, script totals and a set of exact rows, and then show
 * that lookup does no normalising. The variant tests follow the choice from a stored variant
 * through the preferred locale tags to a default, first with the tags passed in directly and then
 * with a replaceable source that supplies them. The tests change no shared state, so their order
 * is free.
 */
#include "kestrovale/domain/language_registry.h"

#include <QLocale>
#include <QMap>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// The rows every part of the system relies on, as they must read.
const LanguageRegistryEntry kExpectedRows[] = {
    {QStringLiteral("ca"), QStringLiteral("Català"), QStringLiteral("Catalan"), QStringLiteral("Latn")},
    {QStringLiteral("cs"), QStringLiteral("Čeština"), QStringLiteral("Czech"), QStringLiteral("Latn")},
    {QStringLiteral("da"), QStringLiteral("Dansk"), QStringLiteral("Danish"), QStringLiteral("Latn")},
    {QStringLiteral("de"), QStringLiteral("Deutsch"), QStringLiteral("German"), QStringLiteral("Latn")},
    {QStringLiteral("el"), QStringLiteral("Ελληνικά"), QStringLiteral("Greek"), QStringLiteral("Grek")},
    {QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("English"), QStringLiteral("Latn")},
    {QStringLiteral("es"), QStringLiteral("Español"), QStringLiteral("Spanish"), QStringLiteral("Latn")},
    {QStringLiteral("et"), QStringLiteral("Eesti keel"), QStringLiteral("Estonian"), QStringLiteral("Latn")},
    {QStringLiteral("eu"), QStringLiteral("Euskara"), QStringLiteral("Basque"), QStringLiteral("Latn")},
    {QStringLiteral("fi"), QStringLiteral("Suomi"), QStringLiteral("Finnish"), QStringLiteral("Latn")},
    {QStringLiteral("fr"), QStringLiteral("Français"), QStringLiteral("French"), QStringLiteral("Latn")},
    {QStringLiteral("hi"), QStringLiteral("हिन्दी"), QStringLiteral("Hindi"), QStringLiteral("Deva")},
    {QStringLiteral("hr"), QStringLiteral("Hrvatski"), QStringLiteral("Croatian"), QStringLiteral("Latn")},
    {QStringLiteral("hu"), QStringLiteral("Magyar"), QStringLiteral("Hungarian"), QStringLiteral("Latn")},
    {QStringLiteral("it"), QStringLiteral("Italiano"), QStringLiteral("Italian"), QStringLiteral("Latn")},
    {QStringLiteral("ja"), QStringLiteral("日本語"), QStringLiteral("Japanese"), QStringLiteral("Jpan")},
    {QStringLiteral("ka"), QStringLiteral("ქართული"), QStringLiteral("Georgian"), QStringLiteral("Geor")},
    {QStringLiteral("kk"), QStringLiteral("Қазақша"), QStringLiteral("Kazakh"), QStringLiteral("Cyrl")},
    {QStringLiteral("ko"), QStringLiteral("한국어"), QStringLiteral("Korean"), QStringLiteral("Hang")},
    {QStringLiteral("ky"), QStringLiteral("Кыргызча"), QStringLiteral("Kyrgyz"), QStringLiteral("Cyrl")},
    {QStringLiteral("lt"), QStringLiteral("Lietuvių kalba"), QStringLiteral("Lithuanian"),
     QStringLiteral("Latn")},
    {QStringLiteral("lv"), QStringLiteral("Latviešu valoda"), QStringLiteral("Latvian"),
     QStringLiteral("Latn")},
    {QStringLiteral("nb"), QStringLiteral("Norsk bokmål"), QStringLiteral("Norwegian Bokmål"),
     QStringLiteral("Latn")},
    {QStringLiteral("nl"), QStringLiteral("Nederlands"), QStringLiteral("Dutch"), QStringLiteral("Latn")},
    {QStringLiteral("nn"), QStringLiteral("Norsk nynorsk"), QStringLiteral("Norwegian Nynorsk"),
     QStringLiteral("Latn")},
    {QStringLiteral("no"), QStringLiteral("Norsk bokmål"), QStringLiteral("Norwegian Bokmål"),
     QStringLiteral("Latn")},
    {QStringLiteral("pl"), QStringLiteral("Polski"), QStringLiteral("Polish"), QStringLiteral("Latn")},
    {QStringLiteral("pt"), QStringLiteral("Português"), QStringLiteral("Portuguese"), QStringLiteral("Latn")},
    {QStringLiteral("ro"), QStringLiteral("Română"), QStringLiteral("Romanian"), QStringLiteral("Latn")},
    {QStringLiteral("ru"), QStringLiteral("Русский"), QStringLiteral("Russian"), QStringLiteral("Cyrl")},
    {QStringLiteral("sk"), QStringLiteral("Slovenčina"), QStringLiteral("Slovak"), QStringLiteral("Latn")},
    {QStringLiteral("sl"), QStringLiteral("Slovenščina"), QStringLiteral("Slovenian"),
     QStringLiteral("Latn")},
    {QStringLiteral("sr"), QStringLiteral("Српски"), QStringLiteral("Serbian"), QStringLiteral("Cyrl")},
    {QStringLiteral("sv"), QStringLiteral("Svenska"), QStringLiteral("Swedish"), QStringLiteral("Latn")},
    {QStringLiteral("tr"), QStringLiteral("Türkçe"), QStringLiteral("Turkish"), QStringLiteral("Latn")},
    {QStringLiteral("uk"), QStringLiteral("Українська"), QStringLiteral("Ukrainian"), QStringLiteral("Cyrl")},
    {QStringLiteral("uz"), QStringLiteral("Oʻzbekcha"), QStringLiteral("Uzbek"), QStringLiteral("Latn")},
    {QStringLiteral("vi"), QStringLiteral("Tiếng Việt"), QStringLiteral("Vietnamese"),
     QStringLiteral("Latn")},
    {QStringLiteral("zh"), QStringLiteral("中文"), QStringLiteral("Chinese"), QStringLiteral("Hans")},
};

} // namespace

// The checks on the whole table come first and the exact rows after them. A language added to or
// removed from the registry has to be carried over to the size and to the script totals here, and
// to the expected rows if it is one of them.
TEST(LanguageRegistry, HoldsEveryIsoCodeWithTheExpectedScripts)
{
    const QList<LanguageRegistryEntry> &all = LanguageRegistry::entries();
    // An assertion that stops the test, since the totals further down mean little for a table of
    // the wrong size.
    ASSERT_EQ(all.size(), 184);
    QMap<QString, int> scripts;
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].code.size(), 2);
        if (i > 0) {
            // Strictly less, so this proves both that the codes are sorted and that none occurs
            // twice. The check on i keeps the first row from being compared with the one before
            // it.
            EXPECT_LT(all[i - 1].code, all[i].code);
        }
        EXPECT_FALSE(all[i].nativeName.isEmpty());
        EXPECT_FALSE(all[i].englishName.isEmpty());
        // The map creates a missing script with a count of 0 before the increment, so no script
        // has to be listed beforehand.
        ++scripts[all[i].script];
    }
    // The totals add up to the 184 entries. Maps are equal only if keys and values both match, so
    // a row with a misspelt script fails twice: one total is short and an unexpected key appears.
    const QMap<QString, int> expected = {
        {QStringLiteral("Latn"), 121}, {QStringLiteral("Cyrl"), 19}, {QStringLiteral("Arab"), 7},
        {QStringLiteral("Deva"), 6},   {QStringLiteral("Beng"), 2},  {QStringLiteral("Cans"), 2},
        {QStringLiteral("Ethi"), 2},   {QStringLiteral("Hebr"), 2},  {QStringLiteral("Tibt"), 2},
        {QStringLiteral("Armn"), 1},   {QStringLiteral("Avst"), 1},  {QStringLiteral("Geor"), 1},
        {QStringLiteral("Grek"), 1},   {QStringLiteral("Gujr"), 1},  {QStringLiteral("Guru"), 1},
        {QStringLiteral("Hang"), 1},   {QStringLiteral("Hans"), 1},  {QStringLiteral("Jpan"), 1},
        {QStringLiteral("Khmr"), 1},   {QStringLiteral("Knda"), 1},  {QStringLiteral("Laoo"), 1},
        {QStringLiteral("Mlym"), 1},   {QStringLiteral("Mymr"), 1},  {QStringLiteral("Orya"), 1},
        {QStringLiteral("Sinh"), 1},   {QStringLiteral("Taml"), 1},  {QStringLiteral("Telu"), 1},
        {QStringLiteral("Thaa"), 1},   {QStringLiteral("Thai"), 1},  {QStringLiteral("Yiii"), 1},
    };
    EXPECT_EQ(scripts, expected);
    // Compares the result of the lookup as a whole with the row, so a missing code fails the check
    // without being dereferenced. The rows nb and no carry the same names, which shows that the
    // lookup goes by code.
    for (const LanguageRegistryEntry &row : kExpectedRows)
        EXPECT_EQ(LanguageRegistry::byCode(row.code), row) << row.code.toStdString();
    // This code is not among the expected rows, so its native name is checked separately.
    EXPECT_EQ(LanguageRegistry::byCode(QStringLiteral("aa"))->nativeName, QStringLiteral("Afaraf"));
}

TEST(LanguageRegistry, LookupIsExact)
{
    // Neither case nor a region is normalised: "DE" and "de-AT" find nothing although "de" exists.
    // A caller with a locale tag has to reduce it to the plain lower-case code first.
    EXPECT_FALSE(LanguageRegistry::byCode(QStringLiteral("DE")));
    EXPECT_FALSE(LanguageRegistry::byCode(QStringLiteral("de-AT")));
    EXPECT_FALSE(LanguageRegistry::byCode(QStringLiteral("xx")));
}

TEST(LanguageVariants, ResolveByStoredVariantTagsAndRegions)
{
    const struct {
        const char *language;
        // Preferred locale tags of the user. A tag may be for another language: de-CH leads en to
        // en_GB and zh-Hans-MO leads pt to pt_PT, the script part being skipped. That borrowing
        // has limits, since en-US leaves es at es_ES while es-US gives es_US. Case and separator
        // do not matter: en_nz is read like en-NZ and gives en_AU.
        QStringList tags;
        // Wins over the tags, but only if it is a known variant of this language. en_AU beats the
        // tag en-GB, while en_ZA is dropped and the tag decides; nn_NO is no variant of no, so
        // that row ends at nb_NO.
        std::optional<QString> stored;
        // When neither the stored variant nor a tag helps, this is the default of the language,
        // such as en_US for no tags at all. A language without regional variants gives its bare
        // code: et stays et even with the tag et-EE.
        const char *variant;
    } cases[] = {
        {"en", {QStringLiteral("en-GB")}, QStringLiteral("en_AU"), "en_AU"},
        {"en", {QStringLiteral("en-GB")}, QStringLiteral("en_ZA"), "en_GB"},
        {"en", {QStringLiteral("de-CH"), QStringLiteral("en-GB")}, std::nullopt, "en_GB"},
        {"en", {QStringLiteral("de-CH")}, std::nullopt, "en_GB"},
        {"en", {QStringLiteral("ja-JP")}, std::nullopt, "en_US"},
        {"en", {QStringLiteral("en_nz")}, std::nullopt, "en_AU"},
        {"en", {}, std::nullopt, "en_US"},
        {"es", {QStringLiteral("en-US")}, std::nullopt, "es_ES"},
        {"es", {QStringLiteral("es-US")}, std::nullopt, "es_US"},
        {"es", {QStringLiteral("es-CL")}, std::nullopt, "es_MX"},
        {"pt", {QStringLiteral("pt-AO")}, std::nullopt, "pt_PT"},
        {"pt", {QStringLiteral("zh-Hans-MO")}, std::nullopt, "pt_PT"},
        {"pt", {QStringLiteral("zh-Hans")}, std::nullopt, "pt_BR"},
        {"de", {QStringLiteral("fr-LI")}, std::nullopt, "de_CH"},
        {"no", {QStringLiteral("en-GB")}, QStringLiteral("nn_NO"), "nb_NO"},
        {"et", {QStringLiteral("et-EE")}, std::nullopt, "et"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resolveLanguageVariant(QString::fromLatin1(c.language), c.tags, c.stored),
                  QString::fromLatin1(c.variant))
            << c.language << " " << c.tags.join(u',').toStdString();
    }
    EXPECT_TRUE(isKnownVariant(QStringLiteral("no"), QStringLiteral("nb_NO")));
    // The resolver answers et with the bare code, so et_EE is not a variant that could be stored
    // for it.
    EXPECT_FALSE(isKnownVariant(QStringLiteral("et"), QStringLiteral("et_EE")));
    EXPECT_EQ(defaultLanguageVariant(QStringLiteral("pt")), QStringLiteral("pt_BR"));
}

TEST(LanguageVariants, PreferredTagsSourceCanBeReplaced)
{
    // Replacing the function that supplies the tags makes the result independent of the locale of
    // the machine that runs the test.
    const LanguageVariantSettings canadian{
        .preferredLocaleTags = [] { return QStringList{QStringLiteral("fr-CA")}; }};
    EXPECT_EQ(canadian.preferredLocaleTags(), QStringList{QStringLiteral("fr-CA")});
    // This overload takes no tag list and asks the settings for one, so fr-CA leads to fr_CA. A
    // stored fr_BE, checked next, still comes before it.
    EXPECT_EQ(resolveLanguageVariant(QStringLiteral("fr"), std::nullopt, canadian), QStringLiteral("fr_CA"));
    EXPECT_EQ(resolveLanguageVariant(QStringLiteral("fr"), QStringLiteral("fr_BE"), canadian),
              QStringLiteral("fr_BE"));
    // Without a replacement the tags come from the system. Comparing with the same Qt call, and
    // not with a fixed list, lets this pass under any locale.
    EXPECT_EQ(LanguageVariantSettings{}.preferredLocaleTags(), QLocale::system().uiLanguages());
}
