/*
 * Checks how a document's paragraphs, and the words within them, get their languages, and how
 * those verdicts are remembered. A paragraph is split into spans of one script, the spans vote
 * against a prior, and the result is a language, the code for mixed text or a gap filled from its
 * neighbours. Words follow a similar path in runs. Verdicts are kept in memos that can be exported
 * and imported, and since these outlive a single call, the fixture gives each test a set of its
 * own.
 */
#include "kestrovale/domain/paragraph_languages.h"

#include "kestrovale/domain/language_detection.h"

#include "language/paragraph_languages_internal.h"
#include "text_printers.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::language_detection;

namespace {

QString text(const char16_t *units)
{
    return QString::fromUtf16(units);
}

QStringList texts(std::initializer_list<const char16_t *> units)
{
    QStringList list;
    for (const char16_t *each : units)
        list.append(text(each));
    return list;
}

// The tests on words count on this sentence and the German one having twelve words each, and on
// both ending in a full stop, which closes a run. Changing either one shifts the expected indexes.
const QString english = text(u"We are very happy that you could all join us here tonight.");
const QString german = text(u"Wir sind sehr froh, dass ihr heute alle bei uns sein könnt.");
const QString french = text(u"Nous sommes très heureux que vous soyez tous avec nous ce soir.");
const QString danish = text(u"Vi er meget glade for at I alle kunne komme her i aften.");
const QString norwegian = text(u"Jeg vet ikke hva du mener, men det er bare fint å se deg igjen.");
const QString russian = text(u"Мы очень рады, что вы все смогли прийти сегодня вечером.");

// Every test starts from empty memos and leaves the thread's own untouched.
class ParagraphLanguages : public kestrovale::testing::TestFixture
{
protected:
    // gtest builds a new fixture object for each test, so this scope opens before the test body
    // and closes after it, also when an assertion ends the body early.
    ScopedParagraphMemos memos;
};

} // namespace

TEST_F(ParagraphLanguages, SentencesReadAsTheirLanguage)
{
    // The fallback is en throughout, so the other five codes must come from the text. Danish and
    // Norwegian stand next to each other and still have to be told apart here.
    const QStringList paragraphs{english, german, french, danish, norwegian, russian};
    EXPECT_EQ(detectParagraphLanguages(paragraphs, std::nullopt, QStringLiteral("en")),
              texts({u"en", u"de", u"fr", u"da", u"no", u"ru"}));
}

TEST_F(ParagraphLanguages, NoParagraphsGiveNoLanguages)
{
    EXPECT_TRUE(detectParagraphLanguages({}, std::nullopt, QStringLiteral("en")).isEmpty());
}

TEST_F(ParagraphLanguages, ParagraphsWithoutVerdictTakeTheirNeighbours)
{
    const QString empty;
    const QString digits = QStringLiteral("12:30 — 2024");
    // The empty paragraph between English and German takes en from the one before, not de from the
    // one after. The fallback fr is used only where no paragraph has a verdict.
    const struct {
        const char *name;
        QStringList paragraphs;
        QStringList expected;
    } cases[] = {
        {"between two paragraphs", {english, empty, german}, texts({u"en", u"en", u"de"})},
        {"leading ones take the first verdict after them",
         {empty, digits, german, english},
         texts({u"de", u"de", u"de", u"en"})},
        {"none has one", {empty, digits}, texts({u"fr", u"fr"})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectParagraphLanguages(c.paragraphs, std::nullopt, QStringLiteral("fr")), c.expected)
            << c.name;
}

TEST_F(ParagraphLanguages, MixedParagraphs)
{
    const QString code = QStringLiteral("en");
    // The English sentence is 58 units long, so 70 copies make 4060 and the German one starts past
    // the cut. "Entschuldigung!" is a span of one word, too short to vote, so it cannot make a
    // paragraph mixed.
    const struct {
        const char *name;
        QString paragraph;
        bool mixed;
    } cases[] = {
        {"an English and a German sentence", english + u' ' + german, true},
        {"a German sentence of one word", english + u" Entschuldigung!", false},
        {"Danish then Norwegian read as one", danish + u' ' + norwegian, false},
        {"a Russian quotation in English", english + u' ' + russian, true},
        {"one language throughout", english + u' ' + english, false},
        // The mixed test looks at the first 4000 units only.
        {"the second language past the cut", english.repeated(70) + u' ' + german, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(detectMixedParagraph(c.paragraph, std::nullopt, code, false), c.mixed) << c.name;
        // The direct test and the paragraph call must agree: a mixed paragraph shows up in the
        // list as the special code and not as one of its languages.
        EXPECT_EQ(detectParagraphLanguages({c.paragraph}, std::nullopt, code).constFirst()
                      == mixedLanguageCode,
                  c.mixed)
            << c.name;
    }
}

TEST_F(ParagraphLanguages, EachVerdictIsComputedOncePerKey)
{
    const QStringList paragraphs{english, german, english};
    const QString code = QStringLiteral("en");
    const auto verdictsHeld = [] { return exportParagraphVerdicts().verdicts.size(); };

    const QStringList first = detectParagraphLanguages(paragraphs, std::nullopt, code);
    // Three paragraphs but two different texts, so two entries. Running the same list again must
    // add none.
    EXPECT_EQ(verdictsHeld(), 2);
    EXPECT_EQ(detectParagraphLanguages(paragraphs, std::nullopt, code), first);
    EXPECT_EQ(verdictsHeld(), 2);

    // The flag is part of the key, and so is the scope in the call after it. Each adds two
    // entries, from 2 to 4 and then to 6, because a verdict found under other conditions must not
    // be reused.
    detectParagraphLanguages(paragraphs, std::nullopt, code, true);
    EXPECT_EQ(verdictsHeld(), 4);
    detectParagraphLanguages(paragraphs, QStringList{QStringLiteral("en"), QStringLiteral("de")}, code);
    EXPECT_EQ(verdictsHeld(), 6);

    // The second English paragraph was a recall, which made English the newer.
    const ParagraphVerdictEntry oldest = exportParagraphVerdicts().verdicts.constFirst();
    EXPECT_EQ(oldest.key, (ParagraphVerdictKey{german, code, false, QStringLiteral("*")}));
    // An entry weighs as much as its text is long in UTF-16 units.
    EXPECT_EQ(oldest.weight, german.size());
    EXPECT_EQ(oldest.verdict, QStringLiteral("de"));
}

TEST_F(ParagraphLanguages, ScopeKeys)
{
    // No scope and an empty scope get different keys, "*" and an empty string. The codes of a list
    // are sorted, so ru, de and de, ru share their remembered verdicts.
    EXPECT_EQ(scopeKey(std::nullopt), QStringLiteral("*"));
    EXPECT_EQ(scopeKey(QStringList{QStringLiteral("ru"), QStringLiteral("de")}), QStringLiteral("de,ru"));
    EXPECT_EQ(scopeKey(QStringList{}), QString());
}

TEST_F(ParagraphLanguages, ScopeLimitsTheLatinVerdicts)
{
    const QStringList deAndEn{QStringLiteral("de"), QStringLiteral("en")};
    const QString verdict = detectParagraphLanguages({french}, deAndEn, QStringLiteral("de")).constFirst();
    // Neither language fits the French text, so the test asks only that the verdict stays inside
    // the scope, not which of the two wins.
    EXPECT_TRUE(verdict == u"de" || verdict == u"en") << verdict.toStdString();
}

TEST_F(ParagraphLanguages, EvidenceSpans)
{
    const struct {
        const char *name;
        QString text;
        QStringList spans;
    } cases[] = {
        {"a change of script and a sentence break end spans", text(u"Hello world, привет мир! 12 34 ok"),
         texts({u"Hello world,", u"привет мир", u"ok"})},
        {"a word of another script right before a break", text(u"ab cd еж!"), texts({u"ab cd", u"еж"})},
        {"white space collapses to one space", text(u"one\t two\u3000three"), texts({u"one two three"})},
        {"dashes, dandas and ellipses break sentences", text(u"a\u2014b\u0964c\u2026d e"),
         texts({u"a", u"b", u"c", u"d e"})},
        // NEL is no white space for the span walk.
        {"U+0085 stays inside a word", text(u"a\u0085b c"), texts({u"a\u0085b c"})},
        {"words without letters are dropped", text(u"— 42 % —"), {}},
    };
    for (const auto &c : cases) {
        QStringList spans;
        EvidenceSpans walk(c.text);
        // next() has to succeed before span() is read. A text whose words hold no letters makes it
        // return false at once, which leaves the list empty. A comma does not end a span and stays
        // in "Hello world,", whereas the exclamation mark ends one and is left out.
        while (walk.next())
            spans.append(walk.span());
        EXPECT_EQ(spans, c.spans) << c.name;
    }
}

TEST_F(ParagraphLanguages, SpanVotes)
{
    const QString en = QStringLiteral("en");
    const struct {
        const char *name;
        QString span;
        QString prior;
        bool pinned;
        // An empty vote means the span is not heard. The first member separates weak support from
        // firm: "in" alone scores 1 for en and gives false, "in the" scores 2 and gives true. A
        // prior from another script, such as ru for German text, does not hold the vote back.
        SpanVote vote;
    } cases[] = {
        {"too few words", text(u"Entschuldigung"), en, false, {}},
        {"too few letters", text(u"in the"), en, false, {}},
        {"too little Latin evidence", text(u"qwrtz xyzzyk"), en, false, {}},
        // "in" belongs to several languages: each scores 1, the prior ties.
        {"a tie with the prior at a score of 1", text(u"in qwrtzxyk"), en, false, {false, en}},
        {"a tie with the prior at a score of 2", text(u"in the qwrtzxyk"), en, false, {true, en}},
        {"a clear lead leaves the prior", german, en, false, {true, QStringLiteral("de")}},
        {"no prior among the Latin languages",
         german,
         QStringLiteral("ru"),
         false,
         {true, QStringLiteral("de")}},
        {"Greek", text(u"Καλησπέρα σας και καλώς ήρθατε"), en, false, {true, QStringLiteral("el")}},
        // ң and ө without Kazakh letters: Kyrgyz, unless a Kazakh prior
        // holds for a short span.
        {"Turkic letters", text(u"Мен сөңгү жолу"), en, false, {true, QStringLiteral("ky")}},
        {"Turkic letters with a Kazakh prior",
         text(u"Мен сөңгү жолу"),
         QStringLiteral("kk"),
         false,
         {true, QStringLiteral("kk")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spanVote(c.span, std::nullopt, c.prior, c.pinned), c.vote) << c.name;
}

TEST_F(ParagraphLanguages, SpanLeaveMargin)
{
    const struct {
        int words;
        bool pinned;
        // The lead another language needs before a span leaves its prior. The rows fit a fifth of
        // the word count with a floor of 2.0, or 2.5 when pinned: 20 words need 4.0 either way,
        // while 12 pinned words would come to 2.4 and stay at 2.5.
        double margin;
    } cases[] = {{5, false, 2.0}, {20, false, 4.0}, {5, true, 2.5},
                 {12, true, 2.5}, {20, true, 4.0},  {0, false, 2.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(spanLeaveMargin(c.words, c.pinned), c.margin) << c.words << " " << c.pinned;
}

TEST_F(ParagraphLanguages, WordLanguageGapsAreFilled)
{
    const std::optional<QString> de = QStringLiteral("de");
    const std::optional<QString> fr = QStringLiteral("fr");
    const std::optional<QString> en = QStringLiteral("en");
    const std::nullopt_t none = std::nullopt;
    const struct {
        // A gap takes the language before it only when the word after it is foreign to the
        // fallback too: between de and fr it becomes de, but between de and en, the fallback, it
        // becomes en. Gaps at either end have a neighbour on one side only and take the fallback.
        QList<std::optional<QString>> raw;
        QStringList expected;
    } cases[] = {
        {{de, none, none, fr}, texts({u"de", u"de", u"de", u"fr"})},
        {{de, none, en}, texts({u"de", u"en", u"en"})},
        {{none, de}, texts({u"en", u"de"})},
        {{de, none}, texts({u"de", u"en"})},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fillWordLanguageGaps(c.raw, QStringLiteral("en")), c.expected);
}

TEST_F(ParagraphLanguages, WordRunsEndAtScriptChangesAndSentenceEnds)
{
    // The first run ends at the full stop of "hier.", the second at the change to Cyrillic with no
    // punctuation between. The fallback fr fits none of the three, so it would show if a run
    // failed to get a verdict.
    const QStringList words = texts({u"Wir", u"sind", u"heute", u"hier.", u"the", u"end", u"of", u"the",
                                     u"show", u"is", u"near", u"очень", u"рады", u"вам", u"всем"});
    QList<std::optional<QString>> expected;
    for (int i = 0; i < 4; ++i)
        expected.append(QStringLiteral("de"));
    for (int i = 0; i < 7; ++i)
        expected.append(QStringLiteral("en"));
    for (int i = 0; i < 4; ++i)
        expected.append(QStringLiteral("ru"));
    EXPECT_EQ(detectWordLanguages(words, QStringLiteral("fr")), expected);
}

TEST_F(ParagraphLanguages, ParagraphWordsAreRememberedAndKeepEmptyEdgeWords)
{
    const QString paragraph = u' ' + english + u' ' + german + u' ';
    const QStringList languages = resolveParagraphWords(paragraph, QStringLiteral("en"));
    // 12 English words, 12 German ones, and the empty first and last words.
    ASSERT_EQ(languages.size(), 26);
    EXPECT_EQ(languages.constFirst(), u"en");
    EXPECT_EQ(languages[12], u"en");
    EXPECT_EQ(languages[13], u"de");
    EXPECT_EQ(languages[24], u"de");
    // The German run ends with its full stop; the empty last word is a run
    // of its own without a verdict, and nothing foreign follows it.
    EXPECT_EQ(languages.constLast(), u"en");

    EXPECT_EQ(resolveParagraphWords(paragraph, QStringLiteral("en")), languages);
    const ParagraphVerdictExport exported = exportParagraphVerdicts();
    // The second call was answered from the memo and added no entry. Words have a list of their
    // own in the export but use the same kind of key as paragraph verdicts.
    ASSERT_EQ(exported.words.size(), 1);
    EXPECT_EQ(exported.words.constFirst().key,
              (ParagraphVerdictKey{paragraph, QStringLiteral("en"), false, QStringLiteral("*")}));
    // Even an empty paragraph counts as one empty word, so it gets one language, the fallback.
    EXPECT_EQ(resolveParagraphWords(QString(), QStringLiteral("en")), texts({u"en"}));
}

TEST_F(ParagraphLanguages, ExportAndImportKeepEntriesAndTheirOrder)
{
    ParagraphVerdictExport exported;
    {
        // Covers the fixture's memos until the block ends, as a separate worker would have its
        // own. What is detected in here must not be visible outside.
        ScopedParagraphMemos worker;
        detectParagraphLanguages({english, german, english + u' ' + german}, std::nullopt,
                                 QStringLiteral("en"));
        resolveParagraphWords(english + u' ' + german, QStringLiteral("en"));
        detectParagraphLanguages({english}, std::nullopt, QStringLiteral("en")); // english becomes the newest
        // Has to happen inside the block, because these memos are gone once the scope closes. The
        // export is a value and can be used afterwards.
        exported = exportParagraphVerdicts();
    }
    ASSERT_EQ(exported.verdicts.size(), 3);
    EXPECT_EQ(exported.verdicts.constLast().key.text, english);
    EXPECT_TRUE(exported.hints.isEmpty());

    // Puts an entry into the fixture's memos before the import, so the test can show that
    // importing adds to what is held and does not replace it: one entry plus three makes four.
    detectParagraphLanguages({french}, std::nullopt, QStringLiteral("en"));
    importParagraphVerdicts(exported);
    const ParagraphVerdictExport here = exportParagraphVerdicts();
    ASSERT_EQ(here.verdicts.size(), 4);
    EXPECT_EQ(here.verdicts.constFirst().key.text, french); // what was held is older than the import
    // The imported entries follow in their own order, from oldest to newest, so English stays the
    // newest here as it was in the worker.
    EXPECT_EQ(here.verdicts.mid(1), exported.verdicts);
    EXPECT_EQ(here.words, exported.words);
}

TEST_F(ParagraphLanguages, ExportCarriesTheHintsAndImportLeavesThem)
{
    ParagraphVerdictExport exported = exportParagraphVerdicts({QStringLiteral("de")});
    EXPECT_EQ(exported.hints, QStringList{QStringLiteral("de")});
    exported.hints = {QStringLiteral("fr")};
    importParagraphVerdicts(exported);
    // The imported hints were not applied: nothing holds hints between exports.
    EXPECT_TRUE(exportParagraphVerdicts().hints.isEmpty());
    EXPECT_EQ(exportParagraphVerdicts({QStringLiteral("de")}).hints, QStringList{QStringLiteral("de")});
}
