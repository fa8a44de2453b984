/*
 * Checks how formatting follows a text through an edit: rebase takes the text the format was made
 * for and the new one, and returns a format that matches the new text. Unchanged paragraphs are
 * paired in order, and within a changed one the common beginning and end keep their styles.
 * Inserted or rewritten characters get none. Most expectations are written as the styled pieces of
 * text, since offsets alone would hide a run that landed on the wrong words.
 */
#include "kestrovale/domain/script_format.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

FormatRun run(qsizetype start, qsizetype end, int bits)
{
    return FormatRun{start, end, FormatStyle{bits}};
}

// The formatted pieces of a text, as "bits:text" strings: what a reader sees.
QStringList styledPieces(const ScriptFormat &format, const QString &text)
{
    // Slicing needs runs that lie inside `text`, so pass the text the format was rebased to, not
    // the earlier one.
    QStringList pieces;
    for (const FormatRun &r : format.runs())
        pieces.append(QString::number(r.style.bits) + u':' + text.sliced(r.start, r.end - r.start));
    return pieces;
}

QStringList sectionStarts(const ScriptFormat &format, const QString &text)
{
    // Three units are enough to tell the paragraphs apart; the minimum keeps a section close to
    // the end of the text from reading past it.
    QStringList starts;
    for (const qsizetype s : format.sections())
        starts.append(text.sliced(s, std::min<qsizetype>(3, text.size() - s)));
    return starts;
}

} // namespace

TEST(ScriptFormatRebase, InsertionInsideARunSplitsIt)
{
    const QString before = QStringLiteral("Hello world");
    const QString after = QStringLiteral("Helxlo world");
    const ScriptFormat format({run(0, 5, 1)}, {}, before);
    const ScriptFormat rebased = format.rebase(before, after);
    // The new letter sits at 3..4 and stays plain although bold surrounds it. What was 3..5 moves
    // along by one to 4..6.
    EXPECT_EQ(rebased.runs(), (QList<FormatRun>{run(0, 3, 1), run(4, 6, 1)}));
    EXPECT_TRUE(rebased.matches(after));
}

TEST(ScriptFormatRebase, FollowsParagraphEdits)
{
    const QString one = QStringLiteral("Alpha bold\n\nBeta gone\n\nGamma note");
    // "bold" bold, "gone" italic, "note" note; sections at each paragraph.
    const ScriptFormat format({run(6, 10, 1), run(17, 21, 2), run(29, 33, 4)}, {0, 12, 23}, one);
    // Pairs must keep their order, so in the swap Alpha and Beta stay matched while Gamma, now in
    // front, loses its run and its section. In the rewrite "Beta " is the common beginning: the
    // section there survives, but the italic on "gone" has nothing left to hold on to.
    const struct {
        const char *name;
        QString text;
        QStringList pieces;
        QStringList sections;
    } cases[] = {
        {"delete the middle paragraph",
         QStringLiteral("Alpha bold\n\nGamma note"),
         {QStringLiteral("1:bold"), QStringLiteral("4:note")},
         {QStringLiteral("Alp"), QStringLiteral("Gam")}},
        {"insert a paragraph at the top",
         QStringLiteral("New\n\nAlpha bold\n\nBeta gone\n\nGamma note"),
         {QStringLiteral("1:bold"), QStringLiteral("2:gone"), QStringLiteral("4:note")},
         {QStringLiteral("Alp"), QStringLiteral("Bet"), QStringLiteral("Gam")}},
        {"swap two paragraphs",
         QStringLiteral("Gamma note\n\nAlpha bold\n\nBeta gone"),
         {QStringLiteral("1:bold"), QStringLiteral("2:gone")},
         {QStringLiteral("Alp"), QStringLiteral("Bet")}},
        {"rewrite the middle paragraph",
         QStringLiteral("Alpha bold\n\nBeta kept\n\nGamma note"),
         {QStringLiteral("1:bold"), QStringLiteral("4:note")},
         {QStringLiteral("Alp"), QStringLiteral("Bet"), QStringLiteral("Gam")}},
        {"everything replaced", QStringLiteral("Other"), {}, {}},
    };
    for (const auto &c : cases) {
        const ScriptFormat rebased = format.rebase(one, c.text);
        EXPECT_EQ(styledPieces(rebased, c.text), c.pieces) << c.name;
        EXPECT_EQ(sectionStarts(rebased, c.text), c.sections) << c.name;
    }
}

TEST(ScriptFormatRebase, KeepsWhatItCannotPlaceUnchangedOrEmpty)
{
    const QString text = QStringLiteral("Hello");
    const auto stale = ScriptFormat::decode(u"@0123456789abcdef b0.2", text);
    // The fingerprint does not belong to the old text, so the offsets cannot be followed and the
    // same object comes back.
    EXPECT_TRUE(stale->rebase(text, QStringLiteral("Hi")).isSameObject(*stale));

    const ScriptFormat bold({run(0, 2, 1)}, {}, text);
    // Equal content is enough to return the same object.
    EXPECT_TRUE(bold.rebase(text, QString(text)).isSameObject(bold));

    // An empty format is still moved on: it comes back as the empty format of the new text.
    const ScriptFormat rebasedEmpty = ScriptFormat::empty(text).rebase(text, QStringLiteral("Hi"));
    EXPECT_EQ(rebasedEmpty, ScriptFormat::empty(QStringLiteral("Hi")));
}

TEST(ScriptFormatRebase, NeverLeavesHalfASurrogatePair)
{
    // Old "a😀b", new "a😁b": the pairs share their high half only, which
    // must not be kept as an unchanged prefix on its own.
    QString before = QStringLiteral("a");
    before += QChar(0xD83D);
    before += QChar(0xDE00);
    before += u'b';
    QString after = before;
    after[2] = QChar(0xDE01);
    const ScriptFormat format({run(0, 4, 1)}, {}, before);
    const ScriptFormat rebased = format.rebase(before, after);
    // The pair fills 1..3. Keeping its shared high half would have given 0..2; instead the whole
    // new emoji stays plain, with bold on either side.
    EXPECT_EQ(rebased.runs(), (QList<FormatRun>{run(0, 1, 1), run(3, 4, 1)}));
}

TEST(ScriptFormatRebase, LargeMiddleFallsBackToPrefixAndSuffix)
{
    // More than 2048 changed paragraphs on each side exceed the table; the
    // unchanged head and tail still keep their formatting.
    QString before = QStringLiteral("Head\n\n");
    QString after = QStringLiteral("Head\n\n");
    // 2100 paragraphs differ on each side, just above the limit of 2048.
    for (int i = 0; i < 2100; ++i) {
        before += QStringLiteral("old ") + QString::number(i) + QStringLiteral("\n\n");
        after += QStringLiteral("new ") + QString::number(i) + QStringLiteral("\n\n");
    }
    before += QStringLiteral("Tail");
    after += QStringLiteral("Tail");
    const ScriptFormat format({run(0, 4, 1), run(before.size() - 4, before.size(), 2)}, {}, before);
    const ScriptFormat rebased = format.rebase(before, after);
    EXPECT_EQ(styledPieces(rebased, after),
              (QStringList{QStringLiteral("1:Head"), QStringLiteral("2:Tail")}));
}

TEST(ScriptFormatRebase, RepeatedParagraphsPairWithTheirEqualTexts)
{
    // "Same" appears twice; the changed first paragraph must not steal the
    // pairing of either copy.
    const QString before = QStringLiteral("Same\n\nOne\n\nSame\n\nEnd x");
    // Pairing by position would set the first "Same" against "Lead" and lose its bold.
    const QString after = QStringLiteral("Lead\n\nSame\n\nTwo\n\nSame\n\nEnd y");
    const ScriptFormat format({run(0, 4, 1), run(11, 15, 2)}, {}, before);
    const ScriptFormat rebased = format.rebase(before, after);
    EXPECT_EQ(styledPieces(rebased, after),
              (QStringList{QStringLiteral("1:Same"), QStringLiteral("2:Same")}));
    // Both pieces read "Same", so the text alone cannot tell the copies apart. Start 6 is the copy
    // right after "Lead"; the other one starts at 17.
    EXPECT_EQ(rebased.runs().first().start, 6);
}
