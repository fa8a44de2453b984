/*
 * Checks the geometry PrompterLayoutModel computes for a script: font size, line breaks, paragraph
 * tops, cue pills, and the mapping between words and positions. Style, script and geometry go in
 * first, and laying out then fills in the paragraphs in order; what depends on that stays empty
 * until it is done. Fixture runs this sequence with a monospaced face, so that line breaks can be
 * worked out by counting characters. Expected heights are built from the base size of 34, a line
 * of 34 x 1.32 = 44.88 and the 28 that follows each paragraph.
 */
#include "kestrovale/prompter/prompter_layout_model.h"
#include "text_fixture.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Under 700, so the base size is 34 however wide the column is, and the reading line at 0.4 lies
// at 200.
constexpr double viewHeight = 500;

// A model whose column holds exactly `columns` characters of the monospaced
// face at the 34 base size.
struct Fixture {
    PrompterLayoutModel model;
    double advance = 0;

    explicit Fixture(const QList<TestParagraph> &paragraphs, int columns = 12,
                     ReadingMode mode = ReadingMode::plain)
    {
        PrompterTextStyle style;
        style.font = monospacedFont();
        style.readingMode = mode;
        model.setStyle(style);
        model.setScript(scriptOf(paragraphs));
        QFont measured = style.font;
        // Points at 96 dots per inch: 34 x 0.75 = 25.5 points are 34 pixels.
        measured.setPointSizeF(34 * 0.75);
        measured.setWeight(QFont::DemiBold);
        advance = QFontMetricsF(measured).horizontalAdvance(u'a');
        // The 72 is width the column does not get. The half advance keeps rounding from pushing
        // out the last character, yet is too small for one more and too small to make up for the
        // 14 that optional paragraphs lose.
        model.setGeometry(PrompterLayoutGeometry{QSizeF(72 + advance * columns + advance / 2, viewHeight)});
        model.layOut();
    }
};

TEST(PrompterLayoutFixture, TheMonospacedFaceIsInstalled)
{
    ASSERT_TRUE(monospacedFontInstalled()) << "fonts-dejavu-core is missing";
}

TEST(PrompterLayout, BaseSizeFollowsTheShortestSide)
{
    // The shorter side decides: 700 gives 46 and 699.5 gives 34. The font scale is applied
    // afterwards and leaves the base alone, as in 46 x 1.8 = 82.8.
    PrompterLayoutModel model;
    // clang-format off
    const struct { QSizeF size; double scale; double base; double font; } cases[] = {
        {{1280, 720}, 1.0, 46, 46}, {{1280, 600}, 1.0, 34, 34}, {{700, 700}, 1.0, 46, 46},
        {{699.5, 1200}, 1.0, 34, 34}, {{1280, 720}, 1.8, 46, 82.8}, {{1280, 720}, 0.6, 46, 27.6},
    };
    // clang-format on
    for (const auto &c : cases) {
        PrompterTextStyle style;
        style.fontScale = c.scale;
        model.setStyle(style);
        model.setGeometry(PrompterLayoutGeometry{c.size});
        EXPECT_EQ(model.baseFontSize(), c.base) << c.size.width() << "x" << c.size.height();
        EXPECT_DOUBLE_EQ(model.fontSize(), c.font);
    }
}

TEST(PrompterLayout, TheFirstLineStartsOnTheReadingLine)
{
    Fixture fixture({{u"aaa bbb"_s}, {u"ccc"_s}});
    EXPECT_DOUBLE_EQ(*fixture.model.textTop(0), 200); // 0.4 of 500
    EXPECT_DOUBLE_EQ(fixture.model.lineHeight(), 34 * 1.32);
    EXPECT_DOUBLE_EQ(*fixture.model.textTop(1), 200 + 34 * 1.32 + 28);
    EXPECT_DOUBLE_EQ(*fixture.model.endMarkTop(), 200 + 2 * 34 * 1.32 + 28);
    // The 200 above the text and the 300 below add up to the view height, so that the last text
    // can still scroll up to the reading line. Taking 500 off the content height leaves 2 x 72.88
    // = 145.76 to scroll.
    EXPECT_DOUBLE_EQ(*fixture.model.contentHeight(), 200 + 2 * (34 * 1.32 + 28) + 300);
    EXPECT_DOUBLE_EQ(*fixture.model.maxScrollOffset(viewHeight), 2 * (34 * 1.32 + 28));

    PrompterLayoutGeometry moved = fixture.model.geometry();
    moved.readingLine = 0.1;
    // The generation changes only when the layout is dropped, so an equal number shows that the
    // lines were kept.
    const quint64 generation = fixture.model.layoutGeneration();
    fixture.model.setGeometry(moved);
    EXPECT_EQ(fixture.model.layoutGeneration(), generation) << "a new reading line only moves the text";
    EXPECT_DOUBLE_EQ(*fixture.model.textTop(0), 50);
}

struct LineCase {
    const char *name;
    QList<TestParagraph> paragraphs;
    // One entry a word: the line the word starts on, counting only lines on which some word
    // starts.
    QList<int> lines;
    // Tops of those lines as fractions of the text's height, closed by a 1. A word of 29 letters
    // fills 12, 12 and 5 places over three lines; the next word starts on the third, which is
    // numbered 1 and has its top at 2/3. The middle line gets no entry.
    QList<double> tops;
};

class WordLines : public ::testing::TestWithParam<LineCase>
{};

// Twelve characters fit a line. "aaa bbb ccc" takes 11 and "ddd" wraps; a note is counted with its
// brackets, so "aaaaa [bbbb]" takes exactly 12 and "c" goes to the next line.
TEST_P(WordLines, LinesAndTopsComeFromTheLaidOutText)
{
    const LineCase &c = GetParam();
    Fixture fixture(c.paragraphs);
    const int last = fixture.model.paragraphCount() - 1;
    const auto lines = fixture.model.linesOf(last);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, c.lines);
    const QList<double> &tops = fixture.model.paragraph(last).lineTops;
    ASSERT_EQ(tops.size(), c.tops.size());
    for (qsizetype i = 0; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i], c.tops[i], 1e-9) << i;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WordLines, ::testing::Values(
    LineCase{"wrapsAtWordBoundaries", {{u"aaa bbb ccc ddd eee"_s}}, {0, 0, 0, 1, 1}, {0, 0.5, 1}},
    LineCase{"aLineBreakBreaksTheLine", {{u"One.\nTwo"_s}}, {0, 1}, {0, 0.5, 1}},
    LineCase{"aLongWordBreaksAnywhere", {{u"aaaaaaaaaaaaaaaaaaaa x"_s}}, {0, 1}, {0, 0.5, 1}},
    LineCase{"aWordOverThreeLinesLeavesAGap", {{u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaa x"_s}}, {0, 1}, {0, 2.0 / 3, 1}},
    LineCase{"optionalParagraphsWrapFourteenNarrower", {{u"aaaaa bbbbbb"_s, {}, false, {}, {}, true}}, {0, 1}, {0, 0.5, 1}},
    LineCase{"theSameTextFitsWhenNotOptional", {{u"aaaaa bbbbbb"_s}}, {0, 0}, {0, 1}},
    LineCase{"noteBracketsTakeRoom", {{u"aaaaa bbbb c"_s, {{TextBits::note, 6, 10}}}}, {0, 0, 1}, {0, 0.5, 1}}
), [](const auto &row) { return std::string(row.param.name); });
// clang-format on

TEST(PrompterLayout, FractionsAndWordsAreInverseAlongLines)
{
    // Each line covers an equal share of the height, divided evenly among its words. Word 1.5 is
    // halfway through the three words of the first line, so 0.5 x 0.5 = 0.25; word 4 is halfway
    // through the second, so 0.5 + 0.25 = 0.75.
    Fixture fixture({{u"aaa bbb ccc ddd eee"_s}}); // [aaa bbb ccc] [ddd eee]
    // clang-format off
    const std::pair<double, double> cases[] = {
        {0, 0}, {1.5, 0.25}, {3, 0.5}, {4, 0.75}, {4.5, 0.875}, {5, 1}, {7, 1},
    };
    // clang-format on
    for (const auto &[word, fraction] : cases) {
        EXPECT_NEAR(fixture.model.fractionAt(0, word), fraction, 1e-9) << word;
        // Positions from 5 on all give the fraction 1, so there is no way back to a 7; the end is
        // checked separately below.
        if (word < 5) {
            EXPECT_NEAR(fixture.model.wordAt(0, fraction), word, 1e-9) << fraction;
        }
    }
    EXPECT_NEAR(fixture.model.wordAt(0, 1.0), 5, 1e-9);
    EXPECT_NEAR(fixture.model.wordAt(0, -2), 0, 1e-9);
    // Gives the first and the last word, both included, of the line that holds the given word.
    EXPECT_EQ(PrompterLayoutModel::lineWords({0, 0, 0, 1, 1}, 4), std::make_pair(3, 4));
    EXPECT_EQ(PrompterLayoutModel::lineWords({0, 0, 0, 1, 1}, 1), std::make_pair(0, 2));
}

TEST(PrompterLayout, WithoutLineDataPositionsAreEvenOverTheWords)
{
    // No geometry is set and nothing is laid out. The four words then share the height evenly:
    // word 1 is at 1/4, and half the height is word 2.
    PrompterLayoutModel model;
    model.setScript(scriptOf({{u"aaa bbb ccc ddd"_s}}));
    EXPECT_FALSE(model.linesOf(0));
    EXPECT_DOUBLE_EQ(model.fractionAt(0, 1), 0.25);
    EXPECT_DOUBLE_EQ(model.wordAt(0, 0.5), 2);
    EXPECT_EQ(model.fractionAt(5, 1), 0) << "a paragraph that does not exist has no words";
}

TEST(PrompterLayout, SectionsLeaveOneAndAHalfLines)
{
    Fixture fixture({{u"aaa"_s}, {u"bbb"_s, {}, true}, {u"ccc"_s}});
    // The gap is added to the usual 28, which is why that is taken off here: 67.32 - 28 = 39.32,
    // and the space between the paragraphs comes to 67.32, one and a half lines.
    const double gap = 34 * 1.5 * 1.32 - 28;
    EXPECT_DOUBLE_EQ(fixture.model.sectionGap(), gap);
    const double line = 34 * 1.32;
    EXPECT_DOUBLE_EQ(*fixture.model.textTop(1), 200 + line + 28 + gap);
    EXPECT_DOUBLE_EQ(*fixture.model.textTop(2), 200 + 2 * (line + 28) + gap);

    Fixture first({{u"aaa"_s, {}, true}});
    EXPECT_DOUBLE_EQ(*first.model.textTop(0), 200) << "the first paragraph never opens with a gap";
}

TEST(PrompterLayout, PillsStandAboveTheWords)
{
    // The 2 is the reader and "Slow" the cue. The reader's pill comes first, and 40 columns leave
    // room for both in one row.
    Fixture fixture({{u"aaa"_s}, {u"bbb"_s, {}, false, u"Slow"_s, 2}}, 40);
    const ParagraphLayout &paragraph = fixture.model.paragraph(1);
    ASSERT_EQ(paragraph.pills.size(), 2);
    // The pills' own type size, 14.28, from which their spacing and marks are scaled.
    const double s = 34 * 0.42;
    EXPECT_EQ(paragraph.pills[0].mark, CuePillLayout::Mark::readerDot);
    EXPECT_EQ(paragraph.pills[0].color, 0xFF0A84FF);
    EXPECT_EQ(paragraph.pills[1].mark, CuePillLayout::Mark::sparkle);
    EXPECT_EQ(paragraph.pills[1].color, cuePillColor);
    EXPECT_EQ(paragraph.pills[1].label, u"Slow"_s);
    EXPECT_NEAR(paragraph.pills[1].rect.left(), paragraph.pills[0].rect.right() + s * 0.35, 1e-9)
        << "both fit side by side";
    EXPECT_NEAR(paragraph.pills[1].markRect.width(), s * 0.9, 1e-9);
    EXPECT_NEAR(paragraph.pills[0].markRect.width(), s * 0.5, 1e-9);
    EXPECT_NEAR(paragraph.pillsHeight, paragraph.pills[0].rect.height() + s * 0.5, 1e-9);
    // The block starts with the pills; the words begin below them, so anything placed by the words
    // has to use textTop.
    EXPECT_DOUBLE_EQ(paragraph.textTop(), paragraph.blockTop + paragraph.pillsHeight);
    EXPECT_TRUE(fixture.model.paragraph(0).pills.isEmpty());

    // With ten columns the cue does not fit beside the reader's pill. It takes a row of its own,
    // stays within the column and wraps to two lines at most.
    Fixture narrow({{u"bbb"_s, {}, false, u"A long cue for the narrow column"_s, 1}}, 10);
    const ParagraphLayout &stacked = narrow.model.paragraph(0);
    ASSERT_EQ(stacked.pills.size(), 2);
    EXPECT_GT(stacked.pills[1].rect.top(), stacked.pills[0].rect.bottom()) << "the cue goes below the reader";
    EXPECT_LE(stacked.pills[1].rect.width(), narrow.model.availableWidth() + 1e-9);
    EXPECT_LE(stacked.pills[1].labelLayout->lineCount(), 2);
}

// Readers count from 1 and the colours repeat every four: 5 has the colour of 1. Going down, 0 has
// that of 4 and -1 that of 3, so the remainder must be brought back above zero, because % in C++
// keeps the sign.
TEST(PrompterLayout, ReaderPillsCountRoundFourColoursAndFallBackToTheLabel)
{
    // clang-format off
    const std::pair<qint64, QRgb> colours[] = {
        {1, 0xFFFF375F}, {2, 0xFF0A84FF}, {3, 0xFF30D158}, {4, 0xFFBF5AF2}, {5, 0xFFFF375F}, {0, 0xFFBF5AF2},
        {-1, 0xFF30D158},
    };
    // clang-format on
    for (const auto &[reader, colour] : colours)
        EXPECT_EQ(readerPillColor(reader), colour) << reader;

    PrompterLayoutModel model;
    // The list is looked up from 1, and the function supplies a label wherever the list has no
    // usable name, including for reader 0.
    model.setReaderNames({QStringList{u"Ana"_s, u"  "_s},
                          [](qint64 n) -> QString { return u"Reader "_s + QString::number(n); }});
    EXPECT_EQ(model.readerLabel(1), u"Ana"_s);
    EXPECT_EQ(model.readerLabel(2), u"Reader 2"_s) << "a blank name";
    EXPECT_EQ(model.readerLabel(3), u"Reader 3"_s) << "past the names";
    EXPECT_EQ(model.readerLabel(0), u"Reader 0"_s);
}

TEST(PrompterLayout, ChangesThatMoveWordsDropTheLayout)
{
    Fixture fixture({{u"aaa bbb"_s}});
    // clang-format off
    const struct { const char *name; std::function<void(PrompterLayoutModel &)> change; bool drops; } cases[] = {
        {"readingMode", [](PrompterLayoutModel &m) { auto s = m.style(); s.readingMode = ReadingMode::bionic; m.setStyle(s); }, true},
        {"fontScale", [](PrompterLayoutModel &m) { auto s = m.style(); s.fontScale = 1.2; m.setStyle(s); }, true},
        {"textScaling", [](PrompterLayoutModel &m) { auto s = m.style(); s.textScaling = 1.3; m.setStyle(s); }, true},
        {"width", [](PrompterLayoutModel &m) { auto g = m.geometry(); g.viewSize.rwidth() += 10; m.setGeometry(g); }, true},
        {"sameStyle", [](PrompterLayoutModel &m) { m.setStyle(m.style()); }, false},
        {"taller", [](PrompterLayoutModel &m) { auto g = m.geometry(); g.viewSize.rheight() += 100; m.setGeometry(g); }, false},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Laid out anew for each case, since the one before may have dropped the layout and the
        // check for kept layouts would then fail. The changes themselves pile up from case to
        // case.
        fixture.model.layOut();
        const quint64 generation = fixture.model.layoutGeneration();
        c.change(fixture.model);
        EXPECT_EQ(fixture.model.layoutGeneration() != generation, c.drops) << c.name;
        EXPECT_EQ(fixture.model.isFullyLaidOut(), !c.drops) << c.name;
    }
}

TEST(PrompterLayout, ParagraphsAreLaidOutInOrderAndFoundByBinarySearch)
{
    QList<TestParagraph> paragraphs;
    for (int i = 0; i < 20; ++i)
        paragraphs.append({u"aaa bbb"_s});
    PrompterLayoutModel model;
    PrompterTextStyle style;
    style.font = monospacedFont();
    model.setStyle(style);
    model.setScript(scriptOf(paragraphs));
    model.setGeometry(PrompterLayoutGeometry{QSizeF(800, viewHeight)});
    // The index is included, so five paragraphs are ready.
    model.layOutThrough(4);
    EXPECT_EQ(model.laidOutCount(), 5);
    EXPECT_TRUE(model.isLaidOut(4));
    EXPECT_FALSE(model.isLaidOut(5));
    EXPECT_FALSE(model.textTop(5));
    EXPECT_FALSE(model.maxScrollOffset(viewHeight)) << "unknown until the whole text is laid out";
    // Returns whether paragraphs are still left: 5 + 10 = 15 of 20 gives true, and the next call
    // finds only five and gives false.
    EXPECT_TRUE(model.layOutMore(10));
    EXPECT_EQ(model.laidOutCount(), 15);
    EXPECT_FALSE(model.layOutMore(10));
    ASSERT_TRUE(model.isFullyLaidOut());

    // Paragraph n reaches from 200 + n x 72.88 to the start of the next, the space after it
    // included. The result runs from the first visible paragraph to one past the last, so 0 to 201
    // gives (0, 1), while equal numbers, as in (0, 0) above the text and (20, 20) below it, mean
    // that none is visible.
    const double block = 34 * 1.32 + 28;
    // clang-format off
    const struct { double top; double bottom; int first; int last; } cases[] = {
        {0, 200, 0, 0}, {0, 201, 0, 1}, {200 + block - 1, 200 + block + 1, 0, 2},
        {200 + 3 * block + 0.01, 200 + 5 * block - 0.01, 3, 5}, {200 + 19.5 * block, 9999, 19, 20},
        {200 + 20 * block + 0.01, 9999, 20, 20},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(model.visibleParagraphs(c.top, c.bottom), std::make_pair(c.first, c.last)) << c.top;
}

TEST(PrompterLayout, TokensFindTheirParagraphAndFirstWord)
{
    PrompterLayoutModel model;
    // The dash and the ellipsis are words but have no token of their own. The tokens are one 0,
    // two 1, three 2 and four 3, whereas "two" is word 2 of its paragraph.
    model.setScript(scriptOf({{u"one \u2014 two"_s}, {u"\u2026"_s}, {u"three four"_s}}));
    EXPECT_EQ(model.paragraphOfToken(0), 0);
    EXPECT_EQ(model.paragraphOfToken(2), 2);
    // A token past the end is held to the last paragraph.
    EXPECT_EQ(model.paragraphOfToken(99), 2);
    EXPECT_EQ(model.wordOfToken(0, 0), 0) << "the first word of the token, not the dash that borrows it";
    EXPECT_EQ(model.wordOfToken(0, 1), 2);
    EXPECT_EQ(model.wordOfToken(1, 1), 0) << "a punctuation paragraph borrows the last token";
    // Token 1 belongs to an earlier paragraph, so there is no word to give; a paragraph that does
    // not exist has none either.
    EXPECT_FALSE(model.wordOfToken(2, 1));
    EXPECT_FALSE(model.wordOfToken(7, 0));
}

TEST(PrompterLayout, OnlyWeightsAndItalicsAreFormats)
{
    // The bold run covers characters 8 up to but not including 12, just the word "bold".
    Fixture bionic({{u"seventh bold"_s, {{TextBits::bold, 8, 12}}}, {u"perhaps"_s}}, 40, ReadingMode::bionic);
    const QList<QTextLayout::FormatRange> words = bionic.model.paragraph(1).text->formats();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0].start, 0);
    EXPECT_EQ(words[0].length, 3) << "three of seven letters are heavy";
    EXPECT_EQ(words[0].format.fontWeight(), 800);
    EXPECT_EQ(words[1].format.fontWeight(), 400);
    for (const auto &range : words)
        EXPECT_FALSE(range.format.hasProperty(QTextFormat::ForegroundBrush));

    const QList<QTextLayout::FormatRange> styled = bionic.model.paragraph(0).text->formats();
    // "seventh" is cut, "bold" is bold and is not.
    ASSERT_EQ(styled.size(), 3);
    EXPECT_EQ(styled[2].start, 8);
    EXPECT_EQ(styled[2].length, 4);
    EXPECT_EQ(styled[2].format.fontWeight(), 900);

    Fixture notes({{u"see page"_s, {{TextBits::note, 0, 8}}}}, 40);
    const ParagraphLayout &paragraph = notes.model.paragraph(0);
    EXPECT_EQ(paragraph.text->text(), u"[see page]"_s);
    // Starts are counted in the text with its brackets. The opening one belongs to the first word,
    // so "see" starts at 0 and "page" at 5, not at 4 as in the script.
    EXPECT_EQ(paragraph.wordStarts, (QList<int>{0, 5}));
    for (const auto &range : paragraph.text->formats()) {
        EXPECT_EQ(range.format.fontWeight(), 500);
        EXPECT_TRUE(range.format.fontItalic());
    }
}

} // namespace
