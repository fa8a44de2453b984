/*
 * Checks how pasted translation text is matched to a script's paragraphs and then corrected by
 * hand. The tests build a script or a bare alignment with the two helpers below, run one operation
 * and compare the cells, the unplaced texts and the seam. Editing operations return a new
 * alignment and leave the one they are called on unchanged, so a test can compare both. Pasting
 * hands back a script next to the alignment, and applying or cancelling takes such a script and
 * returns the finished one.
 */
#include "kestrovale/domain/version_alignment.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

using Cells = QList<std::optional<QString>>;

// Joins the paragraphs with a blank line, the same separator the pasted texts use, so {"One",
// "Two"} becomes "One\n\nTwo". The script that comes back carries block ids, which later tests
// read without checking for them.
Script scriptOf(const QStringList &paragraphs)
{
    return ScriptVersions::withBlocks(Script({.id = QStringLiteral("s1"),
                                              .languageCode = QStringLiteral("en"),
                                              .text = paragraphs.join(QStringLiteral("\n\n")),
                                              .coverColor = 0xFF000000}));
}

// Sets the cells directly, without a paste, so a test can start from any pattern of holes. Ids and
// sources get one entry per cell to keep the three lists equally long.
VersionAlignment alignmentOf(Cells cells, QStringList unplaced = {})
{
    VersionAlignment alignment;
    alignment.lang = QStringLiteral("de");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        alignment.blockIds.append(QStringLiteral("b%1").arg(i));
        alignment.sources.append(QStringLiteral("source %1").arg(i));
    }
    // Moved only after the loop above, which still reads the cell count.
    alignment.cells = std::move(cells);
    alignment.unplaced = std::move(unplaced);
    return alignment;
}

const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"),
              d = QStringLiteral("d"), x = QStringLiteral("x");

} // namespace

TEST(VersionAlignment, PasteThatLinesUpNeedsNoAlignment)
{
    // Two pieces for two paragraphs leave nothing to correct, so the result carries only the
    // script and a report counting both as placed.
    const auto result = VersionAlignment::paste(scriptOf({QStringLiteral("One"), QStringLiteral("Two")}),
                                                QStringLiteral("de"), QStringLiteral("Eins\n\nZwei"));
    EXPECT_FALSE(result.alignment);
    EXPECT_EQ(result.report.placedCount, 2);
}

TEST(VersionAlignment, FewerPiecesThanBlocksOpenAnAlignmentAtTheLastFilledCell)
{
    const Script script = scriptOf({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                    QStringLiteral("Four")});
    // Three pieces for four paragraphs fill the cells from the top and leave the last as a hole.
    // The seam is then 2, the index of the last filled cell.
    const auto result = VersionAlignment::paste(script, QStringLiteral("de"), QStringLiteral("1\n\n2\n\n3"));
    ASSERT_TRUE(result.alignment);
    EXPECT_EQ(result.alignment->cells,
              (Cells{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), std::nullopt}));
    EXPECT_EQ(result.alignment->seam, 2);
    EXPECT_EQ(result.alignment->filled(), 3);
    EXPECT_FALSE(result.alignment->lined());
    // The script had no German version before the paste; that is why cancelling below leaves no
    // version at all.
    EXPECT_FALSE(result.alignment->previous);

    // Cancelling a paste into a new language removes the version again.
    EXPECT_TRUE(result.alignment->cancel(result.script).versions().isEmpty());
}

TEST(VersionAlignment, SuspectSeam)
{
    // Sources of equal length make a cell of twenty characters stand out against cells of ten.
    const QStringList sources = {QStringLiteral("aaaaaaaaaa"), QStringLiteral("bbbbbbbbbb"),
                                 QStringLiteral("cccccccccc"), QStringLiteral("dddddddddd"),
                                 QStringLiteral("eeeeeeeeee")};
    const QString ten(10, u'x');
    const QString twenty(20, u'x');
    // A hole between filled cells puts the seam on the cell before it, and an outlier puts it on
    // itself. With two or more cells the expected seam is at most the second to last index, so a
    // cell follows it: an outlier at index 4 of five gives 3.
    const struct {
        const char *name;
        Cells cells;
        qsizetype seam;
    } cases[] = {
        {"one before a hole", {a, std::nullopt, c}, 0},
        {"a length outlier", {ten, ten, twenty, ten, ten}, 2},
        {"an outlier in the last cell", {ten, ten, ten, ten, twenty}, 3},
        {"the last filled cell", {ten, ten, std::nullopt, std::nullopt}, 1},
        {"all filled, no outlier", {ten, ten, ten}, 1},
        {"nothing filled", {std::nullopt, std::nullopt}, 0},
        {"a single cell", {a}, 0},
    };
    // The row's name is added to the message, so a failure tells which case broke.
    for (const auto &caseRow : cases)
        EXPECT_EQ(VersionAlignment::suspectSeam(caseRow.cells, sources), caseRow.seam) << caseRow.name;
}

TEST(VersionAlignment, MoveDownThenUpRestoresTheCells)
{
    const VersionAlignment start = alignmentOf({a, b, c, d});
    // Opens a hole at index 1 and shifts b and c down; d falls off the end and is kept in the
    // unplaced list. The seam lands on the cell before the hole.
    const VersionAlignment down = start.moveDown(1);
    EXPECT_EQ(down.cells, (Cells{a, std::nullopt, b, c}));
    EXPECT_EQ(down.unplaced, QStringList{d});
    EXPECT_EQ(down.seam, 0);
    // Closes the hole again and refills the freed last cell from the unplaced list, so no text is
    // lost on the round trip.
    const VersionAlignment up = down.moveUp(1);
    EXPECT_EQ(up.cells, (Cells{a, b, c, d}));
    EXPECT_TRUE(up.unplaced.isEmpty());
    EXPECT_TRUE(up.lined());
    EXPECT_EQ(up.moveUp(1), up); // a filled cell does not move up
}

TEST(VersionAlignment, JoinPullsInTheNextUnplacedText)
{
    // Cells 0 and 1 merge with a space between them, c moves up, and x leaves the unplaced list to
    // fill the freed last cell.
    const VersionAlignment joined = alignmentOf({a, b, c}, {x}).join(0);
    EXPECT_EQ(joined.cells, (Cells{QStringLiteral("a b"), c, x}));
    EXPECT_TRUE(joined.unplaced.isEmpty());
    EXPECT_EQ(joined.seam, 0);
    // Joining with a hole adds no stray space: "a" stays as it is, and with nothing unplaced the
    // last cell becomes the hole.
    EXPECT_EQ(alignmentOf({a, std::nullopt, c}).join(0).cells, (Cells{a, c, std::nullopt}));
    // The last cell has no next one to join, so the alignment comes back unchanged.
    EXPECT_EQ(alignmentOf({a, b}).join(1), alignmentOf({a, b}));
}

TEST(VersionAlignment, SplitKeepsTheCellCount)
{
    // Position 5 lies just after "One. "; both halves are trimmed, the second takes cell 1, and c
    // is pushed out to the unplaced list.
    const VersionAlignment split = alignmentOf({QStringLiteral("One. Two."), b, c}).split(0, 5);
    EXPECT_EQ(split.cells, (Cells{QStringLiteral("One."), QStringLiteral("Two."), b}));
    EXPECT_EQ(split.unplaced, QStringList{c});
    EXPECT_EQ(split.seam, 0);
    const VersionAlignment start = alignmentOf({QStringLiteral("One  Two"), b});
    // A split at the start or at the end, here 8 characters, would leave one half empty and is
    // refused.
    EXPECT_EQ(start.split(0, 0), start);
    EXPECT_EQ(start.split(0, 8), start);
    // Only spaces follow position 2, so the second half would be empty once trimmed; this counts
    // as no split too.
    EXPECT_EQ(alignmentOf({QStringLiteral("ab   "), b}).split(0, 2),
              alignmentOf({QStringLiteral("ab   "), b}));
}

TEST(VersionAlignment, SplitPoint)
{
    // Sentences start at 4, 8 and 12 in this text of 15 characters; 8 is the one nearest the
    // middle.
    EXPECT_EQ(VersionAlignment::splitPoint(QStringLiteral("Aa. Bb! Cc? Dd.")), 8);
    // The closing quote stays with its sentence, so the split falls after the quote and the space.
    EXPECT_EQ(VersionAlignment::splitPoint(QStringLiteral("\u00ABHi.\u00BB Then more")), 6);
    // Without sentence ends the words decide: of the starts 4, 8 and 14, 8 is nearest to the
    // middle, 9.
    EXPECT_EQ(VersionAlignment::splitPoint(QStringLiteral("one two three four")), 8);
    EXPECT_EQ(VersionAlignment::splitPoint(QStringLiteral("word")), std::nullopt);
    // The only space is at the end and would leave an empty second half, so there is no split
    // point.
    EXPECT_EQ(VersionAlignment::splitPoint(QStringLiteral("trailing ")), std::nullopt);
}

TEST(VersionAlignment, ApplyDropsCellsOfDeletedParagraphsAndEditsNormalize)
{
    const Script script = scriptOf({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    const auto pasted = VersionAlignment::paste(script, QStringLiteral("de"), QStringLiteral("Eins\n\nZwei"));
    ASSERT_TRUE(pasted.alignment);
    // An edit trims the text around the words, and one of white space only turns the cell back
    // into a hole, as the second edit shows.
    const VersionAlignment edited = pasted.alignment->edit(2, QStringLiteral(" Drei \n\n"));
    EXPECT_EQ(edited.cells[2], QStringLiteral("Drei"));
    EXPECT_EQ(edited.edit(2, QStringLiteral(" \n ")).cells[2], std::nullopt);

    // The user deleted the second paragraph meanwhile.
    const QStringList ids = *pasted.script.blockIds();
    // The middle id goes together with its text, so the remaining ids still name the paragraphs
    // they were made for.
    const Script shorter = pasted.script.copyWith({.text = QStringLiteral("One\n\nThree"),
                                                   .blockIds = Replace<QStringList>::with({ids[0], ids[2]})});
    // Cells find their paragraph by block id, not by position: "Drei" was cell 2 and now belongs
    // to the second paragraph, while "Zwei" has no paragraph left.
    const Script applied = edited.apply(shorter);
    EXPECT_EQ(ScriptVersions::versionTexts(applied, QStringLiteral("de")),
              (Cells{QStringLiteral("Eins"), QStringLiteral("Drei")}));
    EXPECT_EQ(ScriptVersions::versionOf(applied, QStringLiteral("de"))->blocks.size(), 2);
}

TEST(VersionAlignment, CancelRestoresThePreviousVersion)
{
    Script script = scriptOf({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    // Gives the script a German version before the paste, with a text for the first paragraph only
    // and an engine name to look for later.
    script = ScriptVersions::withVersionBlock(
        script, QStringLiteral("de"), script.blockIds()->at(0), QStringLiteral("Alt"),
        VersionBlockWrite{QStringLiteral("engine"), std::nullopt, false});
    // One piece for three paragraphs is too few, so the paste opens an alignment, which cancelling
    // needs.
    const auto pasted = VersionAlignment::paste(script, QStringLiteral("de"), QStringLiteral("Neu"));
    ASSERT_TRUE(pasted.alignment);
    const Script cancelled = pasted.alignment->cancel(pasted.script);
    EXPECT_EQ(ScriptVersions::versionOf(cancelled, QStringLiteral("de")),
              ScriptVersions::versionOf(script, QStringLiteral("de")));
    // Applying instead of cancelling still keeps the engine name of the version that was there
    // before.
    EXPECT_EQ(ScriptVersions::versionOf(pasted.alignment->apply(pasted.script), QStringLiteral("de"))->engine,
              QStringLiteral("engine"));
}
