#include "kestrovale/prompter/display_words.h"
#include "text_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

QList<int> tokensOf(const QList<DisplayWord> &words)
{
    QList<int> tokens;
    for (const DisplayWord &word : words)
        tokens.append(word.token);
    return tokens;
}

QStringList textsOf(const QList<DisplayWord> &words)
{
    QStringList texts;
    for (const DisplayWord &word : words)
        texts.append(word.text);
    return texts;
}

struct TokenCase {
    const char *name;
    QList<TestParagraph> paragraphs;
    int paragraph;
    QList<int> tokens;
};

class BorrowedTokens : public ::testing::TestWithParam<TokenCase>
{};

TEST_P(BorrowedTokens, WordsWithoutATokenBorrowTheNearestOne)
{
    const TokenCase &c = GetParam();
    const auto script = scriptOf(c.paragraphs);
    ASSERT_GT(script->paragraphs().size(), c.paragraph);
    EXPECT_EQ(tokensOf(displayWordsOf(script->paragraphs()[c.paragraph])), c.tokens);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BorrowedTokens, ::testing::Values(
    TokenCase{"dashBorrowsTheWordBefore", {{u"Hello \u2014 world"_s}}, 0, {0, 0, 1}},
    TokenCase{"leadingPunctuationBorrowsTheWordAfter", {{u"\u2014 Hello world"_s}}, 0, {0, 0, 1}},
    TokenCase{"punctuationParagraphTakesThePreviousLastToken", {{u"One two"_s}, {u"\u2014 \u2026 !"_s}}, 1, {1, 1, 1}},
    TokenCase{"punctuationFirstParagraphTakesZero", {{u"\u2014 \u2026"_s}, {u"One"_s}}, 0, {0, 0}},
    TokenCase{"formattedParagraphBorrowsTheSameWay",
              {{u"Go"_s}, {u"Hello \u2014 world"_s, {{TextBits::italic, 0, 5}, {TextBits::italic, 8, 13}}}}, 1, {1, 1, 2}}
), [](const auto &row) { return std::string(row.param.name); });
// clang-format on

TEST(DisplayWords, LineBreaksMarkTheWordBeforeThemAndStartASentence)
{
    const auto script = scriptOf({{u"One.\nTwo"_s}});
    const QList<DisplayWord> words = displayWordsOf(script->paragraphs()[0]);
    ASSERT_EQ(textsOf(words), (QStringList{u"One."_s, u"Two"_s}));
    EXPECT_TRUE(words[0].breakAfter);
    EXPECT_FALSE(words[1].breakAfter);
    EXPECT_EQ(sentenceStartsOf({words}), (QList<int>{0, 1}));
}

TEST(DisplayWords, ANoteOverTwoWordsGetsOneBracketAtEachOuterEnd)
{
    const auto script = scriptOf({{u"Please see page four"_s, {{TextBits::note, 7, 15}}}});
    const QList<DisplayWord> words = displayWordsOf(script->paragraphs()[0]);
    ASSERT_EQ(words.size(), 4);
    EXPECT_TRUE(words[0].pieces.isEmpty());
    ASSERT_EQ(words[1].pieces.size(), 1);
    ASSERT_EQ(words[2].pieces.size(), 1);
    EXPECT_TRUE(words[1].pieces[0].opensNote);
    EXPECT_FALSE(words[1].pieces[0].closesNote);
    EXPECT_FALSE(words[2].pieces[0].opensNote);
    EXPECT_TRUE(words[2].pieces[0].closesNote);
    EXPECT_EQ(words[1].drawnLength(), 4);
    EXPECT_EQ(words[2].drawnLength(), 5);
    EXPECT_TRUE(words[3].pieces.isEmpty());
}

TEST(DisplayWords, AWordIsCutIntoStretchesAlongTheRuns)
{
    // "un" plain, "believ" bold, "able" italic; then a bold run ending inside "so".
    const auto script = scriptOf(
        {{u"unbelievable so"_s,
          {{TextBits::bold, 2, 8}, {TextBits::italic, 8, 12}, {TextBits::bold, 13, 14}}}});
    const QList<DisplayWord> words = displayWordsOf(script->paragraphs()[0]);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(
        words[0].pieces,
        (QList<DisplayPiece>{{u"un"_s, 0}, {u"believ"_s, TextBits::bold}, {u"able"_s, TextBits::italic}}));
    EXPECT_EQ(words[1].pieces, (QList<DisplayPiece>{{u"s"_s, TextBits::bold}, {u"o"_s, 0}}));
}

struct SentenceCase {
    const char *word;
    bool ends;
};

// What the layout's estimate adds up from the words themselves.
QList<int> drawnRunsFromWords(const QList<DisplayWord> &words)
{
    QList<int> runs;
    int run = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        run += words[i].drawnLength() + 1;
        if (words[i].breakAfter || i + 1 == words.size()) {
            runs.append(run);
            run = 0;
        }
    }
    return runs;
}

TEST(DisplayWords, DrawnRunsAreWhatTheWordsAddUpTo)
{
    // Notes at a word's start, end and middle, over two words and side by
    // side with bold; line breaks, blank lines, a paragraph of no words.
    const QList<TestParagraph> cases = {
        {u"one two three"_s},
        {u"one two\nthree four\n\nfive"_s},
        {u"(aside) one two"_s, {{TextBits::note, 0, 7}}},
        {u"one two three"_s, {{TextBits::note, 4, 13}}},
        {u"one two three four"_s, {{TextBits::bold, 0, 3}, {TextBits::note, 2, 9}, {TextBits::bold, 9, 11}}},
        {u"a\nb c"_s, {{TextBits::note, 0, 1}, {TextBits::note, 2, 5}}},
        {u"mid(no)te here"_s, {{TextBits::note, 3, 7}}},
        {u"   "_s},
        {u""_s},
    };
    const auto script = scriptOf(cases);
    for (const TokenizedScript::Paragraph &paragraph : script->paragraphs()) {
        EXPECT_EQ(drawnRunsOf(paragraph), drawnRunsFromWords(displayWordsOf(paragraph)))
            << paragraph.text.toStdString();
    }
}

TEST(DisplayWords, DrawnRunsAreWhatTheWordsAddUpToOnRandomParagraphs)
{
    // Random words, spaces and line breaks under random runs of notes and bold.
    const QStringList pieces = {u"word"_s, u" "_s, u"  "_s, u"\n"_s, u"a"_s, u"é,"_s, u"—"_s, u"."_s};
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    QList<TestParagraph> paragraphs;
    for (int p = 0; p < 300; ++p) {
        QString text;
        for (quint32 i = 0, n = 1 + next(30); i < n; ++i)
            text += pieces[qsizetype(next(quint32(pieces.size())))];
        QList<ParagraphFormatRun> runs;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype end = std::min<qsizetype>(text.size(), at + 1 + next(8));
            if (next(3) != 0)
                runs.append({next(2) ? TextBits::note : TextBits::bold, at, end});
            at = end + next(3);
        }
        paragraphs.append({text, runs});
    }
    const auto script = scriptOf(paragraphs);
    for (const TokenizedScript::Paragraph &paragraph : script->paragraphs()) {
        EXPECT_EQ(drawnRunsOf(paragraph), drawnRunsFromWords(displayWordsOf(paragraph)))
            << paragraph.text.toStdString();
    }
}

TEST(Sentences, EndsAreFullStopsOrMarksBeforeClosers)
{
    // clang-format off
    const SentenceCase cases[] = {
        {"end.", true}, {"end!?", true}, {"end\u2026", true}, {"end.\u201D", true}, {"end?)", true},
        {"end.\u00BB]", true}, {".", true}, {"e.g", false}, {")", false}, {"end", false}, {"end,", false},
    };
    // clang-format on
    for (const SentenceCase &c : cases)
        EXPECT_EQ(wordEndsSentence(QString::fromUtf8(c.word)), c.ends) << c.word;
}

TEST(Sentences, StartsDoNotCarryAcrossParagraphsAndSnapBackwards)
{
    const auto script = scriptOf({{u"One two. Three four"_s}, {u"five six."_s}, {u"Seven"_s}});
    QList<QList<DisplayWord>> paragraphs;
    for (const auto &paragraph : script->paragraphs())
        paragraphs.append(displayWordsOf(paragraph));
    const QList<int> starts = sentenceStartsOf(paragraphs);
    EXPECT_EQ(starts, (QList<int>{0, 2, 4, 6}));
    // clang-format off
    const std::pair<int, int> snaps[] = {{0, 0}, {1, 0}, {3, 2}, {5, 4}, {6, 6}, {-3, 0}, {99, 6}};
    // clang-format on
    for (const auto &[token, snapped] : snaps)
        EXPECT_EQ(snapToSentence(starts, token), snapped) << token;
    EXPECT_EQ(snapToSentence({}, 5), 0);
    EXPECT_EQ(snapToSentence({3, 8}, 1), 3);
}

} // namespace
