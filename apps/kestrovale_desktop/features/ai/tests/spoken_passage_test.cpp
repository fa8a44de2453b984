/*
 * These tests pin down where a passage may be found in a script's raw text: within the spoken text
 * of a single paragraph, never in a cue line or across a blank line. A table of cases fixes the
 * exact spans, and two direct calls fix what a replacement returns. The property test then cuts
 * random stretches out of generated scripts, works out from the parsed paragraphs whether each
 * should be found, and checks that writing a replacement and writing the passage back restores the
 * script.
 */
#include "spoken_passage.h"

#include "kestrovale/domain/script_cue.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

struct PassageCase {
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // characters an identifier allows.
    const char *name;
    QString raw;
    QString passage;
    // Offsets into the raw text, the end exclusive: "world" in "Hello world." is 6 to 11. Cue
    // lines and leading white space count, so "Hello" after two line breaks and two spaces starts
    // at 4.
    std::optional<TextSpan> found;
};

class SpokenPassageTest : public ::testing::TestWithParam<PassageCase>
{};

TEST_P(SpokenPassageTest, APassageIsFoundOnlyInTheSpokenTextOfOneParagraph)
{
    const PassageCase &c = GetParam();
    EXPECT_EQ(findSpokenPassage(c.raw, c.passage), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpokenPassageTest,
    ::testing::Values(
        PassageCase{"Plain", u"Hello world."_s, u"world"_s, TextSpan{6, 11}},
        PassageCase{"FirstParagraphFirstOccurrence", u"a b a\n\na b"_s, u"a"_s, TextSpan{0, 1}},
        PassageCase{"AfterACueLine", u"##>2\nGo on."_s, u"Go"_s, TextSpan{5, 7}},
        PassageCase{"OnlyInACueLineGoesToTheNextParagraph", u"##>\"Go\"\nStay.\n\nGo."_s, u"Go"_s,
                    TextSpan{15, 17}},
        PassageCase{"OnlyInACueLine", u"##>\"Go\"\nStay."_s, u"Go"_s, std::nullopt},
        PassageCase{"SpokenTextOnTheCueLine", u"##>2 Go on."_s, u"Go"_s, TextSpan{5, 7}},
        PassageCase{"ALineBreakInsideAParagraph", u"One\ntwo.\n\nThree."_s, u"One\ntwo"_s, TextSpan{0, 7}},
        PassageCase{"AcrossParagraphs", u"One.\n\nTwo."_s, u"One.\n\nTwo."_s, std::nullopt},
        PassageCase{"AcrossASpacedBlankLine", u"One.\n \t\nTwo."_s, u"One.\n \t\nTwo."_s, std::nullopt},
        PassageCase{"WithACueLine", u"One.\n\n##>2\nTwo."_s, u"##>2\nTwo."_s, std::nullopt},
        PassageCase{"Blank", u"One."_s, u" "_s, std::nullopt},
        PassageCase{"Absent", u"One."_s, u"Two"_s, std::nullopt},
        PassageCase{"LeadingWhiteSpaceOfTheText", u"\n\n  Hello.\n\n"_s, u"Hello"_s, TextSpan{4, 9}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SpokenPassageReplace, WritesOverThePlaceFoundAndLeavesTheRest)
{
    // The cue line quotes the same word earlier in the text and must stay as it is; only the
    // spoken "Go" at 15 is overwritten.
    EXPECT_EQ(replaceSpokenPassage(u"##>\"Go\"\nStay.\n\nGo."_s, u"Go"_s, u"Run"_s),
              u"##>\"Go\"\nStay.\n\nRun."_s);
    // A passage that is not found gives no text at all, not the unchanged script.
    EXPECT_EQ(replaceSpokenPassage(u"One."_s, u"Two"_s, u"Three"_s), std::nullopt);
}

QStringList cueLinesOf(const QString &raw)
{
    QStringList cues;
    for (const QString &line : raw.split(u'\n')) {
        if (line.startsWith(u"##>"))
            cues.append(line);
    }
    return cues;
}

/// Paragraphs of a few words, some opened by cue lines (some of which
/// quote words of the script), some holding line breaks, with blank lines
/// of spaces and tabs between them.
QString randomScript(QRandomGenerator &random)
{
    // "go now" is also quoted by one of the cues, so a stretch cut from a cue line can still occur
    // in spoken text.
    static const QStringList words{u"go"_s, u"now"_s, u"the"_s, u"wall"_s, u"harbour"_s, u"go now"_s};
    static const QStringList cues{u"##>2"_s, u"##>?"_s, u"##>\"go now\""_s, u"##>@1:30"_s};
    static const QStringList breaks{u"\n\n"_s, u"\n \t\n"_s, u"\n\n\n"_s};
    QString raw;
    const int paragraphs = 1 + random.bounded(4);
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            raw += breaks[random.bounded(breaks.size())];
        if (random.bounded(3) == 0)
            raw += cues[random.bounded(cues.size())] + u'\n';
        const int count = 1 + random.bounded(6);
        for (int w = 0; w < count; ++w) {
            // A word always follows the separator, so a line break here never makes a blank line
            // and the paragraph stays whole.
            if (w > 0)
                raw += random.bounded(5) == 0 ? u"\n"_s : u" "_s;
            raw += words[random.bounded(words.size())];
        }
    }
    return raw;
}

TEST(SpokenPassageProperty, AWriteKeepsEveryCueLineAndWritingBackRestoresTheText)
{
    // The fixed seed gives the same scripts and stretches on every run, so a failure can be
    // repeated.
    QRandomGenerator random(20261231);
    int written = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString raw = randomScript(random);
        // Any stretch of the raw text: inside spoken text, across paragraphs or cue lines.
        const qsizetype start = random.bounded(int(raw.size()));
        // The script holds at least one word, so both bounds are positive. The length runs from 1
        // to 20 and stops at the end of the text: with 5 characters left it is 1 to 5.
        const qsizetype length = 1 + random.bounded(int(std::min<qsizetype>(raw.size() - start, 20)));
        const QString passage = raw.mid(start, length);
        // No generated word or cue contains "ZQX", so writing back can only find the place just
        // written.
        const QString replacement = u"ZQX words"_s;
        const std::optional<QString> result = replaceSpokenPassage(raw, passage, replacement);

        // The expected answer is worked out separately: the passage must not be blank, must hold
        // no cue mark, and must lie whole within one parsed paragraph's text.
        bool inOneSpokenText = !passage.trimmed().isEmpty() && !passage.contains(u"##>");
        if (inOneSpokenText) {
            inOneSpokenText = false;
            for (const ScriptParagraph &paragraph : ScriptParagraph::parseAll(raw))
                inOneSpokenText = inOneSpokenText || paragraph.text.contains(passage);
        }
        ASSERT_EQ(result.has_value(), inOneSpokenText) << raw.toStdString() << " / " << passage.toStdString();
        if (!result)
            continue;
        ++written;
        ASSERT_EQ(cueLinesOf(*result), cueLinesOf(raw))
            << raw.toStdString() << " / " << passage.toStdString();
        ASSERT_EQ(replaceSpokenPassage(*result, replacement, passage), raw)
            << raw.toStdString() << " / " << passage.toStdString();
    }
    // Rounds without a result skip the checks above, so this keeps the test from passing on too
    // few real writes out of its 3000.
    EXPECT_GT(written, 300) << "the generator reaches spoken text often enough";
}

} // namespace
} // namespace kestrovale
