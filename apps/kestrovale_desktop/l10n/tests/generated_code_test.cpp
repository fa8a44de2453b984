// The code the generator writes, compiled from the good fixture's small catalog
// and asked for its texts.

#include "kestrovale/l10n/fixture/app_localizations.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

std::unique_ptr<fixture::AppLocalizations> catalogFor(const char16_t *code)
{
    auto found = fixture::lookupAppLocalizations(DeskLocale{.language = QString::fromUtf16(code)});
    EXPECT_TRUE(found.ok());
    return std::move(found).value();
}

} // namespace

TEST(GeneratedCatalog, BothPlaceholderNotationsInsertTheSameArguments)
{
    const auto en = catalogFor(u"en");
    const auto fr = catalogFor(u"fr");
    const auto de = catalogFor(u"de");
    EXPECT_EQ(en->editorReaderN(3), u"Reader 3");
    EXPECT_EQ(fr->editorReaderN(u"III"_s), u"Lecteur III");
    EXPECT_EQ(de->editorReaderN(3), u"Leser 3");
    EXPECT_EQ(fr->readGetLightPack(u"Petit"_s, 48), u"Télécharger «\u00A0Petit\u00A0» · 48 Mo");
    EXPECT_EQ(de->readGetLightPack(u"Klein"_s, 48), u"„Klein“ herunterladen · 48 MB");
}

TEST(GeneratedCatalog, ExactFormsComeBeforeCategories)
{
    const auto de = catalogFor(u"de");
    struct Case {
        qint64 count;
        QString expected;
    };
    const Case cases[]
        = {{1, u"eine Sprache"_s}, {0, u"0 Sprachen"_s}, {2, u"2 Sprachen"_s}, {21, u"21 Sprachen"_s}};
    for (const Case &c : cases)
        EXPECT_EQ(de->voicePackLanguages(c.count), c.expected);
}

TEST(GeneratedCatalog, MissingTextsBorrowEnglishWithEnglishRules)
{
    const auto fr = catalogFor(u"fr");
    EXPECT_EQ(fr->localeName(), u"fr");
    // French puts 0 in `one`; the borrowed English `one` form must not show for it.
    EXPECT_EQ(fr->voicePackLanguages(0), u"0 languages");
    EXPECT_EQ(fr->voicePackLanguages(1), u"1 language");
    EXPECT_EQ(fr->statusTracking(), u"Tracking");
}

TEST(GeneratedCatalog, EachLanguageNamesTheMessagesItBorrowsFromEnglish)
{
    // Of the eleven texts (aliases have none of their own), French gives two
    // and German four: the others are borrowed, in the order of the base file.
    const auto borrowed = [](const char16_t *code) {
        QStringList names;
        for (const QStringView name : fixture::englishFallbacks(QStringView(code)))
            names.append(name.toString());
        return names.join(u' ').toStdString();
    };
    EXPECT_EQ(borrowed(u"fr"),
              "statusReady statusTracking voicePackLanguages handoffImport deviceLinkCapReached "
              "quotedText astralText wordsCount privacyContact");
    EXPECT_EQ(
        borrowed(u"de"),
        "statusReady statusTracking handoffImport deviceLinkCapReached quotedText astralText privacyContact");
    EXPECT_EQ(borrowed(u"en"), "");
}

TEST(GeneratedCatalog, AliasesFollowTheirTargetAndTheirExceptions)
{
    EXPECT_EQ(catalogFor(u"en")->deviceStatusReady(), u"Ready");
    EXPECT_EQ(catalogFor(u"fr")->deviceStatusReady(), u"Ready");
    EXPECT_EQ(catalogFor(u"de")->deviceStatusReady(), u"Tracking");
}

TEST(GeneratedCatalog, AnAliasOfAnAliasTakesTheExceptionOfTheLanguageOnTheWay)
{
    EXPECT_EQ(catalogFor(u"en")->readyLabel(), u"Ready");
    EXPECT_EQ(catalogFor(u"de")->readyLabel(), u"Tracking");
    // A language that gives the alias a text of its own is not sent to the target.
    EXPECT_EQ(catalogFor(u"fr")->readyLabel(), u"Prêt à lire");
}

TEST(GeneratedCatalog, AMethodAliasTakesTheTargetsFormsInEachLanguage)
{
    const auto en = catalogFor(u"en");
    const auto de = catalogFor(u"de");
    const auto fr = catalogFor(u"fr");
    struct Case {
        const fixture::AppLocalizations &catalog;
        qint64 count;
        QString expected;
    };
    const Case cases[] = {
        {*en, 1, u"1 words"_s},  {*en, 7, u"7 words"_s},  {*de, 1, u"1 Wort"_s},
        {*de, 7, u"7 Wörter"_s}, {*de, 0, u"0 Wörter"_s}, {*fr, 1, u"1 words"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.catalog.dictationWordsCount(c.count), c.expected) << c.count;
        EXPECT_EQ(c.catalog.dictationWordsCount(c.count), c.catalog.wordsCount(c.count));
    }
}

TEST(GeneratedCatalog, ABuildSettingStandsInTheTextWhereItIsGiven)
{
    // This catalog is generated with a support address; the fixture run without
    // one checks the "ifUnset" text instead.
    EXPECT_EQ(catalogFor(u"en")->privacyContact(), u"Write to privacy@example.org to have them deleted.");
}

TEST(GeneratedCatalog, EmptyVariantsAndSpecialCharacters)
{
    const auto en = catalogFor(u"en");
    EXPECT_EQ(en->handoffImport(QString()), u"Import");
    EXPECT_EQ(en->handoffImport(u"3"_s), u"Import 3");
    EXPECT_EQ(en->deviceLinkCapReached(5), u"No room for more devices.");
    EXPECT_EQ(en->quotedText(), u"Two \"quoted\" words\\n");
    EXPECT_EQ(en->astralText(), u"Linked \U0001F517");
    EXPECT_EQ(en->astralText().size(), 9);
}

TEST(GeneratedCatalog, DescribesWhatItDeclares)
{
    const QList<fixture::MessageDescription> messages = fixture::messageDescriptions();
    ASSERT_EQ(messages.size(), 14);
    EXPECT_EQ(messages[0].name, u"statusReady");
    EXPECT_EQ(messages[4].name, u"voicePackLanguages");
    EXPECT_TRUE(messages[4].plural);
    EXPECT_EQ(messages[3].argumentCount, 2);
    EXPECT_EQ(fixture::supportedLanguageCodes(), (QList<QString>{u"de"_s, u"en"_s, u"fr"_s}));
}
