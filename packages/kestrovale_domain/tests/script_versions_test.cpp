/*
 * Pins down how texts in other languages stay tied to the paragraphs of a script. A paragraph is
 * known by a block identifier, and a version stores its texts under those identifiers together
 * with a key for the source they were written against. That is how a text can turn stale, become
 * fine again, or outlive its paragraph and be taken back later. Scripts are treated as values: an
 * operation returns a new script, so the tests chain results and compare them with isSameValue.
 * Identifiers must exist before a single block can be written, hence the early withBlocks calls;
 * pasting also works on scripts that have none.
 */
#include "kestrovale/domain/script_blocks.h"
#include "kestrovale/domain/script_versions.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Without blockIds the script carries no identifiers, which is the state withBlocks and
// pasteVersion are tested from. Entries are joined by a blank line, so an entry with a single line
// feed inside would still be one paragraph.
Script scriptOf(const QStringList &paragraphs, std::optional<QStringList> blockIds = std::nullopt)
{
    return Script({.id = QStringLiteral("s1"),
                   .languageCode = QStringLiteral("en"),
                   .text = paragraphs.join(QStringLiteral("\n\n")),
                   .coverColor = 0xFF000000,
                   .blockIds = blockIds});
}

// Hands over the whole new text in one step and names no paragraph, so withText itself has to work
// out which paragraphs survived and keep their identifiers.
Script edited(const Script &script, const QStringList &paragraphs)
{
    return script.withText(paragraphs.join(QStringLiteral("\n\n")));
}

const QString de = QStringLiteral("de");

} // namespace

// A blank line inside a block would read as a paragraph break, so blank lines must go. In the
// first input CR LF and lone CR both end a line, giving "  a", "b", "", " \t", "" and "c  "; the
// three blank ones drop out and the outer spaces are trimmed. Input of nothing but white space
// comes out empty.
TEST(ScriptVersions, BlockTextIsOneParagraph)
{
    EXPECT_EQ(versionBlockText(QStringLiteral("  a\r\nb\r\r \t\n\nc  ")), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(versionBlockText(QStringLiteral("\n \n\t\n")), QString());
}

// Staleness is judged by comparing the source text a block was written for with the paragraph as
// it is now, not by remembering that an edit took place.
TEST(ScriptVersions, EditingAParagraphMakesItsBlockStaleAndRevertingMakesItFine)
{
    const QStringList original = {QStringLiteral("Good morning everyone here today"),
                                  QStringLiteral("Second")};
    Script script = ScriptVersions::withBlocks(scriptOf(original));
    const QString first = script.blockIds()->at(0);
    script = ScriptVersions::withVersionBlock(script, de, first, QStringLiteral("Guten Morgen"));
    EXPECT_EQ(ScriptVersions::versionBlockState(script, de, first), VersionBlockState::fine);
    // The second paragraph has an identifier but no German text yet, which counts as missing, not
    // stale.
    EXPECT_EQ(ScriptVersions::missingBlocks(script, de), QStringList{script.blockIds()->at(1)});

    // One word of five changes, so the paragraph still counts as the same one and keeps its
    // identifier. If it got a new one, the German text would be lost from view instead of being
    // marked stale.
    const Script changed = edited(script,
                                  {QStringLiteral("Good morning everyone here tonight"), original[1]});
    EXPECT_EQ(changed.blockIds()->at(0), first);
    EXPECT_EQ(ScriptVersions::versionBlockState(changed, de, first), VersionBlockState::stale);
    EXPECT_EQ(ScriptVersions::staleBlocks(changed, de), QStringList{first});

    // Going back to the old wording is enough; the German block is not written again.
    const Script reverted = edited(changed, original);
    EXPECT_EQ(ScriptVersions::versionBlockState(reverted, de, first), VersionBlockState::fine);

    // Confirming accepts the German text for the changed wording without altering it. Doing so
    // twice must give an equal value, so a repeated confirmation does not count as a change.
    const Script confirmed = ScriptVersions::withBlockCurrent(changed, de, first);
    EXPECT_EQ(ScriptVersions::versionBlockState(confirmed, de, first), VersionBlockState::fine);
    EXPECT_TRUE(ScriptVersions::withBlockCurrent(confirmed, de, first).isSameValue(confirmed));
}

TEST(ScriptVersions, DeletedParagraphRestoredInOneChangeGetsItsBlockBack)
{
    const QStringList original = {QStringLiteral("Alpha one"), QStringLiteral("Beta two three"),
                                  QStringLiteral("Gamma")};
    Script script = ScriptVersions::withBlocks(scriptOf(original));
    const QString beta = script.blockIds()->at(1);
    script = ScriptVersions::withVersionBlock(script, de, beta, QStringLiteral("Beta zwei drei"));

    // The German text stays in the version although no paragraph carries its identifier any more.
    // Its state reads as missing, yet the stored block is what lets the next edit recover the
    // identifier.
    const Script deleted = edited(script, {original[0], original[2]});
    EXPECT_FALSE(deleted.blockIds()->contains(beta));
    EXPECT_EQ(ScriptVersions::versionBlockState(deleted, de, beta), VersionBlockState::missing);

    const Script restored = edited(deleted, original);
    EXPECT_EQ(restored.blockIds()->at(1), beta);
    EXPECT_EQ(ScriptVersions::versionBlockState(restored, de, beta), VersionBlockState::fine);

    // Typed anew, a partial text is not the block's source: a fresh identifier.
    const Script typing = edited(deleted, {original[0], QStringLiteral("Be"), original[2]});
    EXPECT_NE(typing.blockIds()->at(1), beta);
}

// A block written without an engine belongs to a person, and a machine write to it is dropped
// silently: the script comes back with the old text. Machine blocks may be overwritten by later
// machine writes.
TEST(ScriptVersions, MachineOutputNeverReplacesAPersonsBlock)
{
    Script script = ScriptVersions::withBlocks(scriptOf({QStringLiteral("Hello"), QStringLiteral("World")}));
    const QString hello = script.blockIds()->at(0);
    const QString world = script.blockIds()->at(1);
    // The first member is the engine name, which the version and its machine blocks report back
    // below.
    const VersionBlockWrite machine{QStringLiteral("deepl"), std::nullopt, false};

    script = ScriptVersions::withVersionBlock(script, de, hello, QStringLiteral("Hallo"));
    const Script ignored = ScriptVersions::withVersionBlock(script, de, hello, QStringLiteral("Servus"),
                                                            machine);
    EXPECT_EQ(ScriptVersions::versionTexts(ignored, de)[0], QStringLiteral("Hallo"));

    script = ScriptVersions::withVersionBlock(script, de, world, QStringLiteral("Welt?"), machine);
    script = ScriptVersions::withVersionBlock(script, de, world, QStringLiteral("Welt"), machine);
    EXPECT_EQ(ScriptVersions::versionTexts(script, de)[1], QStringLiteral("Welt"));
    EXPECT_EQ(ScriptVersions::versionOf(script, de)->engine, QStringLiteral("deepl"));
    EXPECT_EQ(ScriptVersions::machineBlocks(script, de), QStringList{world});
    // The version as a whole names an engine after the machine writes, but the person's block must
    // stay unmarked, or the next machine run could replace it.
    EXPECT_FALSE(ScriptVersions::versionOf(script, de)->blocks.find(hello)->engine);

    // Only blank lines: the block goes.
    const Script removed = ScriptVersions::withVersionBlock(script, de, world, QStringLiteral("\n\n \n"));
    EXPECT_FALSE(ScriptVersions::versionOf(removed, de)->blocks.contains(world));
    // An identifier no paragraph carries changes nothing.
    EXPECT_TRUE(ScriptVersions::withVersionBlock(script, de, QStringLiteral("zzzzz"), QStringLiteral("x"))
                    .isSameValue(script));
}

// Identifiers are recovered through the stored blocks: "Keep me" has a German block whose source
// text matches, so its old identifier returns. "Other" never had a block, so nothing ties it to
// its former identifier.
TEST(ScriptVersions, WithBlocksTakesBackOrphanIdentifiersOfTheSameText)
{
    Script script = ScriptVersions::withBlocks(scriptOf({QStringLiteral("Keep me"),
                                                         QStringLiteral("Other")}));
    const QString keep = script.blockIds()->at(0);
    script = ScriptVersions::withVersionBlock(script, de, keep, QStringLiteral("Behalte mich"));
    // A caller that knew nothing of block ids dropped them.
    const Script bare = script.copyWith({.blockIds = Replace<QStringList>::none()});
    const Script again = ScriptVersions::withBlocks(bare);
    EXPECT_EQ(again.blockIds()->at(0), keep);
    EXPECT_NE(again.blockIds()->at(1), keep);
    // Once identifiers are complete, a further call must change nothing.
    EXPECT_TRUE(ScriptVersions::withBlocks(again).isSameValue(again));
}

TEST(ScriptVersions, OrphansAndStructure)
{
    // Blocks are built by hand so that their source keys, "h1" and "h2", are known. Two blocks in
    // different languages share "h1" on purpose.
    ScriptVersion first{QStringLiteral("de"), std::nullopt, {}};
    first.blocks.insert(QStringLiteral("aaaaa"),
                        VersionBlock{QStringLiteral("x"), QStringLiteral("h1"), true, {}});
    first.blocks.insert(QStringLiteral("bbbbb"),
                        VersionBlock{QStringLiteral("y"), QStringLiteral("h2"), true, {}});
    ScriptVersion second{QStringLiteral("fr"), std::nullopt, {}};
    second.blocks.insert(QStringLiteral("ccccc"),
                         VersionBlock{QStringLiteral("z"), QStringLiteral("h1"), true, {}});
    const Script script = scriptOf({QStringLiteral("a")}, QStringList{QStringLiteral("aaaaa")})
                              .copyWith({.versions = QList<ScriptVersion>{first, second}});
    // The result maps a source key to an identifier free to be taken back. "aaaaa" is out because
    // a paragraph carries it, and "bbbbb" because the argument excludes it, which leaves "ccccc"
    // for "h1" and no entry for "h2".
    const QHash<QString, QString> orphans = ScriptVersions::versionOrphans(script, {QStringLiteral("bbbbb")});
    EXPECT_EQ(orphans, (QHash<QString, QString>{{QStringLiteral("h1"), QStringLiteral("ccccc")}}));

    const Script a = scriptOf({QStringLiteral("1"), QStringLiteral("2")},
                              QStringList{QStringLiteral("aaaaa"), QStringLiteral("bbbbb")});
    const Script fresh = scriptOf({QStringLiteral("1"), QStringLiteral("3")},
                                  QStringList{QStringLiteral("aaaaa"), QStringLiteral("zzzzz")});
    const Script swapped = scriptOf({QStringLiteral("2"), QStringLiteral("1")},
                                    QStringList{QStringLiteral("bbbbb"), QStringLiteral("aaaaa")});
    // An unknown identifier in the same place does not break the structure, while known
    // identifiers in another order do. A differing paragraph count fails too, and a script without
    // identifiers passes on its count alone.
    EXPECT_TRUE(ScriptVersions::sameBlockStructure(a, fresh));
    EXPECT_FALSE(ScriptVersions::sameBlockStructure(a, swapped));
    EXPECT_FALSE(ScriptVersions::sameBlockStructure(a, scriptOf({QStringLiteral("1")})));
    EXPECT_TRUE(ScriptVersions::sameBlockStructure(a, scriptOf({QStringLiteral("x"), QStringLiteral("y")})));
}

TEST(ScriptVersions, PastePlacesPiecesByNumberOrPosition)
{
    // Listed out of order so that placing by number and placing by position give different
    // results: "1. Erste" has to land at index 1.
    const QStringList numberedTargets = {QStringLiteral("[2] Second"), QStringLiteral("[1] First"),
                                         QStringLiteral("[3] Third")};
    // The marker-only paragraph at index 1 has nothing to translate. It takes no piece and is
    // skipped in counting, so number 2 means "Two" at index 2.
    const QStringList plainTargets = {QStringLiteral("One"), QStringLiteral("##>?"), QStringLiteral("Two"),
                                      QStringLiteral("Three")};
    const struct {
        const char *name;
        QStringList targets;
        QString pasted;
        // One entry for each paragraph of the targets, blank ones included; nullopt where no piece
        // landed.
        QList<std::optional<QString>> texts;
        // Whether the pieces were placed by their numbers. Repeated numbers, or a single piece,
        // must give false.
        bool numbered;
        // Pieces that found no block are reported here instead of being dropped unseen.
        QStringList unplaced;
    } cases[] = {
        {"numbers meet numbers",
         numberedTargets,
         QStringLiteral("1. Erste\n\n2. Zweite\n\n3) Dritte"),
         {QStringLiteral("2. Zweite"), QStringLiteral("1. Erste"), QStringLiteral("3) Dritte")},
         true,
         {}},
        {"numbers meet unmarked paragraphs",
         plainTargets,
         QStringLiteral("\u00A7 2 Zwei\n\n\u00A71 Eins"),
         {QStringLiteral("\u00A71 Eins"), std::nullopt, QStringLiteral("\u00A7 2 Zwei"), std::nullopt},
         true,
         {}},
        {"a repeated number falls back to position",
         plainTargets,
         QStringLiteral("1. Eins\n\n1. Zwei"),
         {QStringLiteral("1. Eins"), std::nullopt, QStringLiteral("1. Zwei"), std::nullopt},
         false,
         {}},
        {"a single piece is never numbered",
         plainTargets,
         QStringLiteral("3. Drei"),
         {QStringLiteral("3. Drei"), std::nullopt, std::nullopt, std::nullopt},
         false,
         {}},
        {"more pieces than blocks",
         plainTargets,
         QStringLiteral("a\n\nb\n\nc\n\nd"),
         {QStringLiteral("a"), std::nullopt, QStringLiteral("b"), QStringLiteral("c")},
         false,
         {QStringLiteral("d")}},
        {"a number with no block",
         numberedTargets,
         QStringLiteral("1. Erste\n\n9. Neun"),
         {std::nullopt, QStringLiteral("1. Erste"), std::nullopt},
         true,
         {QStringLiteral("9. Neun")}},
        {"marker lines and blank lines in pieces",
         plainTargets,
         QStringLiteral("##>2\nEins\nmehr\n\n\n\nZwei"),
         {QStringLiteral("Eins\nmehr"), std::nullopt, QStringLiteral("Zwei"), std::nullopt},
         false,
         {}},
    };
    for (const auto &c : cases) {
        // The targets have no block identifiers, so pasteVersion has to supply them before it can
        // store anything.
        const VersionPasteResult result = ScriptVersions::pasteVersion(scriptOf(c.targets), de, c.pasted);
        EXPECT_EQ(ScriptVersions::versionTexts(result.script, de), c.texts) << c.name;
        EXPECT_EQ(result.report.numbered, c.numbered) << c.name;
        EXPECT_EQ(result.report.unplaced, c.unplaced) << c.name;
        EXPECT_EQ(result.report.placedCount,
                  std::count_if(c.texts.cbegin(), c.texts.cend(),
                                [](const auto &t) { return t.has_value(); }))
            << c.name;
    }
    // Five pieces meet three usable blocks: "a", "b" and "c" are placed, while pieceCount still
    // counts all five.
    const VersionPasteResult five = ScriptVersions::pasteVersion(scriptOf(plainTargets), de,
                                                                 QStringLiteral("a\n\nb\n\nc\n\nd\n\ne"));
    EXPECT_EQ(five.report.blockCount, 3); // the marker-only paragraph is blank
    EXPECT_EQ(five.report.pieceCount, 5);
    // Blank paragraphs are not missing either.
    EXPECT_TRUE(ScriptVersions::missingBlocks(five.script, de).isEmpty());
}

TEST(ScriptVersions, PasteReplacesTheWholeVersionAndKeepsItsPlace)
{
    Script script = ScriptVersions::withBlocks(scriptOf({QStringLiteral("A"), QStringLiteral("B")}));
    script = ScriptVersions::withVersion(script, ScriptVersion{QStringLiteral("fr"), std::nullopt, {}});
    script = ScriptVersions::withVersionBlock(script, de, script.blockIds()->at(1), QStringLiteral("old"));
    // The one piece goes to the first paragraph, and "old" on the second disappears: a paste does
    // not merge with the texts that were there.
    const Script pasted = ScriptVersions::pasteVersion(script, de, QStringLiteral("neu")).script;
    EXPECT_EQ(ScriptVersions::versionLanguages(pasted), (QStringList{QStringLiteral("fr"), de}));
    EXPECT_EQ(ScriptVersions::versionTexts(pasted, de),
              (QList<std::optional<QString>>{QStringLiteral("neu"), std::nullopt}));
    EXPECT_EQ(ScriptVersions::versionLanguages(ScriptVersions::withoutVersion(pasted, de)),
              QStringList{QStringLiteral("fr")});
}
