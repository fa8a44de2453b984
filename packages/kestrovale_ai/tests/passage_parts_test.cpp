/*
 * Checks how a text is split in two steps: first into paragraphs and the blank or cue lines
 * between them, then a long paragraph into pieces of at most 800 estimated tokens, unless a single
 * word is longer. Neither step may lose a character, so the two joined helpers rebuild the text
 * and the tests compare it with the input.
 */
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/passage_parts.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct PartsCase {
    const char *name;
    QString text;
    // The flag in each part is true for a paragraph and false for a line that separates
    // paragraphs.
    QList<PassageParts> expected;
};

// Parts don't hold the line feed between them, so it is put back here: "One" and an empty part
// give "One" with a line feed at its end.
QString joined(const QList<PassageParts> &parts)
{
    QStringList texts;
    for (const PassageParts &part : parts)
        texts.append(part.text);
    return texts.join(u'\n');
}

// Nothing is added here: white space at a cut is kept in the gap of the piece after it.
QString joined(const QList<PassageParts::Piece> &pieces)
{
    QString text;
    for (const PassageParts::Piece &piece : pieces)
        text += piece.gap + piece.text;
    return text;
}

// An emoji is in no writing system: one token each, with nothing between.
QString tokens(qsizetype count)
{
    return u"\U0001F600"_s.repeated(count);
}

} // namespace

TEST(PassageParts, AParagraphIsTheLinesBetweenBlankAndCueLines)
{
    const PartsCase cases[] = {
        {"empty", QString(), {{QString(), false}}},
        {"one line", u"Hello."_s, {{u"Hello."_s, true}}},
        {"two lines, a blank line, a cue line and one more",
         u"One\ntwo\n\n##>2\nThree"_s,
         {{u"One\ntwo"_s, true}, {QString(), false}, {u"##>2"_s, false}, {u"Three"_s, true}}},
        {"a line feed at the end", u"One\n"_s, {{u"One"_s, true}, {QString(), false}}},
        {"a line of spaces separates",
         u"One\n  \t\nTwo"_s,
         {{u"One"_s, true}, {u"  \t"_s, false}, {u"Two"_s, true}}},
        {"a cue line after spaces",
         u"  ##>\"Look up\"\nТекст"_s,
         {{u"  ##>\"Look up\""_s, false}, {u"Текст"_s, true}}},
        {"a cue mark inside a line is text", u"See ##> here"_s, {{u"See ##> here"_s, true}}},
    };
    for (const PartsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PassageParts> parts = PassageParts::of(c.text);
        EXPECT_EQ(parts, c.expected);
        EXPECT_EQ(joined(parts), c.text);
    }
}

TEST(PassageParts, LeadIsTheWhiteSpaceAtTheStart)
{
    // The ideographic space U+3000 counts as white space too, and a line of spaces alone is all
    // lead.
    EXPECT_EQ((PassageParts{u" \t\u3000Text "_s, true}).lead(), u" \t\u3000"_s);
    EXPECT_EQ((PassageParts{u"Text"_s, true}).lead(), QString());
    EXPECT_EQ((PassageParts{u"   "_s, false}).lead(), u"   "_s);
}

TEST(PassageParts, ALongParagraphIsCutAtSentenceEnds)
{
    // 399 + 1 and 400 + 1 tokens: together over 800.
    const QString first = tokens(399) + u'.';
    const QString second = tokens(400) + u'!';
    const QList<PassageParts::Piece> two = PassageParts::pieces(first + u"  "_s + second);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], (PassageParts::Piece{QString(), first}));
    EXPECT_EQ(two[1], (PassageParts::Piece{u"  "_s, second}));

    // Short sentences join up to 800 tokens a piece; ideographic stops end
    // sentences too.
    QStringList sentences;
    // Each sentence is about 300 tokens: two make 600 and a third would pass 800, so six give
    // three pieces.
    for (int i = 0; i < 6; ++i)
        sentences.append(tokens(299) + u"\u3002"_s);
    const QString paragraph = sentences.join(u' ');
    const QList<PassageParts::Piece> joinedUp = PassageParts::pieces(paragraph);
    ASSERT_EQ(joinedUp.size(), 3);
    EXPECT_EQ(joinedUp[0].text, sentences[0] + u' ' + sentences[1]);
    EXPECT_EQ(joined(joinedUp), paragraph);

    const QString shortOne = u"Short. Paragraph."_s;
    EXPECT_EQ(PassageParts::pieces(shortOne), (QList<PassageParts::Piece>{{QString(), shortOne}}));
}

TEST(PassageParts, ASentenceOverTheBudgetIsCutBetweenWords)
{
    // One word of 2000 tokens stays one piece.
    const QString word = tokens(2000);
    // No cut is made inside a word, even when it is far over the budget.
    EXPECT_EQ(PassageParts::pieces(word), (QList<PassageParts::Piece>{{QString(), word}}));

    // Words of 100 tokens and a space: seven fit a group (7 × 101 = 707).
    QStringList words;
    for (int i = 0; i < 20; ++i)
        words.append(tokens(100));
    const QString sentence = words.join(u' ');
    const QList<PassageParts::Piece> pieces = PassageParts::pieces(sentence);
    // Groups of seven, seven and six words, as an eighth word would take a group over 800.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].text, words.mid(0, 7).join(u' '));
    EXPECT_EQ(pieces[1].gap, u" "_s);
    EXPECT_EQ(joined(pieces), sentence);
    for (const PassageParts::Piece &piece : pieces)
        EXPECT_LE(LanguageGuard::estimatedTokens(piece.text), 800);
}
