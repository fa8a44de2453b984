/*
 * Builds an English script with a partial German version and checks which mark a block gets: none,
 * machine, stale or missing. The outcome depends on whether the version has the block, whether its
 * source text has changed since, and who wrote it. The cases compare a fresh script with copies
 * whose paragraphs were edited or deleted, using block ids taken once from the fresh one.
 */
#include "kestrovale/devices/version_mark.h"
#include "kestrovale/domain/script_versions.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

const QString de = QStringLiteral("de");
const QStringList source = {QStringLiteral("Good morning everyone"), QStringLiteral("Thank you for coming"),
                            QStringLiteral("Let us begin")};

// Three paragraphs; the German version has the first by a person, the second
// by an engine, the third not at all.
Script translated()
{
    Script script = ScriptVersions::withBlocks(Script({.id = QStringLiteral("s1"),
                                                       .languageCode = QStringLiteral("en"),
                                                       .text = source.join(QStringLiteral("\n\n")),
                                                       .coverColor = 0xFF000000}));
    // Needs withBlocks() to have run, as a script without blocks has no ids to dereference.
    const QStringList ids = *script.blockIds();
    script = ScriptVersions::withVersionBlock(script, de, ids[0], QStringLiteral("Guten Morgen zusammen"));
    // Naming an engine with touched false makes the text count as machine work; the call above
    // names none and so counts as a person's.
    script = ScriptVersions::withVersionBlock(script, de, ids[1], QStringLiteral("Danke, dass ihr da seid"),
                                              {.engine = QStringLiteral("engine-a"), .touched = false});
    return script;
}

Script withParagraphs(const Script &script, const QStringList &paragraphs)
{
    return script.withText(paragraphs.join(QStringLiteral("\n\n")));
}

} // namespace

TEST(VersionMarkTest, MarksEachBlockByWhoWroteItAndWhetherItsSourceStillMatches)
{
    const Script fresh = translated();
    const QStringList ids = *fresh.blockIds();
    const Script firstTwoEdited = withParagraphs(fresh,
                                                 {QStringLiteral("Good morning, everyone"),
                                                  QStringLiteral("Thank you all for coming"), source[2]});
    // The edited cases look blocks up by the old ids; without this stop, a changed id would show
    // as a wrong mark and hide the cause.
    ASSERT_EQ(*firstTwoEdited.blockIds(), ids) << "editing a paragraph keeps its block";
    const Script secondDeleted = withParagraphs(fresh, {source[0], source[2]});
    ASSERT_FALSE(secondDeleted.blockIds()->contains(ids[1]));

    struct Case {
        const char *what;
        Script script;
        QString language;
        QString blockId;
        VersionMark::Kind mark;
    };
    // Staleness outranks authorship: an engine's block turns from machine to stale once its source
    // changes. Missing covers more than an untranslated block, as an unknown language or id, a
    // deleted paragraph and a script without blocks give it too.
    const Case cases[] = {
        {"a person's fresh block", fresh, de, ids[0], VersionMark::none},
        {"an engine's untouched fresh block", fresh, de, ids[1], VersionMark::machine},
        {"a block the version lacks", fresh, de, ids[2], VersionMark::missing},
        {"a language with no version", fresh, QStringLiteral("fr"), ids[0], VersionMark::missing},
        {"an unknown block id", fresh, de, QStringLiteral("no-such-block"), VersionMark::missing},
        {"a person's block after its source changed", firstTwoEdited, de, ids[0], VersionMark::stale},
        {"an engine's block after its source changed", firstTwoEdited, de, ids[1], VersionMark::stale},
        {"a block whose paragraph was deleted", secondDeleted, de, ids[1], VersionMark::missing},
        {"a script without blocks", Script({.id = QStringLiteral("s2"), .text = source[0]}), de, ids[0],
         VersionMark::missing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VersionMark::of(c.script, c.language, c.blockId), c.mark) << c.what;
}
