/*
 * Checks the hash of a paragraph's text and the identifiers that paragraphs keep while a script is
 * edited. BlockIds::realign takes the new paragraphs, the old ones with their identifiers in the
 * same order, and a map of orphans from text hash to identifier; it returns one identifier per new
 * paragraph. The tests follow an identifier through moves, small edits, rewrites and restored
 * text. Throughout, no identifier may be given out twice.
 */
#include "kestrovale/domain/script_blocks.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Joins with a blank line, which is what separates paragraphs. A text must therefore be neither
// empty nor contain a blank line itself, or the paragraphs would no longer line up with their
// identifiers; a single line break is fine.
QList<ScriptParagraph> paragraphs(const QStringList &texts)
{
    return ScriptParagraph::parseAll(texts.join(QStringLiteral("\n\n")));
}

QStringList ids(int count)
{
    QStringList list;
    // Gives "old00", "old01" and so on: five characters, the same shape as a minted identifier.
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("old%1").arg(i, 2, 10, QLatin1Char('0')));
    return list;
}

// The shape alone proves nothing, because "old01" and "orph1" have it too. Only the check against
// oldIds tells a new identifier from a kept one.
bool isFresh(const QString &id, const QStringList &oldIds)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-z]{5}$"));
    return shape.match(id).hasMatch() && !oldIds.contains(id);
}

// The first paragraph has ten words, so replacing one leaves nine in common; the edit cases rely
// on that.
const QStringList kTen = {QStringLiteral("The quick brown fox jumps over the lazy dog today"),
                          QStringLiteral("Second paragraph here"), QStringLiteral("Third one")};

} // namespace

TEST(BlockHash, KnownValuesAndOneSpacing)
{
    // The literals pin the output itself. A changed algorithm would still pass the comparisons
    // below, but it would no longer find orphans stored under earlier hashes.
    EXPECT_EQ(blockHash(u""), QStringLiteral("cbf29ce484222325"));
    EXPECT_EQ(blockHash(u"abc"), QStringLiteral("e71fa2190541574b"));
    // Runs of white space, no-break spaces and line breaks included, count as one space, and none
    // at the ends. The next check shows that this one space still matters.
    EXPECT_EQ(blockHash(u"  two \u00A0\n\n\twords  "), blockHash(u"two words"));
    EXPECT_NE(blockHash(u"two words"), blockHash(u"twowords"));
    EXPECT_EQ(oneSpaced(u"\u3000a \t b\n"), QStringLiteral("a b"));
}

TEST(BlockIds, MintDrawsFreshIdentifiersOfTheAlphabet)
{
    // mint records each identifier in this set itself; nothing is inserted here. A size of 500
    // after 500 calls therefore proves that all are distinct.
    QSet<QString> taken;
    for (int i = 0; i < 500; ++i) {
        const QString id = BlockIds::mint(taken);
        EXPECT_TRUE(isFresh(id, {})) << id.toStdString();
    }
    EXPECT_EQ(taken.size(), 500);
}

TEST(BlockIds, RealignKeepsIdentifiersThroughEdits)
{
    const QStringList old = kTen;
    const QStringList oldIds = ids(3);
    // Identifiers follow the text, not the position: after a swap the expected order is 1, 0, 2.
    // Of two equal copies the first keeps the identifier and the second gets a fresh one. A
    // paragraph that shares no word with the old one counts as new.
    const struct {
        const char *name;
        QStringList texts;
        QList<int> kept; // index into oldIds, or -1 for a fresh identifier
    } cases[] = {
        {"unchanged", old, {0, 1, 2}},
        {"append", old + QStringList{QStringLiteral("New end")}, {0, 1, 2, -1}},
        {"insert in the middle", {old[0], QStringLiteral("Inserted"), old[1], old[2]}, {0, -1, 1, 2}},
        {"delete the middle", {old[0], old[2]}, {0, 2}},
        {"swap two", {old[1], old[0], old[2]}, {1, 0, 2}},
        {"spacing and line breaks",
         {QStringLiteral("The quick  brown\nfox jumps over the lazy dog today"), old[1], old[2]},
         {0, 1, 2}},
        {"one word of ten edited",
         {QStringLiteral("The quick brown cat jumps over the lazy dog today"), old[1], old[2]},
         {0, 1, 2}},
        {"paragraph rewritten", {QStringLiteral("Entirely different words now"), old[1], old[2]}, {-1, 1, 2}},
        {"duplicated paragraph", {old[0], old[0], old[1], old[2]}, {0, -1, 1, 2}},
    };
    for (const auto &c : cases) {
        const QStringList result = BlockIds::realign(paragraphs(c.texts), paragraphs(old), oldIds, {});
        // The loop below indexes kept by the position in result, so the sizes have to agree first.
        ASSERT_EQ(result.size(), c.kept.size()) << c.name;
        EXPECT_EQ(QSet<QString>(result.cbegin(), result.cend()).size(), result.size()) << c.name;
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (c.kept[i] < 0)
                EXPECT_TRUE(isFresh(result[i], oldIds)) << c.name << " #" << i;
            else
                EXPECT_EQ(result[i], oldIds[c.kept[i]]) << c.name << " #" << i;
        }
    }
}

TEST(BlockIds, RewrittenParagraphTakesBackAnOrphanOfItsText)
{
    const QString restored = QStringLiteral("Entirely different words now");
    // Orphans are keyed by the hash of their paragraph's text, so a restored paragraph finds its
    // identifier by content alone.
    const QHash<QString, QString> orphans{{blockHash(restored), QStringLiteral("orph1")}};
    // The restored text shares no word with the first old paragraph. It takes "orph1" instead of
    // "old00", and the other two are unaffected.
    const QStringList result = BlockIds::realign(paragraphs({restored, kTen[1], kTen[2]}), paragraphs(kTen),
                                                 ids(3), orphans);
    EXPECT_EQ(result,
              (QStringList{QStringLiteral("orph1"), QStringLiteral("old01"), QStringLiteral("old02")}));

    // From nothing: orphans where a paragraph's text matches, fresh ones elsewhere,
    // and an orphan is handed out once only.
    const QStringList fromNothing = BlockIds::realign(
        paragraphs({restored, QStringLiteral("Other"), restored}), {}, {}, orphans);
    EXPECT_EQ(fromNothing[0], QStringLiteral("orph1"));
    EXPECT_TRUE(isFresh(fromNothing[1], {QStringLiteral("orph1")}));
    EXPECT_TRUE(isFresh(fromNothing[2], {QStringLiteral("orph1")}));
}

TEST(BlockIds, ParagraphsWithoutWordsAreAlikeOnlyToEachOther)
{
    // "More words" keeps "old02" although the one word it shares with "Words here" differs in
    // case.
    const QStringList old = {QStringLiteral("Intro"), QStringLiteral("* * *"), QStringLiteral("Words here"),
                             QStringLiteral("Outro")};
    // "— — —" has no letters or digits: it pairs with "* * *", not with "Words".
    const QStringList result = BlockIds::realign(
        paragraphs({QStringLiteral("Intro"), QStringLiteral("\u2014 \u2014"), QStringLiteral("More words"),
                    QStringLiteral("Outro")}),
        paragraphs(old), ids(4), {});
    EXPECT_EQ(result, ids(4));
}

TEST(BlockIds, AVowelSignIsPartOfItsWord)
{
    // "की की की" and "को को को" share no word: the vowel signs (marks) make
    // them "kī" and "ko", not three of "k" each.
    const QStringList old = {QStringLiteral("Intro"),
                             QStringLiteral("\u0915\u0940 \u0915\u0940 \u0915\u0940"),
                             QStringLiteral("Outro")};
    // Both neighbours are unchanged, yet the place between them is not enough to keep the middle
    // identifier.
    const QStringList result = BlockIds::realign(
        paragraphs({old[0], QStringLiteral("\u0915\u094B \u0915\u094B \u0915\u094B"), old[2]}),
        paragraphs(old), ids(3), {});
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0], ids(3)[0]);
    EXPECT_TRUE(isFresh(result[1], ids(3))) << "a rewritten paragraph";
    EXPECT_EQ(result[2], ids(3)[2]);
}

TEST(BlockIds, LargeRewritesStayBoundedAndDistinct)
{
    // 3,000 changed paragraphs on each side: past the table, through the
    // greedy run and the comparison budget, every identifier still distinct.
    QStringList old, changed;
    // Each new text shares at most its number with an old one, so no pair is equal and the cheap
    // match by identical text never applies.
    for (int i = 0; i < 3000; ++i) {
        old.append(QStringLiteral("alpha %1 beta").arg(i));
        changed.append(QStringLiteral("gamma %1 delta epsilon").arg(i));
    }
    QStringList oldIds;
    QSet<QString> taken;
    for (int i = 0; i < 3000; ++i)
        oldIds.append(BlockIds::mint(taken));
    // Which identifiers survive is left open; only the count and their distinctness are checked.
    const QStringList result = BlockIds::realign(paragraphs(changed), paragraphs(old), oldIds, {});
    EXPECT_EQ(result.size(), 3000);
    EXPECT_EQ(QSet<QString>(result.cbegin(), result.cend()).size(), 3000);
}
