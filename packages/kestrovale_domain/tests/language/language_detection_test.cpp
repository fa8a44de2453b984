/*
 * Pins how a text becomes a language code or no verdict, from the public calls down to the scoring
 * steps beneath them. The start of the text is read, its letters vote for a script, and Cyrillic
 * and Latin text then follow their own rules: resolveCyrillic weighs letter classes, a prior and
 * stop word hits, while scoreLatin adds up counts per language. The lenient calls settle for a
 * best guess; the decisive ones give nothing when the text is too short or the lead too small.
 * Several tests run a table of cases, and the helpers at the top turn literals into the types the
 * calls take.
 */
#include "kestrovale/domain/language_detection.h"
#include "kestrovale/domain/paragraph_languages.h"

#include "language/language_detection_internal.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::language_detection;

namespace {

// Gives an optional rather than a plain string, so that an expected code and std::nullopt can
// stand in the same table column and be compared with a result directly.
std::optional<QString> code(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Appends whole sentences, each with a space after it, so the result is at least length units long
// and may run over by part of a sentence. The cut test relies on "at least": a shorter text would
// let the second language in.
QString repeatedUntil(const QString &sentence, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += sentence + u' ';
    return text;
}

// Index of a language in the arrays of counts and scores. It is signed, hence the casts at the
// places of use, and it goes into the subscript unchecked, so pass only codes that have a place in
// those arrays.
int latin(std::u16string_view language)
{
    return latinLanguageIndex(language);
}

// Keeps the codes in the order given, which matters where a test shows that the order of a scope
// does not decide the verdict.
QStringList scope(std::initializer_list<const char16_t *> codes)
{
    QStringList list;
    for (const char16_t *each : codes)
        list.append(QString::fromUtf16(each));
    return list;
}

} // namespace

TEST(LanguageDetection, TextsWithoutLettersHaveNoVerdict)
{
    // Digits, punctuation and emoji hold no letters at all. The Japanese sample does have letters,
    // but its scripts get no verdict either, so it must end the same way as the empty text.
    for (const QString &text : {QString(), QStringLiteral("   "), QStringLiteral("12:30, 2024! — 5 %"),
                                QStringLiteral("日本語のテキスト"), QStringLiteral("\U0001F600\U0001F600")}) {
        EXPECT_EQ(detectLanguageOrNull(text), std::nullopt) << text.toStdString();
        EXPECT_EQ(detectDecisiveLanguage(text), std::nullopt) << text.toStdString();
        // The second argument is returned only when there is no verdict. The German greeting after
        // the loop has one, so there the same "fr" must not show through.
        EXPECT_EQ(detectLanguageCode(text, QStringLiteral("fr")), QStringLiteral("fr"));
    }
    EXPECT_EQ(detectLanguageCode(QStringLiteral("Guten Morgen, wie geht es dir?"), QStringLiteral("fr")),
              QStringLiteral("de"));
}

TEST(LanguageDetection, LatinTextWithoutEvidenceReadsAsEnglishUnlessDecisive)
{
    // The same words go through both modes: with nothing to score, the lenient call falls back to
    // en, while the decisive one must not pass that fallback off as a finding.
    EXPECT_EQ(detectLanguageOrNull(QStringLiteral("Xyzzy qwrt")), code(u"en"));
    EXPECT_EQ(detectDecisiveLanguage(QStringLiteral("Xyzzy qwrt")), std::nullopt);
}

TEST(LanguageDetection, DecisiveModeNeedsEightLettersAndTwoWords)
{
    // Both limits have to be met. "die Straße" passes with nine letters in two words, "Привет"
    // fails on both counts with six letters in one word, and "Grüßgott" fails on the words alone
    // although the lenient call knows it is German.
    const struct {
        QString text;
        std::optional<QString> orNull;
        std::optional<QString> decisive;
    } cases[] = {
        {QStringLiteral("the and i"), code(u"en"), std::nullopt}, // 7 letters
        {QStringLiteral("the and is"), code(u"en"), code(u"en")}, // 8 letters
        {QStringLiteral("Grüßgott"), code(u"de"), std::nullopt},  // 8 letters, one word
        {QStringLiteral("die Straße"), code(u"de"), code(u"de")},
        {QStringLiteral("Привет"), code(u"ru"), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(detectLanguageOrNull(c.text), c.orNull) << c.text.toStdString();
        EXPECT_EQ(detectDecisiveLanguage(c.text), c.decisive) << c.text.toStdString();
    }
}

TEST(LanguageDetection, OnlyTheFirst4000UnitsCount)
{
    // Filling the whole cut with the first language pushes the second one entirely past it.
    const QString german = repeatedUntil(
        QStringLiteral("Wir sind nicht immer so, aber heute ist es sehr schön."), detectionCut);
    // Three times as long as the cut, so in german + french most of the text is French. If the cut
    // were not applied, the verdict would follow the longer part and not the first.
    const QString french = repeatedUntil(
        QStringLiteral("Nous ne sommes pas toujours comme ça, mais aujourd'hui c'est très beau."),
        3 * detectionCut);
    EXPECT_EQ(detectDecisiveLanguage(german + french), code(u"de"));
    EXPECT_EQ(detectDecisiveLanguage(french + german), code(u"fr"));

    // The cut may leave half a surrogate pair at the end.
    const QString cutInPair = QString(detectionCut - 1, u'x') + QStringLiteral("\U0001F600 und der die das");
    // The emoji takes two UTF-16 units, and detectionCut - 1 letters stand before it, so just its
    // first half is inside the cut. The German words after it are out of reach; were they read,
    // the verdict would be de and not the fallback en.
    EXPECT_EQ(detectLanguageOrNull(cutInPair), code(u"en"));
}

TEST(LanguageDetection, ScriptVote)
{
    // Letters are counted per script, and ties are settled by a fixed order: four Georgian letters
    // against four Greek give el, three Greek against three Cyrillic give ru. A majority needs no
    // such rule, as in "ab абв" with two against three. The tie in the Hindi row is six to six,
    // which counts the two combining signs of the word along with its four letters.
    const struct {
        QString text;
        std::optional<QString> verdict;
    } cases[] = {
        {QStringLiteral("नमस्ते दुनिया"), code(u"hi")},
        {QStringLiteral("नमस्ते friend"), code(u"en")}, // a tie of Devanagari and Latin is no hi
        {QStringLiteral("ქართული ენა"), code(u"ka")},
        {QStringLiteral("ქართ αβγδ"), code(u"el")}, // Georgian must beat Greek
        {QStringLiteral("Καλημέρα σας"), code(u"el")},
        {QStringLiteral("Καλη hello world"), code(u"en")},
        {QStringLiteral("αβγ абв"), code(u"ru")}, // Greek must beat Cyrillic
        {QStringLiteral("abc абв"), code(u"en")}, // a tie of Cyrillic and Latin goes to Latin
        {QStringLiteral("ab абв"), code(u"ru")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectLanguageOrNull(c.text), c.verdict) << c.text.toStdString();
}

TEST(LanguageDetection, CyrillicLanguages)
{
    // Without letters that point elsewhere, Cyrillic text reads as Russian, in capitals too. The
    // Kazakh row has ә and і besides ү, whereas the Kyrgyz row has ү and ө with no Kazakh letter
    // beside them.
    const struct {
        QString text;
        QString verdict;
    } cases[] = {
        {QStringLiteral("Привет"), QStringLiteral("ru")},
        // Two letters of ї є ґ make Ukrainian even in mostly Russian text.
        {QStringLiteral("Мы были здесь вчера, и это было очень хорошо. Їжак є."), QStringLiteral("uk")},
        {QStringLiteral("Мен әлі үйде емеспін"), QStringLiteral("kk")},
        {QStringLiteral("Мен үйдө жокмун"), QStringLiteral("ky")},
        {QStringLiteral("ПРИВЕТ, КАК ДЕЛА?"), QStringLiteral("ru")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectLanguageOrNull(c.text), c.verdict) << c.text.toStdString();
}

TEST(LanguageDetection, CyrillicWordEvidenceFollowsThePrior)
{
    // Three Kazakh stop words, two Russian, one Kyrgyz, and two letters of
    // the Russian-shared class.
    const QString text = QStringLiteral("сол мен бар быть это и");
    EXPECT_EQ(detectLanguage(text, std::nullopt, false), code(u"ru"));
    // A prior holds against the Russian letters only while its own stop words are at least as many
    // as the Russian ones. Kazakh has 3 against 2 and stays; Kyrgyz, on the next line, has 1
    // against 2 and gives way to ru.
    EXPECT_EQ(detectLanguage(text, std::nullopt, false, {.prior = QStringLiteral("kk")}), code(u"kk"));
    EXPECT_EQ(detectLanguage(text, std::nullopt, false, {.prior = QStringLiteral("ky")}), code(u"ru"));

    // The language passed in picks the word set behind otherHits. The Russian hits do not depend
    // on it, so they are 2 for both languages.
    EXPECT_EQ(cyrillicWordEvidence(text, u"kk"), (CyrillicWordEvidence{.ruHits = 2, .otherHits = 3}));
    EXPECT_EQ(cyrillicWordEvidence(text, u"ky"), (CyrillicWordEvidence{.ruHits = 2, .otherHits = 1}));
    // Lower-cased first; one word may count for both; no set for uk.
    EXPECT_EQ(cyrillicWordEvidence(QStringLiteral("ДА, да-да"), u"kk"),
              (CyrillicWordEvidence{.ruHits = 3, .otherHits = 3}));
    // A language without a word set leaves otherHits at 0 but still gets its Russian hits. In the
    // text before this one the hyphen separates words, which is why "ДА, да-да" makes three hits
    // and not two.
    EXPECT_EQ(cyrillicWordEvidence(QStringLiteral("да"), u"uk"),
              (CyrillicWordEvidence{.ruHits = 1, .otherHits = 0}));
}

TEST(LanguageDetection, ResolveCyrillicRulesInOrder)
{
    using Classes = CyrillicClassCounts;
    // An empty optional says that words were not counted at all, which is a different input from
    // evidence with zero hits on both sides.
    const std::optional<CyrillicWordEvidence> none;
    // The number in each name is the rule expected to decide, and an earlier rule wins over a
    // later one. Rows therefore come in pairs on both sides of a limit: under a kk prior, word
    // hits of 3 to 1 give ru but 2 to 2 keep kk, and a uk prior survives one Russian-shared letter
    // but not three.
    const struct {
        const char *rule;
        Classes classes;
        // A scope counts here only if it names a Cyrillic language: {de} still lets ru through.
        // Its order does not matter, since {ky, uk} gives uk, so the preference among allowed
        // languages is the function's own.
        ScopeCodes scope;
        // Rows that leave wholeText out get the behaviour of a whole text. With one Turkic letter
        // and a kk prior, that gives ky, while wholeText = false lets the prior win and gives kk.
        CyrillicResolution resolution;
        QString verdict;
    } cases[] = {
        {"1 uk", {.ukOnly = 2}, {}, {}, QStringLiteral("uk")},
        {"1 uk not allowed", {.ukOnly = 2}, scope({u"ru"}), {}, QStringLiteral("ru")},
        {"2 kk", {.kkOnly = 1, .i = 1}, {}, {}, QStringLiteral("kk")},
        {"2 kk by its own letters", {.kkOnly = 2}, {}, {}, QStringLiteral("kk")},
        {"2 i alone is no Kazakh evidence", {.i = 2}, {}, {}, QStringLiteral("uk")},
        {"2 i with a Turkic letter", {.turkic = 1, .i = 1}, {}, {}, QStringLiteral("uk")},
        {"3 ky", {.turkic = 1}, {}, {}, QStringLiteral("ky")},
        {"3 kk in a span",
         {.turkic = 1},
         {},
         {.prior = QStringLiteral("kk"), .wholeText = false},
         QStringLiteral("kk")},
        {"3 ky in a whole text", {.turkic = 1}, {}, {.prior = QStringLiteral("kk")}, QStringLiteral("ky")},
        {"3 ky not allowed", {.turkic = 1}, scope({u"kk"}), {}, QStringLiteral("kk")},
        {"4.1 prior in a span",
         {},
         {},
         {.prior = QStringLiteral("ky"), .wholeText = false},
         QStringLiteral("ky")},
        {"4.1 prior not allowed",
         {},
         scope({u"ru", u"kk"}),
         {.prior = QStringLiteral("ky"), .wholeText = false},
         QStringLiteral("ru")},
        {"4.2 prior", {}, {}, {.prior = QStringLiteral("kk")}, QStringLiteral("kk")},
        {"4.2 uk by i", {.i = 2}, {}, {.prior = QStringLiteral("kk")}, QStringLiteral("uk")},
        {"4.3 ru without words", {.ruShared = 2}, {}, {.prior = QStringLiteral("kk")}, QStringLiteral("ru")},
        {"4.3 ru by words",
         {.ruShared = 2},
         {},
         {.prior = QStringLiteral("kk"), .words = CyrillicWordEvidence{3, 1}},
         QStringLiteral("ru")},
        {"4.3 prior by words",
         {.ruShared = 2},
         {},
         {.prior = QStringLiteral("kk"), .words = CyrillicWordEvidence{2, 2}},
         QStringLiteral("kk")},
        {"5 ru stays", {.i = 1}, {}, {.prior = QStringLiteral("ru")}, QStringLiteral("ru")},
        {"5 ru leaves for uk",
         {.ukOnly = 1, .i = 1},
         {},
         {.prior = QStringLiteral("ru")},
         QStringLiteral("uk")},
        {"5 ru leaves for ky",
         {},
         {},
         {.prior = QStringLiteral("ru"), .words = CyrillicWordEvidence{0, 1}},
         QStringLiteral("ky")},
        {"5 uk stays", {.ruShared = 1}, {}, {.prior = QStringLiteral("uk")}, QStringLiteral("uk")},
        {"5 uk leaves for ru", {.ruShared = 3}, {}, {.prior = QStringLiteral("uk")}, QStringLiteral("ru")},
        {"6 uk", {.ruShared = 1, .ukOnly = 1, .i = 1}, {}, {}, QStringLiteral("uk")},
        {"7 ky", {}, {}, {.words = CyrillicWordEvidence{0, 2}}, QStringLiteral("ky")},
        {"8 ru", {}, {}, {.words = none}, QStringLiteral("ru")},
        {"8 ru: a Latin scope leaves Cyrillic free", {}, scope({u"de"}), {}, QStringLiteral("ru")},
        {"9 first of the scope", {}, scope({u"ky", u"uk"}), {}, QStringLiteral("uk")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveCyrillic(c.classes, c.scope, c.resolution), c.verdict) << c.rule;
}

TEST(LanguageDetection, ScoreLatinWeighsEvidence)
{
    const QString text = QStringLiteral("the de");
    const LatinCounts nothing{};
    // The last argument turns weighting on: a stop word is then split among the languages that
    // have it. "the" is worth a full 1.0 to en, while "de" belongs to twelve languages and brings
    // fr just 1/12.
    const LatinScore weighted = scoreLatin(text, nothing, std::nullopt, nothing, true);
    EXPECT_DOUBLE_EQ(weighted.scores[std::size_t(latin(u"en"))], 1.0);
    EXPECT_DOUBLE_EQ(weighted.scores[std::size_t(latin(u"fr"))], 1.0 / 12);
    EXPECT_DOUBLE_EQ(weighted.scores[std::size_t(latin(u"de"))], 0.0); // "de" is no German stop word
    EXPECT_EQ(weighted.bestCode(), QStringLiteral("en"));

    // Without weighting each hit counts 1.0, so en and fr tie and the best score equals the
    // runner-up's.
    const LatinScore plain = scoreLatin(text, nothing, std::nullopt, nothing);
    EXPECT_DOUBLE_EQ(plain.scores[std::size_t(latin(u"fr"))], 1.0);
    EXPECT_DOUBLE_EQ(plain.bestScore, 1.0);
    EXPECT_DOUBLE_EQ(plain.runnerUpScore, 1.0);

    // A distinctive letter weighs twice as much as a shared one: 2 distinctive Polish letters make
    // 4.0 and beat 3 shared German ones at 3.0. The empty braces start the other slots at zero.
    LatinCounts distinctive{};
    distinctive[std::size_t(latin(u"pl"))] = 2;
    LatinCounts shared{};
    shared[std::size_t(latin(u"de"))] = 3;
    const LatinScore letters = scoreLatin(QString(), distinctive, std::nullopt, shared);
    EXPECT_DOUBLE_EQ(letters.scores[std::size_t(latin(u"pl"))], 4.0);
    EXPECT_DOUBLE_EQ(letters.scores[std::size_t(latin(u"de"))], 3.0);
    EXPECT_EQ(letters.bestCode(), QStringLiteral("pl"));
    EXPECT_DOUBLE_EQ(letters.runnerUpScore, 3.0);
}

TEST(LanguageDetection, ScoreLatinTiesAndTwins)
{
    const LatinCounts nothing{};
    // With no evidence en is still named as best, so the code alone does not tell an English text
    // from an empty one; the best score of 0.0 does.
    const LatinScore empty = scoreLatin(QString(), nothing, std::nullopt, nothing);
    EXPECT_EQ(empty.bestCode(), QStringLiteral("en"));
    EXPECT_DOUBLE_EQ(empty.bestScore, 0.0);

    // da and no tie: da comes first, and the runner-up never counts the twin.
    LatinCounts shared{};
    shared[std::size_t(latin(u"da"))] = 3;
    shared[std::size_t(latin(u"no"))] = 3;
    shared[std::size_t(latin(u"sv"))] = 1;
    // The twin no also has 3.0 but is passed over, so sv with 1.0 is the runner-up. If no counted,
    // the lead would be 0 and plain Danish text could not get a decisive verdict.
    const LatinScore twins = scoreLatin(QString(), nothing, std::nullopt, shared);
    EXPECT_EQ(twins.bestCode(), QStringLiteral("da"));
    EXPECT_DOUBLE_EQ(twins.runnerUpScore, 1.0);
}

TEST(LanguageDetection, ScoreLatinWithinAScope)
{
    LatinCounts distinctive{};
    distinctive[std::size_t(latin(u"fr"))] = 3;
    distinctive[std::size_t(latin(u"de"))] = 1;
    distinctive[std::size_t(latin(u"pl"))] = 2;
    const LatinCounts nothing{};

    // Letters of fr and pl are ignored although they score higher, and ru in the scope adds no
    // Latin candidate. That leaves de with 2.0 and en with 0.0.
    const LatinScore limited = scoreLatin(QString(), distinctive, scope({u"en", u"de", u"ru"}), nothing);
    EXPECT_EQ(limited.bestCode(), QStringLiteral("de"));
    EXPECT_DOUBLE_EQ(limited.runnerUpScore, 0.0); // only en is left

    // A scope of only Cyrillic codes leaves every Latin language a candidate.
    const LatinScore free = scoreLatin(QString(), distinctive, scope({u"ru"}), nothing);
    EXPECT_EQ(free.bestCode(), QStringLiteral("fr"));
    // The scores are now fr 6.0, pl 4.0 and de 2.0, so the runner-up is pl.
    EXPECT_DOUBLE_EQ(free.runnerUpScore, 4.0);
}

TEST(LanguageDetection, ScopesLimitOnlyTheirFamily)
{
    EXPECT_EQ(latinScope(std::nullopt), std::nullopt);
    EXPECT_EQ(latinScope(scope({u"ru", u"uk"})), std::nullopt);
    // A scope with at least one code of the family comes back whole, ru included, not filtered.
    // Code that uses the result has to pass over the codes of the other script itself.
    EXPECT_EQ(latinScope(scope({u"ru", u"de"})), scope({u"ru", u"de"}));
    EXPECT_EQ(latinScope(QStringList()), std::nullopt);
    EXPECT_EQ(cyrillicScope(scope({u"de", u"en"})), std::nullopt);
    EXPECT_EQ(cyrillicScope(scope({u"kk", u"en"})), scope({u"kk", u"en"}));

    const QString french = QStringLiteral(
        "Nous partons demain avec les enfants, et nous serons chez vous avant midi.");
    EXPECT_EQ(detectLanguage(french, std::nullopt, true), code(u"fr"));
    // French is not allowed here, so the lenient call takes the best of what is; the decisive call
    // on the next line gives nothing instead. A scope of just ru does not bind Latin text, so
    // there fr is found again.
    EXPECT_EQ(detectLanguage(french, scope({u"de", u"en"}), false), code(u"en"));
    EXPECT_EQ(detectLanguage(french, scope({u"de", u"en"}), true), std::nullopt);
    EXPECT_EQ(detectLanguage(french, scope({u"ru"}), true), code(u"fr"));
    EXPECT_EQ(detectLanguage(QStringLiteral("Мен үйдө жокмун"), scope({u"kk", u"de"}), false), code(u"kk"));
}

TEST(LanguageDetection, PriorMarginsForDanishAndNorwegian)
{
    // Danish leads Norwegian by 0, 1.0, 2.0 and 5.0.
    const struct {
        // Verdict with no as the prior but not pinned: a Danish lead of 1.0 is not enough to leave
        // it, a lead of 2.0 is.
        QString text;
        QString unpinned;
        // Pinning makes the prior harder to leave: a lead of 2.0 no longer suffices, 5.0 does.
        QString pinned;
    } cases[] = {
        {QStringLiteral("Jeg ved ikke, hvor hun er."), QStringLiteral("no"), QStringLiteral("no")},
        {QStringLiteral("Jeg ved ikke, hvor meget det koster."), QStringLiteral("no"), QStringLiteral("no")},
        {QStringLiteral("Jeg ved ikke, hvad det koster, men det er meget dyrt."), QStringLiteral("da"),
         QStringLiteral("no")},
        {QStringLiteral(
             "Jeg ved ikke, hvad det koster, men det er altid meget dyrt, og vi havde ikke nogle penge."),
         QStringLiteral("da"), QStringLiteral("da")},
    };
    for (const auto &c : cases) {
        // Both modes must agree, because a prior that holds counts as a verdict. Even at a lead of
        // 0 the decisive call gives no and not std::nullopt.
        for (const bool decisive : {false, true}) {
            EXPECT_EQ(detectLanguage(c.text, std::nullopt, decisive, {.prior = QStringLiteral("no")}),
                      c.unpinned)
                << c.text.toStdString();
            EXPECT_EQ(detectLanguage(c.text, std::nullopt, decisive,
                                     {.pinned = true, .prior = QStringLiteral("no")}),
                      c.pinned)
                << c.text.toStdString();
        }
    }
    // Without a prior, a tie goes to da, decisively: the twin is no runner-up.
    EXPECT_EQ(detectDecisiveLanguage(QStringLiteral("Jeg ved ikke, hvor hun er.")), code(u"da"));
}

TEST(LanguageDetection, PriorAppliesOnlyWhereItCan)
{
    // With no evidence at all the prior holds, decisive or not.
    EXPECT_EQ(detectLanguage(QStringLiteral("Xyzzy qwrt"), std::nullopt, true,
                             {.prior = QStringLiteral("de")}),
              code(u"de"));
    // A prior outside the Latin scope, or not a Latin-script code, is ignored.
    const QString danish = QStringLiteral("Jeg ved ikke, hvor hun er.");
    // With no ruled out by the scope, the tie between the twins falls back to da, as it does
    // without a prior.
    EXPECT_EQ(detectLanguage(danish, scope({u"da", u"de"}), false, {.prior = QStringLiteral("no")}),
              code(u"da"));
    EXPECT_EQ(detectLanguage(QStringLiteral("Xyzzy qwrt"), std::nullopt, true,
                             {.prior = QStringLiteral("ru")}),
              std::nullopt);
    EXPECT_EQ(detectLanguage(QStringLiteral("Xyzzy qwrt"), std::nullopt, false,
                             {.prior = QStringLiteral("el")}),
              code(u"en"));
}

TEST(LanguageDetection, DecisiveNeedsALeadOfOne)
{
    // "schon" is German only; ö adds 1.0 to de, fi, hu, sv and tr: de leads by 1.0.
    EXPECT_EQ(detectDecisiveLanguage(QStringLiteral("Danke schön")), code(u"de"));
    // "o", "z" and "nad" are shared by Polish, Czech, Slovak and others: no clear lead.
    EXPECT_EQ(detectDecisiveLanguage(QStringLiteral("Jutro o 10 jedziemy z rodzicami nad morze.")),
              std::nullopt);
    // The same sentence does have a best language. Only the decisive mode holds it back, because
    // the lead over the related languages is too small.
    EXPECT_EQ(detectLanguageOrNull(QStringLiteral("Jutro o 10 jedziemy z rodzicami nad morze.")),
              code(u"pl"));
}

TEST(LanguageDetection, ReadsAsOneLanguage)
{
    const struct {
        const char16_t *a;
        const char16_t *b;
        // True for equal codes and for da with no, in either order. The code nb is not taken for
        // no, so the comparison works on the exact codes.
        bool same;
    } cases[] = {
        {u"de", u"de", true},  {u"da", u"no", true},  {u"no", u"da", true}, {u"da", u"sv", false},
        {u"nb", u"no", false}, {u"de", u"en", false}, {u"", u"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readsAsOneLanguage(QStringView(c.a), QStringView(c.b)), c.same);
}

TEST(LanguageDetection, HintsAreKeptButNeverRead)
{
    // Hints are a value handed to the export, never state the detection reads.
    EXPECT_TRUE(exportParagraphVerdicts().hints.isEmpty());
    const QStringList hints{QStringLiteral("de")};
    EXPECT_EQ(exportParagraphVerdicts(hints).hints, QStringList{QStringLiteral("de")});
    EXPECT_EQ(detectLanguageOrNull(QStringLiteral("This is what we have")), code(u"en"));
    EXPECT_TRUE(exportParagraphVerdicts().hints.isEmpty());
}
