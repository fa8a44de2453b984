/*
 * Checks how a script arrives at its language: paragraphs get a verdict each, the verdicts vote
 * for a dominant language, and a pin or a scope set on the script limits what the vote may change.
 * Verdicts are remembered between calls, keyed among other things by the language code the
 * detection leaned on. Many tests therefore count the entries held to prove that a pass did or did
 * not run. Others check the work estimate, in characters, that decides whether reading happens at
 * once or is only counted.
 */
#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_languages.h"
#include "kestrovale/domain/script_reseed.h"

#include "entities/script_languages_internal.h"
#include "language/paragraph_languages_internal.h"
#include "text_printers.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::script_languages;

namespace {

QStringList texts(std::initializer_list<const char16_t *> units)
{
    QStringList list;
    for (const char16_t *each : units)
        list.append(QString::fromUtf16(each));
    return list;
}

const QString english = QStringLiteral("We are very happy that you could all join us here tonight.");
const QString german = QStringLiteral("Wir sind sehr froh, dass ihr heute alle bei uns sein könnt.");
const QString otherGerman = QStringLiteral("Das ist nicht das Ende, aber wir haben noch viel vor uns.");
const QString french = QStringLiteral("Nous sommes très heureux que vous soyez tous avec nous ce soir.");

// Sets the id, code, text, date and cover itself, overwriting what `extra` holds there; pins,
// scopes and variants pass through. A blank line joins the paragraphs, so none of them may contain
// one.
Script makeScript(const QStringList &paragraphs, const QString &languageCode, ScriptFields extra = {})
{
    extra.id = QStringLiteral("s1");
    extra.languageCode = languageCode;
    extra.text = paragraphs.join(QStringLiteral("\n\n"));
    extra.updatedAt = *DateTime::parseIso(u"2024-05-01T10:00:00.000");
    extra.coverColor = 0xFFFF375F;
    return Script(std::move(extra));
}

/// A paragraph of exactly `length` units, numbered so that no two are equal.
QString paragraphOf(int number, const QString &sentence, qsizetype length = 1000)
{
    // The number comes first so that truncating the end leaves it intact. The length must be above
    // zero, since back() needs a non-empty string.
    QString paragraph = QString::number(number);
    while (paragraph.size() < length)
        paragraph += u' ' + sentence;
    paragraph.truncate(length);
    // A trailing space could be trimmed as a paragraph edge, which would make the text one unit
    // shorter than the counts in the tests assume.
    if (paragraph.back() == u' ')
        paragraph.back() = u'x';
    return paragraph;
}

QStringList paragraphsOf(int count, const QString &sentence, int firstNumber = 0)
{
    QStringList paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(paragraphOf(firstNumber + i, sentence));
    return paragraphs;
}

qsizetype verdictsHeld()
{
    return exportParagraphVerdicts().verdicts.size();
}

class ScriptLanguagesTest : public kestrovale::testing::TestFixture
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own memo scope.
    // Exact counts such as two or six verdicts depend on that.
    language_detection::ScopedParagraphMemos memos;
};

} // namespace

TEST_F(ScriptLanguagesTest, APinnedLanguageStaysWhateverTheParagraphsSay)
{
    // The paragraphs vote two to one for German. The vote still shows up as `dominant`, but the
    // pin keeps the primary language at English and makes reseeding do nothing.
    ScriptFields pinned;
    pinned.primaryLanguagePinned = true;
    pinned.languageVariants.insert(QStringLiteral("en"), QStringLiteral("en_GB"));
    const Script script = makeScript({german, otherGerman, english}, QStringLiteral("en"), pinned);

    EXPECT_EQ(script.primaryLanguage(), u"en");
    const ScriptLanguages &languages = script.languages();
    EXPECT_EQ(languages.languageCode, u"en");
    EXPECT_EQ(languages.primaryLanguage, u"en");
    EXPECT_EQ(languages.dominant, u"de");
    EXPECT_EQ(languages.paragraphLanguages, texts({u"de", u"de", u"en"}));
    EXPECT_EQ(languages.distinctBases, texts({u"de", u"en"}));
    EXPECT_EQ(languages.languageVariants, script.languageVariants());
    EXPECT_TRUE(reseedFromDominant(script).isSameValue(script));
}

TEST_F(ScriptLanguagesTest, ADominantLanguageIsConfirmedAndReseeds)
{
    const Script script = makeScript({german, otherGerman, english}, QStringLiteral("en"));
    EXPECT_EQ(script.languages().dominant, u"de");
    EXPECT_EQ(script.primaryLanguage(), u"de");
    EXPECT_EQ(script.paragraphLanguages(), texts({u"de", u"de", u"en"}));
    // The second pass leaned on German.
    EXPECT_EQ(verdictsHeld(), 6);
    EXPECT_EQ(exportParagraphVerdicts().verdicts.constLast().key.languageCode, u"de");

    // Reseeding changes nothing but the language code: putting "en" back gives a script equal to
    // the first one. A second reseed finds code and dominant language in agreement and leaves the
    // value alone.
    const Script reseeded = reseedFromDominant(script);
    EXPECT_EQ(reseeded.languageCode(), u"de");
    EXPECT_EQ(reseeded.copyWith({.languageCode = QStringLiteral("en")}), script);
    EXPECT_TRUE(reseedFromDominant(reseeded).isSameValue(reseeded));
}

TEST_F(ScriptLanguagesTest, MixedParagraphsHaveNoBase)
{
    // Paragraphs judged "mul" cast no vote. With no other verdicts the script's own code stands,
    // here "fr", although nothing in the text is French.
    const QString mixed = english + u' ' + german;
    const Script script = makeScript({mixed, mixed + u' ' + english}, QStringLiteral("fr"));
    EXPECT_EQ(script.paragraphLanguages(), texts({u"mul", u"mul"}));
    EXPECT_EQ(script.languages().dominant, u"fr");
    EXPECT_EQ(script.primaryLanguage(), u"fr");
    EXPECT_TRUE(script.languages().distinctBases.isEmpty());
}

TEST_F(ScriptLanguagesTest, DominantLanguage)
{
    // Danish and Norwegian count as one candidate against other languages, and only then does the
    // pair decide between its members. In the last case the pool of four beats three English
    // verdicts; inside it da and no have two each, and da was seen first.
    const struct {
        const char *name;
        QStringList verdicts;
        QString dominant;
    } cases[] = {
        {"no verdicts", {}, QStringLiteral("fr")},
        {"only mixed ones", texts({u"mul", u"mul"}), QStringLiteral("fr")},
        {"the most common", texts({u"en", u"de", u"mul", u"mul", u"de"}), QStringLiteral("de")},
        {"a tie goes to the first seen", texts({u"en", u"de", u"de", u"en"}), QStringLiteral("en")},
        // da and no pool 5 each; da has 3 of its own.
        {"Danish and Norwegian pool", texts({u"da", u"no", u"no", u"da", u"da"}), QStringLiteral("da")},
        {"the twin with more of its own", texts({u"da", u"no", u"no"}), QStringLiteral("no")},
        {"pooled twins outnumber a single language", texts({u"en", u"en", u"en", u"da", u"no", u"no", u"da"}),
         QStringLiteral("da")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dominantLanguage(c.verdicts, QStringLiteral("fr")), c.dominant) << c.name;
}

TEST_F(ScriptLanguagesTest, AnOnlyScopeLimitsTheParagraphLanguages)
{
    ScriptFields scoped;
    scoped.scope = LanguageScope::only({QStringLiteral("de"), QStringLiteral("en")});
    const QString verdict
        = makeScript({french}, QStringLiteral("de"), scoped).paragraphLanguages().constFirst();
    // French fits neither allowed language, so which of the two is picked is left open. The same
    // text without a scope is read as French.
    EXPECT_TRUE(verdict == u"de" || verdict == u"en") << verdict.toStdString();
    EXPECT_EQ(makeScript({french}, QStringLiteral("de")).paragraphLanguages(), texts({u"fr"}));
}

TEST_F(ScriptLanguagesTest, LanguagesAreWorkedOutOncePerValue)
{
    const Script script = makeScript({english, german}, QStringLiteral("en"));
    const Script sameValue = script;
    // Comparing addresses shows that copies of a script share one result instead of each working
    // out an equal one.
    EXPECT_EQ(&script.languages(), &sameValue.languages());
    // Cue marks are not part of the text the languages come from.
    const Script withCue = makeScript({QStringLiteral("##>2\n") + english, german}, QStringLiteral("en"));
    EXPECT_EQ(withCue.languages(), script.languages());
    // Two entries serve both scripts: without the cue line the paragraph texts are identical. The
    // one-to-one vote goes to English, the script's own code, so no second pass adds more.
    EXPECT_EQ(verdictsHeld(), 2);
}

TEST_F(ScriptLanguagesTest, DetectionCost)
{
    // The cost is the length held between 1 and 4000: an empty paragraph still counts, and 9000
    // units count as 4000.
    EXPECT_EQ(detectionCost(QString()), 1);
    EXPECT_EQ(detectionCost(QString(10, u'a')), 10);
    EXPECT_EQ(detectionCost(QString(9000, u'a')), 4000);
}

TEST_F(ScriptLanguagesTest, ReadingsOfAScript)
{
    const auto readings = [](const Script &script) {
        std::vector<std::pair<bool, std::optional<QStringList>>> listed;
        for (const ScriptReading &reading : readingsOf(script))
            listed.emplace_back(reading.pinned, reading.scope);
        return listed;
    };
    const QStringList only{QStringLiteral("de")};
    ScriptFields pinned{.primaryLanguagePinned = true};
    ScriptFields scoped{.scope = LanguageScope::only(only)};
    // With both settings on, the list starts with the script as it is and then lifts one setting
    // at a time. The reading without pin and scope is not listed.
    ScriptFields both{.primaryLanguagePinned = true, .scope = LanguageScope::only(only)};
    using Readings = std::vector<std::pair<bool, std::optional<QStringList>>>;
    EXPECT_EQ(readings(makeScript({english}, QStringLiteral("en"))), (Readings{{false, std::nullopt}}));
    EXPECT_EQ(readings(makeScript({english}, QStringLiteral("en"), pinned)),
              (Readings{{true, std::nullopt}, {false, std::nullopt}}));
    EXPECT_EQ(readings(makeScript({english}, QStringLiteral("en"), scoped)),
              (Readings{{false, only}, {false, std::nullopt}}));
    EXPECT_EQ(readings(makeScript({english}, QStringLiteral("en"), both)),
              (Readings{{true, only}, {false, only}, {true, std::nullopt}}));
}

TEST_F(ScriptLanguagesTest, CountedWorkOfABatch)
{
    ScriptFields pinned{.primaryLanguagePinned = true};
    // Ten paragraphs of 1000 units cost 10,000 for each stage, hence 30,000 for three stages and
    // 20,000 where a pin rules out the second pass. The pinned script has two readings, so it gets
    // two figures, in the order of readingsOf.
    const struct {
        const char *name;
        Script script;
        QList<qsizetype> work;
    } cases[] = {
        // Detection, a possible second pass, possible word languages.
        {"ten new paragraphs", makeScript(paragraphsOf(10, english), QStringLiteral("en")), {30000}},
        {"three new paragraphs", makeScript(paragraphsOf(3, english), QStringLiteral("en")), {9000}},
        // A pinned reading has no second pass; its unpinned twin may.
        {"a pinned script",
         makeScript(paragraphsOf(10, english), QStringLiteral("en"), pinned),
         {20000, 30000}},
        {"an empty paragraph costs one", makeScript({QStringLiteral("##>?")}, QStringLiteral("en")), {2}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(newCharsEach(readingsOf(c.script), false), c.work) << c.name;
        EXPECT_EQ(verdictsHeld(), 0) << c.name << ": counting detects nothing";
    }
}

TEST_F(ScriptLanguagesTest, ReadingWorkUnderTheThresholdIsDoneInline)
{
    const QString mixed = english + u' ' + german;
    const Script script = makeScript({english, mixed}, QStringLiteral("en"));
    // The mixed paragraph counts twice, once for its verdict and once for its word languages. The
    // sum is what was new when the call began, even though the call itself then ran the detection,
    // as the two entries show.
    EXPECT_EQ(languagesNewToRead(script), english.size() + mixed.size() + mixed.size());
    EXPECT_EQ(verdictsHeld(), 2);

    // Only the word languages of the mixed paragraph were left.
    EXPECT_EQ(languagesNewToRead(script), mixed.size());
    resolveParagraphWords(mixed, script.primaryLanguage());
    // Entries are compared around a call that finds nothing new, to show that it adds neither
    // verdicts nor word languages.
    const ParagraphVerdictExport before = exportParagraphVerdicts();
    EXPECT_EQ(languagesNewToRead(script), 0);
    const ParagraphVerdictExport after = exportParagraphVerdicts();
    EXPECT_EQ(after.verdicts.size(), before.verdicts.size());
    EXPECT_EQ(after.words.size(), before.words.size());
}

TEST_F(ScriptLanguagesTest, ASecondPassOverTheBudgetIsOnlyCounted)
{
    // 15,000 units of German under an English code: the first pass fits
    // under the threshold, the second would not.
    const Script script = makeScript(paragraphsOf(15, german), QStringLiteral("en"));
    // One share each for the first pass, the second pass and the word languages. The first share
    // is included although that pass has just been run.
    EXPECT_EQ(languagesNewToRead(script), 15000 + 15000 + 15000);
    const ParagraphVerdictExport held = exportParagraphVerdicts();
    ASSERT_EQ(held.verdicts.size(), 15);
    // Entries under "de" would mean that the second pass had run as well.
    for (const ParagraphVerdictEntry &entry : held.verdicts)
        EXPECT_EQ(entry.key.languageCode, u"en");
}

TEST_F(ScriptLanguagesTest, ReadingWorkOverTheThresholdIsOnlyCounted)
{
    // Detection alone comes to 20,000 here, and not even the first pass is run. The figure is
    // three stages of that size.
    const Script script = makeScript(paragraphsOf(20, english), QStringLiteral("en"));
    EXPECT_EQ(languagesNewToRead(script), 60000);
    EXPECT_EQ(verdictsHeld(), 0);
}

TEST(ScriptLanguagesAdopted, AValueTakesLanguagesWorkedOutElsewhereUnlessItHasItsOwn)
{
    // This test does not use the fixture, so it opens its own memo scope. It must come before the
    // first detection for the count of two below to hold.
    const language_detection::ScopedParagraphMemos memos;
    const Script script = makeScript({english, german}, QStringLiteral("en"));
    ScriptLanguages elsewhere = ScriptLanguages::detect(std::nullopt, {english, german}, false,
                                                        QStringLiteral("en"));
    elsewhere.dominant = QStringLiteral("marker"); // tells the adopted value from a detected one
    const Script copy = script;                    // shares the body, so it sees the adoption
    script.adoptLanguages(elsewhere);
    EXPECT_TRUE(copy.languagesReady());
    EXPECT_EQ(copy.languages(), elsewhere);
    // Neither adopting the result nor reading it through the copy may detect again, so the count
    // stays where detect() left it.
    EXPECT_EQ(exportParagraphVerdicts().verdicts.size(), 2); // only the detection above

    // The body already has languages, so a second adoption is ignored and the first marker
    // remains.
    ScriptLanguages other = elsewhere;
    other.dominant = QStringLiteral("second");
    script.adoptLanguages(other);
    EXPECT_EQ(script.languages().dominant, QStringLiteral("marker"));
}
