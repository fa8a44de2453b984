/*
 * Checks the functions that turn a script and its language versions into what the versions view
 * shows: tab parts, the engine credited, the language picker's entries, the paste card's line and
 * the hand-typed blocks a paste would empty. Most tests build a three-paragraph script, layer
 * German blocks onto it through ScriptVersions, and run a table of cases against one function.
 * ScriptVersions hands back a new script at each step, so a test must carry the returned value on;
 * the block ids read from the base script stay usable on the scripts derived from it.
 */
#include "kestrovale/editor_versions/versions_view_rules.h"

#include "kestrovale/domain/script_versions.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

const QString de = QStringLiteral("de");

// Joins the paragraphs with a blank line, the separator that block splitting is expected to
// honour, so three paragraphs give blocks 0 to 2. The id and cover colour are fixed because no
// expectation here depends on them.
Script scriptOf(const QStringList &paragraphs, const QString &language = QStringLiteral("en"))
{
    return ScriptVersions::withBlocks(Script({.id = QStringLiteral("s1"),
                                              .languageCode = language,
                                              .text = paragraphs.join(QStringLiteral("\n\n")),
                                              .coverColor = 0xFF000000}));
}

// Reads the id back from the script, since withBlocks assigns it. The index must be within the
// block list; there is no check.
QString idOf(const Script &script, qsizetype index)
{
    return ScriptVersions::blocks(script)[index].id;
}

// The expected "EN 3" counts and the block indices 0 to 2 used below rest on there being exactly
// three entries.
const QStringList threeParagraphs = {QStringLiteral("The morning was cold."),
                                     QStringLiteral("We walked down."), QStringLiteral("Nobody waited.")};

TEST(VersionTabParts, ShowsOnlyCountsAboveZeroInStaleMissingMachineOrder)
{
    struct Case {
        VersionTally tally;
        QList<VersionTabPart> parts;
    };
    // A zero count leaves its part out altogether: the first case has all 3 rows covered and
    // yields the code alone. The second gives stale 2, missing 1 and machine 2 in that order,
    // although the tally lists missing first. The two leading spaces belong to each count's text,
    // so the comparison includes them.
    const QList<Case> cases = {
        {{.rows = 3, .missing = 0, .covered = 3}, {{VersionTabPart::code, QStringLiteral("DE")}}},
        {{.rows = 3, .missing = 1, .covered = 2, .stale = 2, .machine = 2},
         {{VersionTabPart::code, QStringLiteral("DE")},
          {VersionTabPart::stale, QStringLiteral("  ◐2")},
          {VersionTabPart::missing, QStringLiteral("  ○1")},
          {VersionTabPart::machine, QStringLiteral("  ✦2")}}},
        {{.rows = 4, .missing = 0, .covered = 4, .machine = 4},
         {{VersionTabPart::code, QStringLiteral("DE")}, {VersionTabPart::machine, QStringLiteral("  ✦4")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionTabParts(de, c.tally), c.parts);
}

TEST(VersionMadeByEngine, TakesTheFirstBlockWithAnEngineThenTheVersionsOwnWhileMachineBlocksRemain)
{
    const Script base = scriptOf(threeParagraphs);
    const QString a = idOf(base, 0), b = idOf(base, 1);
    // Replaces the engine named by the German version itself and leaves its blocks as they are.
    // The version is dereferenced unchecked, so the script passed in must already have a German
    // one.
    const auto withEngine = [&](const Script &script, std::optional<QString> engine) {
        ScriptVersion version = *ScriptVersions::versionOf(script, de);
        version.engine = std::move(engine);
        return ScriptVersions::withVersion(script, version);
    };
    const Script byHand = ScriptVersions::withVersionBlock(base, de, a, QStringLiteral("Der Morgen."));
    // Block a stays typed and block b comes from an engine, so the search has to pass over a block
    // without an engine before it finds one.
    const Script machine = ScriptVersions::withVersionBlock(byHand, de, b, QStringLiteral("Wir gingen."),
                                                            {.engine = QStringLiteral("cloud:openai"),
                                                             .touched = false});
    // Accepting keeps the engine on the block: the head still names it.
    VersionsEditing accepting([] { return false; }, [](const Script &) {},
                              ScriptVersions::withVersionBlock(byHand, de, b, QStringLiteral("Wir gingen."),
                                                               {.engine = QStringLiteral("device:m"),
                                                                .touched = false}));
    // Accepting acts on the selected version, so German is chosen first. The result is read from
    // script(), because the callback given above discards the script it receives.
    accepting.select(de);
    EXPECT_TRUE(accepting.acceptBlock(b));
    const Script accepted = accepting.script();
    // Block b is left untouched but names no engine, which leaves the version's own engine as the
    // only possible answer.
    const Script ownEngineOnly = withEngine(
        ScriptVersions::withVersionBlock(byHand, de, b, QStringLiteral("Wir gingen."), {.touched = false}),
        QStringLiteral("device:x"));
    struct Case {
        const char *name;
        Script script;
        std::optional<QString> engine;
    };
    // The last two cases differ only in block b: with an untouched block present, "device:x" is
    // reported; with nothing but the typed block a, the same engine on the version yields none.
    const QList<Case> cases = {
        {"no version", base, std::nullopt},
        {"typed by hand", byHand, std::nullopt},
        {"a machine block after a typed one", machine, QStringLiteral("cloud:openai")},
        {"an accepted block", accepted, QStringLiteral("device:m")},
        {"machine blocks without their own engine", ownEngineOnly, QStringLiteral("device:x")},
        {"the version's engine without machine blocks", withEngine(byHand, QStringLiteral("device:x")),
         std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionMadeByEngine(c.script, de), c.engine) << c.name;
}

TEST(VersionPickerEntries, LeavesOutTheOriginalAndTakenLanguagesAndRanksDetectedInterfaceEnglish)
{
    // French is the original and German already has a version, so these two codes must be missing
    // from the picker.
    Script script = scriptOf(threeParagraphs, QStringLiteral("fr"));
    script = ScriptVersions::withVersionBlock(script, de, idOf(script, 0), QStringLiteral("Der Morgen."));
    struct Case {
        bool forOriginal;
        QString interfaceLanguage;
        QStringList head;
    };
    // Spanish is passed as the detected language in each case, yet it leads only in the first.
    // Once the ranked languages are used up, "ab" shows that the rest follow by English name.
    const QList<Case> cases = {
        // The detected language leads only when picking the original.
        {true, QStringLiteral("it"), {QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("en")}},
        {false, QStringLiteral("it"), {QStringLiteral("it"), QStringLiteral("en"), QStringLiteral("ab")}},
        // The interface language being English ranks it once, as the interface's.
        {false, QStringLiteral("en"), {QStringLiteral("en"), QStringLiteral("ab")}},
    };
    for (const Case &c : cases) {
        const QList<VersionPickerEntry> entries = versionPickerEntries(script, QStringLiteral("fr"),
                                                                       c.forOriginal, QStringLiteral("es"),
                                                                       c.interfaceLanguage);
        QStringList codes;
        for (const VersionPickerEntry &entry : entries)
            codes.append(entry.language.code);
        EXPECT_FALSE(codes.contains(QStringLiteral("fr")));
        EXPECT_FALSE(codes.contains(de));
        // Exactly two entries are gone, so nothing else was dropped on the way. This relies on the
        // registry listing both French and German.
        EXPECT_EQ(codes.size(), LanguageRegistry::entries().size() - 2);
        // Only as many leading codes are compared as the case names, which keeps the test
        // independent of the rest of the registry.
        EXPECT_EQ(codes.mid(0, c.head.size()), c.head) << c.forOriginal << c.interfaceLanguage.toStdString();
        // Comparing each entry with its predecessor is enough to prove the whole order: rank
        // first, then English name without regard to case. The loop starts at 1 because entry 0
        // has no predecessor.
        for (qsizetype i = 1; i < entries.size(); ++i) {
            const VersionPickerEntry &a = entries[i - 1], &b = entries[i];
            ASSERT_TRUE(a.rank < b.rank
                        || (a.rank == b.rank
                            && a.language.englishName.compare(b.language.englishName, Qt::CaseInsensitive)
                                <= 0))
                << a.language.code.toStdString() << " before " << b.language.code.toStdString();
        }
    }
}

TEST(VersionPasteCardState, ReportsCountsUnevennessAndWhetherAddPlacesABlock)
{
    const Script script = scriptOf(threeParagraphs);
    struct Case {
        QString text;
        VersionPasteCardState state;
    };
    // Empty text and text of mere blank lines both give the default state, with no line and
    // nothing to add. Unequal counts do not block adding: two paragraphs against three blocks read
    // "EN 3 · DE 2", are marked uneven and can still be added.
    const QList<Case> cases = {
        {QString(), {}},
        {QStringLiteral("\n\n   \n\n"), {}},
        {QStringLiteral("Eins.\n\nZwei.\n\nDrei."), {.line = QStringLiteral("EN 3 · DE 3"), .canAdd = true}},
        {QStringLiteral("Eins.\n\nZwei."),
         {.line = QStringLiteral("EN 3 · DE 2"), .uneven = true, .canAdd = true}},
        {QStringLiteral("Eins.\n\nZwei.\n\nDrei.\n\nVier."),
         {.line = QStringLiteral("EN 3 · DE 4"), .uneven = true, .canAdd = true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionPasteCardState(script, QStringLiteral("en"), de, c.text), c.state)
            << c.text.toStdString();
}

TEST(HandBlocksEmptiedByPaste, NamesTouchedBlocksThatGetNoParagraph)
{
    Script script = scriptOf(threeParagraphs);
    const QString a = idOf(script, 0), b = idOf(script, 1), c = idOf(script, 2);
    // Blocks a and c are typed and b is an untouched engine block, so only a and c can ever be
    // named as emptied.
    script = ScriptVersions::withVersionBlock(script, de, a, QStringLiteral("Von Hand."));
    script = ScriptVersions::withVersionBlock(script, de, b, QStringLiteral("Maschine."),
                                              {.engine = QStringLiteral("device:m"), .touched = false});
    script = ScriptVersions::withVersionBlock(script, de, c, QStringLiteral("Auch von Hand."));
    struct Case {
        const char *name;
        QString text;
        QStringList emptied;
    };
    // Unnumbered paragraphs fill the blocks in order, so two of them leave c empty. Numbers pick
    // the block instead: two paragraphs numbered 1 both go to a, leaving b and c without text, and
    // only c is reported. A blank paste reports nothing even though no block receives a paragraph.
    const QList<Case> cases = {
        {"every block gets a paragraph", QStringLiteral("Eins.\n\nZwei.\n\nDrei."), {}},
        {"the last typed block gets none", QStringLiteral("Eins.\n\nZwei."), {c}},
        // A machine block that is emptied is no loss of a person's work.
        {"numbered onto the first only", QStringLiteral("1. Eins.\n\n1. Noch eins."), {c}},
        {"numbered onto the second and third", QStringLiteral("2. Zwei.\n\n3. Drei."), {a}},
        {"a blank paste empties nothing", QStringLiteral("  \n\n"), {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(handBlocksEmptiedByPaste(script, de, k.text), k.emptied) << k.name;
    EXPECT_TRUE(handBlocksEmptiedByPaste(script, QStringLiteral("fr"), QStringLiteral("Un.")).isEmpty())
        << "a new version empties nothing";
}

} // namespace
