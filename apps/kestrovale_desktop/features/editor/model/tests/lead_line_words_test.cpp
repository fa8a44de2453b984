/*
 * Checks which words count as being read when a horizontal line crosses a page of text blocks.
 * Each test builds its page with block(), which stands in for a real text layout, and passes a
 * height to wordsUnderLine(). The answer is a half-open range of word numbers that run on through
 * the whole page, or nothing when the page has no words.
 */
#include "kestrovale/editor_model/lead_line_words.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

constexpr double lineHeight = 20;

/// A block whose text breaks at the given offsets into lines 20 high.
LeadBlockLayout block(const QString &text, std::optional<double> top, std::vector<qsizetype> breaks = {})
{
    LeadBlockLayout layout;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && !text.at(i).isSpace())
            ++i;
        layout.words.push_back({start, i});
    }
    layout.boxTop = top;
    std::vector<TextSpan> lines;
    qsizetype start = 0;
    // The end of the text closes the last line, so a block without breaks has one line.
    breaks.push_back(text.size());
    for (const qsizetype end : breaks) {
        lines.push_back({start, end});
        start = end;
    }
    // The box is 2 higher than its lines at the top and at the bottom: two lines give 2 + 40 + 2 =
    // 44, so a box at 100 ends at 144.
    layout.boxHeight = 2 + lineHeight * static_cast<double>(lines.size()) + 2;
    if (!text.isEmpty()) {
        layout.text = LeadTextLayout{lineHeight * static_cast<double>(lines.size()), [lines](double v) {
                                         // An offset at or past the text's height stays on the
                                         // last line: in two lines, 40 / 20 = 2 is cut to 1.
                                         const auto index = std::min(
                                             lines.size() - 1, static_cast<std::size_t>(v / lineHeight));
                                         return lines[index];
                                     }};
    }
    return layout;
}

TEST(LeadLineWordsTest, FindsTheWordsOfTheLineUnderTheLeadLine)
{
    // Words 0-5 on two lines, an empty block, words 6-7, a block not laid
    // out (words 8-9), words 10-11.
    const std::vector<LeadBlockLayout> page = {
        block(u"one two three four five six"_s, 100, {14}), // box 100..144
        block(u""_s, 150),
        block(u"seven eight"_s, 170), // box 170..194
        block(u"nine ten"_s, std::nullopt),
        block(u"eleven twelve"_s, 300), // box 300..324
    };
    struct Case {
        const char *name;
        double y;
        ReadWordRange words;
    };
    // At 125 the offset into the text is 125 - 100 - 2 = 23, which is the second line, from
    // character 14: words 3 to 5. At 250 the block without a position is passed over, yet its
    // words 8 and 9 still count, so the answer starts at 10.
    const Case cases[] = {
        {"above the first block", 50, {0, 1}},
        {"at the box's top, above the text inset", 101, {0, 3}},
        {"first line", 105, {0, 3}},
        {"second line", 125, {3, 6}},
        {"the box's bottom, below the text", 144, {3, 6}},
        {"a block without words is the gap before the next", 160, {6, 7}},
        {"a one-line block", 180, {6, 8}},
        {"past a block that is not laid out", 250, {10, 11}},
        {"the last block", 310, {10, 12}},
        {"below the last block", 400, {11, 12}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wordsUnderLine(row.y, page), row.words);
    }
}

TEST(LeadLineWordsTest, TakesTheBlocksFirstWordWithoutALaidOutText)
{
    auto words = block(u"seven eight"_s, 170);
    // The block keeps its place and its words but cannot tell its lines, so only its first word,
    // number 2, is given.
    words.text.reset();
    const std::vector<LeadBlockLayout> page = {block(u"one two"_s, 100), words};
    EXPECT_EQ(wordsUnderLine(180, page), (ReadWordRange{2, 3}));
}

TEST(LeadLineWordsTest, ALineOfOnlySpacesTakesTheLastWord)
{
    // The text ends in spaces that wrap onto a line of their own.
    const std::vector<LeadBlockLayout> page = {block(u"one two      "_s, 100, {8})};
    // The second line covers characters 8 to 13, all spaces, so the answer falls back to "two".
    EXPECT_EQ(wordsUnderLine(125, page), (ReadWordRange{1, 2}));
}

TEST(LeadLineWordsTest, AWordWrappedAcrossLinesBelongsToBoth)
{
    // The break at 10 falls inside "wonderfully", which covers 4 to 15, so that word overlaps both
    // lines.
    const std::vector<LeadBlockLayout> page = {block(u"one wonderfully long"_s, 100, {10})};
    EXPECT_EQ(wordsUnderLine(105, page), (ReadWordRange{0, 2}));
    EXPECT_EQ(wordsUnderLine(125, page), (ReadWordRange{1, 3}));
}

TEST(LeadLineWordsTest, NoWordsNoAnswer)
{
    const std::vector<LeadBlockLayout> empty = {block(u"   "_s, 100)};
    EXPECT_EQ(wordsUnderLine(105, empty), std::nullopt);
    EXPECT_EQ(wordsUnderLine(105, {}), std::nullopt);
}

} // namespace
