/*
 * Checks the demo script that a new user starts with, and the choice of its language. seedScripts
 * gets the time, the kind of device and a language code, and returns a single script, which the
 * tests compare paragraph by paragraph with the expected cues. phoneReaderCue reads the starter
 * table directly, so the tests can tell whether the desktop wording replaced the phone's. The last
 * test covers the step before, from locale name to language code.
 */
#include "kestrovale/data/seed_scripts.h"

#include "seed_starters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

const DateTime now = DateTime::fromMicrosecondsSinceEpoch(1'750'000'000'000'000, false);

// The languages of the message catalog, and those without a desktop wording.
const QStringList catalogLanguages = {QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de"),
                                      QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"),
                                      QStringLiteral("nl"), QStringLiteral("pl"), QStringLiteral("pt"),
                                      QStringLiteral("uk"), QStringLiteral("tr"), QStringLiteral("sv"),
                                      QStringLiteral("fi"), QStringLiteral("uz"), QStringLiteral("vi"),
                                      QStringLiteral("cs"), QStringLiteral("sk"), QStringLiteral("hr"),
                                      QStringLiteral("ka"), QStringLiteral("kk"), QStringLiteral("ky"),
                                      QStringLiteral("no"), QStringLiteral("ro"), QStringLiteral("el"),
                                      QStringLiteral("hi"), QStringLiteral("eu"), QStringLiteral("ca"),
                                      QStringLiteral("da"), QStringLiteral("hu")};
// On a computer these languages keep the phone's reader cue, so a language that gains a desktop
// wording has to leave this list.
const QStringList withoutComputerWording = {QStringLiteral("ka"), QStringLiteral("kk"), QStringLiteral("ky"),
                                            QStringLiteral("uz"), QStringLiteral("eu")};

Script seedFor(const QString &language, bool forComputer)
{
    const QList<Script> seeds = seedScripts(now, forComputer, language);
    EXPECT_EQ(seeds.size(), 1);
    return seeds.first();
}

// Index 2 in the starter is index 3 in the finished demo, where one more paragraph stands ahead of
// it. The view only borrows the characters of language for the lookup, and the result is a copy.
// An unknown language gives an empty string.
QString phoneReaderCue(const QString &language)
{
    const auto *starter = seeds::findStarter(
        std::u16string_view(reinterpret_cast<const char16_t *>(language.utf16()), size_t(language.size())));
    return starter
        ? QStringView(starter->paragraphs[2].data(), qsizetype(starter->paragraphs[2].size())).toString()
        : QString();
}

} // namespace

TEST(SeedScripts, EveryCatalogLanguageHasAWholeDemoWithEachKindOfCue)
{
    // Both devices with all 29 languages make 58 demos; the trace names the one that failed.
    for (const bool forComputer : {false, true}) {
        for (const QString &language : catalogLanguages) {
            SCOPED_TRACE(language.toStdString() + (forComputer ? " computer" : " phone"));
            const Script demo = seedFor(language, forComputer);
            EXPECT_EQ(demo.languageCode(), language);
            EXPECT_TRUE(demo.title().contains(u"Kestrovale"));
            const QList<ScriptParagraph> &paragraphs = demo.paragraphs();
            // Must stop the test on a mismatch, since indexes up to 7 are used below.
            ASSERT_EQ(paragraphs.size(), 8);
            for (const ScriptParagraph &paragraph : paragraphs)
                EXPECT_FALSE(paragraph.text.isEmpty());
            // The aside has to be foreign to the demo, so the English one, which cannot use
            // English for it, has Spanish instead.
            EXPECT_TRUE(paragraphs[1].text.contains(language == u"en" ? u"está en español"
                                                                      : u"is in English"));
            // The aside is there to show a paragraph read as mixed; the demo
            // itself reads in its own language.
            EXPECT_EQ(demo.paragraphLanguages()[1], u"mul");
            EXPECT_EQ(demo.primaryLanguage(), language);
            EXPECT_EQ(paragraphs[3].reader, 1);
            ASSERT_TRUE(paragraphs[4].hint);
            EXPECT_FALSE(paragraphs[4].hint->isEmpty());
            EXPECT_EQ(paragraphs[5].anchor, 45s);
            EXPECT_TRUE(paragraphs[6].optional);
            // The remaining four paragraphs carry no cue, so each kind is shown exactly once, at 3
            // to 6.
            for (int plain : {0, 1, 2, 7}) {
                EXPECT_FALSE(paragraphs[plain].reader || paragraphs[plain].hint || paragraphs[plain].anchor
                             || paragraphs[plain].optional);
            }
            const bool computerWording = forComputer && !withoutComputerWording.contains(language);
            // Checks both directions: German on a computer must differ from the phone's cue, while
            // Kazakh on a computer and every language on a phone must equal it.
            EXPECT_EQ(paragraphs[3].raw == phoneReaderCue(language), !computerWording);
        }
    }
}

TEST(SeedScripts, GermanOnAComputerTakesTheDesktopReaderCueInFourthPlace)
{
    const Script demo = seedFor(QStringLiteral("de"), true);
    EXPECT_EQ(demo.title(), u"Willkommen bei Kestrovale");
    EXPECT_TRUE(demo.paragraphs()[3].text.contains(u"Computer"));
    EXPECT_EQ(demo.coverColor(), 0xFF30D158);
}

TEST(SeedScripts, KazakhKeepsItsOwnReaderCue)
{
    EXPECT_EQ(seedFor(QStringLiteral("kk"), true).paragraphs()[3].raw, phoneReaderCue(QStringLiteral("kk")));
}

// The lookup neither ignores case nor strips a region, so "pt-BR" ends up in English while "pt" is
// found. The region has to be removed beforehand, as seedLanguageFromLocaleName does.
TEST(SeedScripts, OnlyAnExactCodeFindsAStarter)
{
    for (const char *code : {"pt-BR", "pt_BR", "EN", "De", "", "xx"})
        EXPECT_EQ(seedFor(QString::fromUtf8(code), true).languageCode(), u"en") << code;
    EXPECT_EQ(seedFor(QStringLiteral("pt"), true).languageCode(), u"pt");
}

TEST(SeedScripts, TheDemoIsPinnedAndDatedTwoMinutesEarly)
{
    const Script demo = seedFor(QStringLiteral("en"), true);
    EXPECT_EQ(demo.id(), u"demo-welcome");
    EXPECT_EQ(demo.title(), u"Welcome to Kestrovale");
    EXPECT_EQ(demo.source(), ScriptSource::local);
    EXPECT_TRUE(demo.pinned());
    // Two minutes are 120 seconds, or 120,000,000 microseconds, before the fixed time passed in.
    EXPECT_EQ(demo.updatedAt(), now.addMicroseconds(-120'000'000));
    EXPECT_EQ(demo.coverColor(), 0xFF0A84FF);
    EXPECT_EQ(demo.format(), ScriptFormat::empty(demo.text()));
    EXPECT_FALSE(demo.blockIds());
    EXPECT_FALSE(demo.home());
    EXPECT_FALSE(demo.createdAt());
    EXPECT_EQ(demo.rev(), 0);
    EXPECT_TRUE(demo.text().startsWith(u"Thank you for trying Kestrovale."));
    // A blank line precedes the cue but only a single line break follows it, which keeps it in one
    // block with the paragraph it applies to.
    EXPECT_TRUE(demo.text().contains(u"\n\n##>\"pause — look at the camera\"\n"));
}

TEST(SeedLanguage, TakesTheLanguagePartOfTheLocaleName)
{
    // The name is cut at the first underscore or hyphen, so sr_Latn_RS loses its script as well as
    // its region. Both nb and nn become "no", the only Norwegian code in the catalog. Names
    // without a separator, even an empty one, pass through, and seedScripts answers an empty code
    // with English.
    const std::pair<const char *, const char *> cases[] = {
        {"de_DE", "de"}, {"pt-BR", "pt"},      {"nb_NO", "no"}, {"nn", "no"},
        {"no_NO", "no"}, {"sr_Latn_RS", "sr"}, {"C", "C"},      {"", ""},
    };
    for (const auto &[locale, language] : cases)
        EXPECT_EQ(seedLanguageFromLocaleName(QString::fromUtf8(locale)), QString::fromUtf8(language))
            << locale;
}
