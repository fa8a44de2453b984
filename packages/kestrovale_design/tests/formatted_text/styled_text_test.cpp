// The styled text of the field, and what it looks like in a real document.
#include "formatted_text/bracket_width_cache.h"

#include "case_name.h"
#include "keyboard.h"

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Pieces = QList<QTextLayout::FormatRange>;

const QColor kNoteColor(0xFF, 0x37, 0x5F);
const QColor kInk(0x20, 0x20, 0x20);

QTextCharFormat baseStyle()
{
    QTextCharFormat style;
    style.setFontFamilies({u"DejaVu Sans"_s});
    style.setFontPointSize(14);
    style.setForeground(kInk);
    return style;
}

std::vector<std::pair<int, int>> spansOf(const Pieces &pieces)
{
    std::vector<std::pair<int, int>> spans;
    for (const auto &piece : pieces)
        spans.emplace_back(piece.start, piece.start + piece.length);
    return spans;
}

TEST(NotesTest, TouchingNoteRunsAreOneNote)
{
    const FormattedTextController controller(
        true, {.text = u"abcdefghij"_s, .runs = {run(0, 2, 4), run(2, 4, 5), run(4, 5, 1), run(6, 8, 6)}});
    EXPECT_EQ(controller.notes(), (QList<TextSpan>{{0, 4}, {6, 8}}));
}

TEST(NotesTest, NoteStyleIsItalicInTheNoteColour)
{
    FormattedTextController controller(true);
    const QTextCharFormat own = controller.noteStyle(baseStyle());
    EXPECT_TRUE(own.fontItalic());
    EXPECT_EQ(own.foreground().color(), kInk) << "no note colour: the style's own";
    controller.setNoteColor(kNoteColor);
    const QTextCharFormat note = controller.noteStyle(baseStyle());
    EXPECT_TRUE(note.fontItalic());
    EXPECT_EQ(note.foreground().color(), kNoteColor);
    EXPECT_EQ(note.fontPointSize(), 14);
}

TEST(PlainStyledTextTest, TheComposingRangeUnderlined)
{
    for (const bool formatting : {false, true}) {
        FormattedTextController controller(formatting);
        controller.setValue(
            {.text = u"abcdef"_s, .selection = TextSelection::collapsed(4), .composing = {2, 4}});
        const Pieces pieces = controller.buildTextSpan(1.0, baseStyle(), true);
        ASSERT_EQ(spansOf(pieces), (std::vector<std::pair<int, int>>{{0, 2}, {2, 4}, {4, 6}})) << formatting;
        EXPECT_FALSE(pieces[0].format.fontUnderline());
        EXPECT_TRUE(pieces[1].format.fontUnderline());
        EXPECT_EQ(pieces[1].format.foreground().color(), kInk);
        EXPECT_EQ(spansOf(controller.buildTextSpan(1.0, baseStyle(), false)),
                  (std::vector<std::pair<int, int>>{{0, 6}}));
    }
}

struct StyledCase {
    const char *name;
    int start;
    int end;
    bool bold;
    bool italic;
    bool noteColored;
    bool spaced;
    bool underlined;
};

// "ab note cd\nnote2": "ab" bold, " note " … (3, 7) a bold note, "cd" italic,
// (11, 16) a note at a line start; composing over (1, 4).
class StyledTextTest : public testing::Test
{
protected:
    static FormattedTextController &controller()
    {
        static FormattedTextController *instance = [] {
            auto *c = new FormattedTextController(true,
                                                  {.text = u"ab note cd\nnote2"_s,
                                                   .runs = {run(0, 2, 1), run(3, 7, 5), run(8, 10, 2),
                                                            run(11, 16, 4)}});
            c->setNoteColor(kNoteColor);
            c->setValue({.text = c->text(), .selection = TextSelection::collapsed(4), .composing = {1, 4}});
            return c;
        }();
        return *instance;
    }
};

class StyledPieceTest : public StyledTextTest, public testing::WithParamInterface<StyledCase>
{};

TEST_P(StyledPieceTest, EachPieceHasItsStyle)
{
    const StyledCase &c = GetParam();
    const Pieces pieces = controller().buildTextSpan(1.0, baseStyle(), true);
    const auto found = std::find_if(pieces.cbegin(), pieces.cend(),
                                    [&c](const auto &p) { return p.start == c.start; });
    ASSERT_NE(found, pieces.cend());
    ASSERT_EQ(found->start + found->length, c.end);
    const QTextCharFormat &format = found->format;
    EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
    EXPECT_EQ(format.fontItalic(), c.italic);
    EXPECT_EQ(format.foreground().color(), c.noteColored ? kNoteColor : kInk);
    const qreal bracket = FormattedTextController::bracketWidth(controller().noteStyle(baseStyle()));
    EXPECT_EQ(format.fontLetterSpacing(), c.spaced ? bracket : 0.0);
    EXPECT_EQ(format.fontUnderline(), c.underlined);
    EXPECT_EQ(format.fontPointSize(), 14) << "the given style underneath";
}

INSTANTIATE_TEST_SUITE_P(
    Table, StyledPieceTest,
    testing::Values(StyledCase{"bold, composing", 1, 2, true, false, false, false, true},
                    StyledCase{"bold", 0, 1, true, false, false, false, false},
                    StyledCase{"room before a note", 2, 3, false, false, false, true, true},
                    StyledCase{"a bold note shows no bold", 3, 4, false, true, true, false, true},
                    StyledCase{"note", 4, 6, false, true, true, false, false},
                    StyledCase{"room at a note's end", 6, 7, false, true, true, true, false},
                    StyledCase{"plain", 7, 8, false, false, false, false, false},
                    StyledCase{"italic", 8, 10, false, true, false, false, false},
                    StyledCase{"no room before a line's first note", 10, 11, false, false, false, false,
                               false},
                    StyledCase{"a note at a line start", 11, 15, false, true, true, false, false},
                    StyledCase{"its last character", 15, 16, false, true, true, true, false}),
    CaseName());

TEST_F(StyledTextTest, PiecesCoverTheTextInOrder)
{
    const Pieces pieces = controller().buildTextSpan(1.0, baseStyle(), true);
    int next = 0;
    for (const auto &piece : pieces) {
        EXPECT_EQ(piece.start, next);
        EXPECT_GT(piece.length, 0);
        next = piece.start + piece.length;
    }
    EXPECT_EQ(next, controller().text().size());
    EXPECT_EQ(pieces.size(), 11);
}

TEST_F(StyledTextTest, WithoutComposingNothingIsUnderlined)
{
    for (const auto &piece : controller().buildTextSpan(1.0, baseStyle(), false))
        EXPECT_FALSE(piece.format.fontUnderline()) << piece.start;
}

TEST_F(StyledTextTest, LetterSpacingOfTheStyleIsKept)
{
    QTextCharFormat style = baseStyle();
    style.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    style.setFontLetterSpacing(1.5);
    const qreal bracket = FormattedTextController::bracketWidth(controller().noteStyle(style));
    const Pieces pieces = controller().buildTextSpan(1.0, style, false);
    ASSERT_EQ(pieces[1].start, 2);
    EXPECT_DOUBLE_EQ(pieces[1].format.fontLetterSpacing(), 1.5 + bracket);
    EXPECT_DOUBLE_EQ(pieces[2].format.fontLetterSpacing(), 1.5);
}

// The field applies the pieces to its document; what the document then
// holds at every cut point is what the reader sees.
TEST_F(StyledTextTest, AppliedToADocumentTheFormatsChangeAtTheCutPoints)
{
    const QTextCharFormat style = baseStyle();
    const Pieces pieces = controller().buildTextSpan(1.0, style, true);
    QTextDocument document;
    document.setPlainText(controller().text());
    ASSERT_EQ(document.characterCount() - 1, controller().text().size()) << "one position per unit";
    QTextCursor cursor(&document);
    for (const auto &piece : pieces) {
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.start + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }

    const auto formatAt = [&document](int offset) {
        QTextCursor at(&document);
        at.setPosition(offset + 1); // the format of the character before the cursor
        return at.charFormat();
    };
    for (const auto &piece : pieces) {
        if (controller().text()[piece.start] == u'\n')
            continue; // a block separator carries the block's format
        for (const int offset : {piece.start, piece.start + piece.length - 1}) {
            const QTextCharFormat read = formatAt(offset);
            SCOPED_TRACE(offset);
            EXPECT_EQ(read.fontWeight(), piece.format.fontWeight());
            EXPECT_EQ(read.fontItalic(), piece.format.fontItalic());
            EXPECT_EQ(read.foreground().color(), piece.format.foreground().color());
            EXPECT_EQ(read.fontLetterSpacing(), piece.format.fontLetterSpacing());
            EXPECT_EQ(read.fontUnderline(), piece.format.fontUnderline());
        }
    }
    // Spot checks of what the reader sees.
    EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(1).fontUnderline());
    EXPECT_GT(formatAt(2).fontLetterSpacing(), 0) << "room for the note's opening bracket";
    EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold) << "a note is not shown bold";
    EXPECT_EQ(formatAt(5).foreground().color(), kNoteColor);
    EXPECT_FALSE(formatAt(7).fontItalic());
    EXPECT_TRUE(formatAt(9).fontItalic());
    EXPECT_EQ(document.toPlainText(), controller().text());
}

// --- bracket widths ------------------------------------------------------------------

TEST(BracketWidthTest, MeasuresTheBracketAtTheTextScale)
{
    const qreal one = FormattedTextController::bracketWidth(baseStyle(), 1.0);
    const qreal two = FormattedTextController::bracketWidth(baseStyle(), 2.0);
    EXPECT_GT(one, 0);
    EXPECT_NEAR(two, 2 * one, one * 0.25);
    QTextCharFormat pixels;
    QFont pixelFont(u"DejaVu Sans"_s);
    pixelFont.setPixelSize(20);
    pixels.setFont(pixelFont);
    const qreal pixelOne = FormattedTextController::bracketWidth(pixels, 1.0);
    EXPECT_GT(pixelOne, 0);
    EXPECT_DOUBLE_EQ(FormattedTextController::bracketWidth(pixels, 1.5), 1.5 * pixelOne);
}

TEST(BracketWidthTest, OneCacheForAllControllersEmptiedPastItsLimit)
{
    clearBracketWidthCache();
    const QTextCharFormat style = baseStyle();
    FormattedTextController::bracketWidth(style, 1.0);
    FormattedTextController::bracketWidth(style, 1.0);
    EXPECT_EQ(bracketWidthCacheSize(), 1) << "measured once per pair";
    QTextCharFormat spaced = style;
    spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    spaced.setFontLetterSpacing(3);
    EXPECT_GT(FormattedTextController::bracketWidth(spaced, 1.0),
              FormattedTextController::bracketWidth(style, 1.0));
    EXPECT_EQ(bracketWidthCacheSize(), 2) << "letter spacing is part of the style";

    clearBracketWidthCache();
    for (int i = 0; i <= kBracketWidthCacheLimit; ++i)
        FormattedTextController::bracketWidth(style, 1.0 + i / 100.0);
    EXPECT_EQ(bracketWidthCacheSize(), kBracketWidthCacheLimit + 1);
    FormattedTextController::bracketWidth(style, 1.0); // cached: nothing added
    EXPECT_EQ(bracketWidthCacheSize(), kBracketWidthCacheLimit + 1);
    FormattedTextController::bracketWidth(style, 3.0);
    EXPECT_EQ(bracketWidthCacheSize(), 1) << "emptied before the new width was added";
}

} // namespace
