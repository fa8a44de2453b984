/*
 * Checks VersionsEditing, which holds a script with its language versions and hands each committed
 * change to an owner callback. The Owner helper records the scripts handed over and the
 * notifications, so a test can tell a commit from a mere change of state and from no change. The
 * model can have an edit open on one block, or a paste alignment that refuses other changes until
 * it is done or cancelled. A script changed elsewhere comes in through adopt(), which merges it
 * with the edits made here. The touched flag, the engine and the source hash of a block decide
 * whether it counts as a person's text, machine text or stale.
 */
#include "kestrovale/ai/versions_editing.h"

#include "kestrovale/domain/script_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrovale;

namespace {

const QString de = QStringLiteral("de");
const QString fr = QStringLiteral("fr");
const QString en = QStringLiteral("en");

// Sets neither block ids nor a language pin; withBlocks or the model adds the ids later.
Script scriptOf(const QStringList &paragraphs, const QString &language = en)
{
    return Script({.id = QStringLiteral("s1"),
                   .languageCode = language,
                   .text = paragraphs.join(QStringLiteral("\n\n")),
                   .coverColor = 0xFF000000});
}

const QStringList fourParagraphs = {QStringLiteral("The morning was cold and grey."),
                                    QStringLiteral("We walked down to the harbour."),
                                    QStringLiteral("The boats were already out at sea."),
                                    QStringLiteral("Nobody waited for us at the pier.")};

// The index is not checked, so it must be below the number of blocks. It counts blocks without
// spoken text as well.
QString idOf(const Script &script, qsizetype index)
{
    return ScriptVersions::blocks(script)[index].id;
}

/// A German version over four blocks: a person's block, a fresh machine
/// block, a stale machine block, and a missing one.
Script germanScript()
{
    Script script = ScriptVersions::withBlocks(scriptOf(fourParagraphs));
    // Written without options, a block is stored as touched and without an engine, which makes it
    // a person's text.
    script = ScriptVersions::withVersionBlock(script, de, idOf(script, 0),
                                              QStringLiteral("Der Morgen war kalt."));
    // Leaving src out ties the block to the current original, so it is fresh.
    script = ScriptVersions::withVersionBlock(script, de, idOf(script, 1),
                                              QStringLiteral("Wir gingen zum Hafen."),
                                              {.engine = QStringLiteral("device:m"), .touched = false});
    // The src "older" matches no current hash, which makes this block stale. Block 3 is never
    // written and stays missing.
    script = ScriptVersions::withVersionBlock(
        script, de, idOf(script, 2), QStringLiteral("Die Boote waren weg."),
        {.engine = QStringLiteral("device:m"), .src = QStringLiteral("older"), .touched = false});
    return script;
}

std::optional<VersionBlock> blockOf(const Script &script, const QString &language, const QString &id)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    if (!version)
        return std::nullopt;
    // The pointer leads into the local version, so the block is copied before the function
    // returns.
    const VersionBlock *block = version->blocks.find(id);
    return block ? std::optional<VersionBlock>(*block) : std::nullopt;
}

/// The model with its owner: the scripts handed over and the
/// notifications seen.
struct Owner {
    // Both callbacks keep the address of this Owner, so it must stay where it was built. Observing
    // starts after the model exists, so notified does not count anything sent during construction,
    // while handed would show a script committed then.
    explicit Owner(const Script &script)
        : model(std::make_unique<VersionsEditing>(
            [this] { return frozen; }, [this](const Script &changed) { handed.append(changed); }, script)),
          listening(model->observe([this] { ++notified; }))
    {
    }
    // Sets a new starting point, so that later counts cover only the steps that follow.
    void forget()
    {
        handed.clear();
        notified = 0;
    }
    QString id(qsizetype index) const { return idOf(model->script(), index); }
    std::optional<VersionBlock> stored(qsizetype index, const QString &language = de) const
    {
        return blockOf(model->script(), language, id(index));
    }

    // These three come before the model because its callbacks use them; they must be initialised
    // first and destroyed last.
    bool frozen = false;
    QList<Script> handed;
    int notified = 0;
    std::unique_ptr<VersionsEditing> model;
    ScopedConnection listening;
};

/// Three pasted pieces for four blocks: an alignment stays open.
void pasteThreeOfFour(Owner &owner)
{
    // Adding French also selects it, and the paste goes to the selected version.
    owner.model->addVersion(fr);
    // The middle piece holds two sentences, which gives split() a point to cut at. The cells start
    // as the three pieces in order, followed by an empty fourth. A failed ASSERT here leaves this
    // helper but not the calling test.
    ASSERT_TRUE(owner.model->paste(QStringLiteral(
        "Le matin était froid et gris.\n\nNous sommes descendus au port. Les bateaux étaient déjà en mer.\n\n"
        "Personne ne nous attendait.")));
    ASSERT_TRUE(owner.model->alignment());
    // Drops the commits of the added version and of the paste, so the callers start from zero.
    owner.forget();
}

} // namespace

TEST(VersionsEditing, CreationAssignsBlockIdsAndSelectsTheFirstVersion)
{
    Owner plain(scriptOf(fourParagraphs));
    EXPECT_TRUE(plain.model->script().blockIds());
    EXPECT_FALSE(plain.model->selected());
    EXPECT_EQ(plain.model->rows().size(), 4);

    Script script = germanScript();
    // French comes second in the list, so selecting German shows that the first version wins.
    script = ScriptVersions::withVersion(script, ScriptVersion{fr, std::nullopt, {}});
    Owner versions(script);
    EXPECT_EQ(versions.model->selected(), de);
    EXPECT_EQ(versions.model->original(), en);
    // This script already had its block ids, and opening it commits nothing.
    EXPECT_TRUE(versions.handed.isEmpty());
}

TEST(VersionsEditing, AddingVersions)
{
    // The answer tells whether the language is now selected, not whether something was added: an
    // existing version answers true but hands nothing over.
    const struct {
        const char *name;
        bool frozen;
        bool pasting;
        QString language;
        bool answer;
        std::optional<QString> selected;
        bool handed;
    } cases[] = {
        {"the original's language is refused", false, false, en, false, de, false},
        {"a blank language is refused", false, false, QStringLiteral(" "), false, de, false},
        {"frozen, nothing is added", true, false, fr, false, de, false},
        {"an existing version is selected", false, false, de, true, de, false},
        {"a new one is added and selected", false, false, fr, true, fr, true},
        {"refused while a paste is pending", false, true, QStringLiteral("it"), false, fr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner(germanScript());
        // The helper selects French, which is why the refused row expects French and not German to
        // stay selected.
        if (c.pasting)
            pasteThreeOfFour(owner);
        owner.frozen = c.frozen;
        EXPECT_EQ(owner.model->addVersion(c.language), c.answer);
        EXPECT_EQ(owner.model->selected(), c.selected);
        EXPECT_EQ(owner.handed.size(), c.handed ? 1 : 0);
        if (c.handed) {
            const std::optional<ScriptVersion> added = ScriptVersions::versionOf(owner.handed.last(),
                                                                                 c.language);
            ASSERT_TRUE(added);
            // A new version starts with no blocks and no engine, so its rows count as missing.
            EXPECT_TRUE(added->blocks.isEmpty());
            EXPECT_FALSE(added->engine);
        }
    }
}

TEST(VersionsEditing, SelectingAndRemovingVersions)
{
    Script script = germanScript();
    script = ScriptVersions::withVersion(script, ScriptVersion{fr, std::nullopt, {}});
    Owner owner(script);

    // Selecting an unknown language or the current one is ignored without a notification.
    owner.model->select(QStringLiteral("it"));
    EXPECT_EQ(owner.model->selected(), de) << "no such version";
    EXPECT_EQ(owner.notified, 0);
    owner.model->select(de);
    EXPECT_EQ(owner.notified, 0) << "already selected";

    owner.model->beginEdit(owner.id(0));
    owner.model->select(fr);
    EXPECT_EQ(owner.model->selected(), fr);
    EXPECT_FALSE(owner.model->editing()) << "selecting closes the edit";

    owner.frozen = true;
    EXPECT_FALSE(owner.model->removeVersion(fr));
    owner.frozen = false;
    EXPECT_FALSE(owner.model->removeVersion(QStringLiteral("it")));

    // Removes the version that is selected and being edited, so both the selection and the open
    // edit must move off it.
    owner.model->select(de);
    owner.model->beginEdit(owner.id(0));
    EXPECT_TRUE(owner.model->removeVersion(de));
    EXPECT_EQ(owner.model->selected(), fr) << "the first remaining version";
    EXPECT_FALSE(owner.model->editing());
    EXPECT_FALSE(ScriptVersions::versionOf(owner.handed.last(), de));

    // With the last version gone there is nothing left to select.
    EXPECT_TRUE(owner.model->removeVersion(fr));
    EXPECT_FALSE(owner.model->selected());
    EXPECT_TRUE(owner.model->script().versions().isEmpty());
}

TEST(VersionsEditing, SettingTheOriginalLanguage)
{
    Owner owner(germanScript());
    // An original and a version in the same language are not allowed together, just as addVersion
    // refuses the original's language.
    EXPECT_FALSE(owner.model->setOriginal(de)) << "a version is in that language";
    owner.frozen = true;
    EXPECT_FALSE(owner.model->setOriginal(QStringLiteral("nl")));
    owner.frozen = false;
    EXPECT_TRUE(owner.handed.isEmpty());

    // Pinning sets the original's language by hand, while detected() still reports what the text
    // itself looks like.
    EXPECT_TRUE(owner.model->setOriginal(QStringLiteral("nl")));
    ASSERT_EQ(owner.handed.size(), 1);
    EXPECT_TRUE(owner.model->script().primaryLanguagePinned());
    EXPECT_EQ(owner.model->original(), QStringLiteral("nl"));
    EXPECT_EQ(owner.model->detected(), en) << "the text itself is still English";

    // Answers true because the wish is already met, but makes no second commit.
    EXPECT_TRUE(owner.model->setOriginal(QStringLiteral("nl")));
    EXPECT_EQ(owner.handed.size(), 1) << "already pinned to it";
}

TEST(VersionsEditing, EditingBlocks)
{
    const QString written = QStringLiteral("Der Morgen war kalt.");
    // Runs on the German script, where block 0 is a person's, block 1 is fresh machine text and
    // block 3 is missing. The same words count as a change for block 1, because writing them turns
    // machine text into a person's, but not for block 0. Normalising reduces a run of line breaks
    // to one and trims the end.
    const struct {
        const char *name;
        qsizetype block;
        QString text;
        std::optional<QString> stored; ///< none: the block is gone
        bool handed;
    } cases[] = {
        {"whitespace removes the block", 0, QStringLiteral(" \n\t "), std::nullopt, true},
        {"the same text of a person's block changes nothing", 0, written, written, false},
        {"the text is normalised", 0, QStringLiteral("Der Morgen\r\n\r\n\r\nwar grau. "),
         QStringLiteral("Der Morgen\nwar grau."), true},
        {"a missing block is written", 3, QStringLiteral("Niemand wartete."),
         QStringLiteral("Niemand wartete."), true},
        {"a machine block with the same text becomes a person's", 1, QStringLiteral("Wir gingen zum Hafen."),
         QStringLiteral("Wir gingen zum Hafen."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner(germanScript());
        owner.model->editBlock(owner.id(c.block), c.text);
        EXPECT_EQ(owner.handed.size(), c.handed ? 1 : 0);
        // One commit brings one notification, and an edit without effect brings neither.
        EXPECT_EQ(owner.notified, c.handed ? 1 : 0);
        const std::optional<VersionBlock> stored = owner.stored(c.block);
        EXPECT_EQ(stored ? std::optional<QString>(stored->text) : std::nullopt, c.stored);
        if (stored) {
            EXPECT_TRUE(stored->touched);
            // A person's edit also ties the block to the current original, so the block is not
            // stale afterwards.
            EXPECT_EQ(stored->src, ScriptVersions::blocks(owner.model->script())[c.block].hash());
        }
    }

    Owner owner(germanScript());
    // Clearing works on machine text too and removes the block instead of leaving it empty.
    owner.model->clearBlock(owner.id(1));
    EXPECT_FALSE(owner.stored(1));
    owner.forget();
    owner.model->editBlock(QStringLiteral("no-such-block"), QStringLiteral("Text"));
    EXPECT_TRUE(owner.handed.isEmpty()) << "an unknown block changes nothing";
}

TEST(VersionsEditing, EditsOpenedBlurredAndCancelled)
{
    Owner owner(germanScript());
    owner.model->beginEdit(owner.id(3));
    ASSERT_TRUE(owner.model->editing());
    EXPECT_EQ(owner.model->editing()->language, de);
    // Block 3 has no German text, so there is nothing to go back to; cancelling relies on this to
    // remove the block instead of restoring it.
    EXPECT_FALSE(owner.model->editing()->before);
    EXPECT_FALSE(owner.model->editDirty());
    owner.model->beginEdit(owner.id(3));
    EXPECT_EQ(owner.notified, 1) << "the same edit again does nothing";

    // Text typed during an edit is committed at once. The edit stays open only so that it can be
    // undone as a whole.
    owner.model->editBlock(owner.id(3), QStringLiteral("Niemand wartete."));
    EXPECT_TRUE(owner.model->editDirty());
    owner.model->blurEdit(owner.id(3));
    EXPECT_TRUE(owner.model->editing()) << "a dirty edit stays open";
    owner.forget();
    owner.model->cancelEdit();
    EXPECT_FALSE(owner.model->editing());
    EXPECT_FALSE(owner.stored(3)) << "a block that did not exist is removed again";
    // Cancelling a dirty edit is itself a commit, since the typed text has already been handed
    // over.
    EXPECT_EQ(owner.handed.size(), 1);

    owner.model->beginEdit(owner.id(0));
    owner.model->editBlock(owner.id(0), QStringLiteral("Ganz anders."));
    owner.model->cancelEdit();
    EXPECT_EQ(owner.stored(0)->text, QStringLiteral("Der Morgen war kalt.")) << "restored";

    owner.model->beginEdit(owner.id(0));
    owner.forget();
    // A blur counts only for the block being edited, so a late blur from another field cannot
    // close the wrong edit.
    owner.model->blurEdit(owner.id(1));
    EXPECT_TRUE(owner.model->editing()) << "another block's blur";
    owner.model->blurEdit(owner.id(0));
    EXPECT_FALSE(owner.model->editing()) << "a clean edit closes on blur";
    EXPECT_EQ(owner.notified, 1);

    // With nothing typed, cancelling closes the edit with one notification and hands no script
    // over.
    owner.model->beginEdit(owner.id(0));
    owner.forget();
    owner.model->cancelEdit();
    EXPECT_TRUE(owner.handed.isEmpty()) << "an unchanged edit only closes";
    EXPECT_EQ(owner.notified, 1);
    owner.model->beginEdit(owner.id(0));
    owner.model->endEdit();
    EXPECT_FALSE(owner.model->editing());
}

TEST(VersionsEditing, UncheckedAndTally)
{
    Owner owner(germanScript());
    // Block 2 is machine text as well, but it is stale and so is left out.
    EXPECT_EQ(owner.model->unchecked(), QStringList{owner.id(1)}) << "fresh machine text only";
    // The groups overlap. Blocks 0 to 2 are covered and block 3 is missing, which makes four rows;
    // stale counts block 2, and machine counts blocks 1 and 2.
    EXPECT_EQ(owner.model->tally(de),
              (VersionTally{.rows = 4, .missing = 1, .covered = 3, .stale = 1, .machine = 2}));
    // A language without a version is no error: its rows are all counted as missing.
    EXPECT_EQ(owner.model->tally(fr),
              (VersionTally{.rows = 4, .missing = 4, .covered = 0, .stale = 0, .machine = 0}));

    Owner none(scriptOf(fourParagraphs));
    EXPECT_TRUE(none.model->unchecked().isEmpty()) << "no version selected";
}

TEST(VersionsEditing, AcceptKeepAndAcceptAll)
{
    // Accepting is meant for fresh machine text. A stale block has to be kept or rewritten, and a
    // person's or a missing block has nothing to accept.
    const struct {
        const char *name;
        qsizetype block;
        bool accepted;
    } accepts[] = {
        {"fresh machine text", 1, true},
        {"a stale block", 2, false},
        {"a person's block", 0, false},
        {"a missing block", 3, false},
    };
    for (const auto &c : accepts) {
        SCOPED_TRACE(c.name);
        Owner owner(germanScript());
        const std::optional<VersionBlock> before = owner.stored(c.block);
        EXPECT_EQ(owner.model->acceptBlock(owner.id(c.block)), c.accepted);
        EXPECT_EQ(owner.handed.size(), c.accepted ? 1 : 0);
        if (c.accepted) {
            // Accepting sets the touched flag and leaves the text and the engine as they were, so
            // the origin of the text stays known.
            EXPECT_TRUE(owner.stored(c.block)->touched);
            EXPECT_EQ(owner.stored(c.block)->text, before->text);
            EXPECT_EQ(owner.stored(c.block)->engine, before->engine);
        }
    }

    Owner owner(germanScript());
    // Keeping a stale block does two things: it marks the text as touched and moves its src to the
    // hash of the current original.
    owner.model->keepBlock(owner.id(2));
    const ScriptBlock stale = ScriptVersions::blocks(owner.model->script())[2];
    EXPECT_TRUE(owner.stored(2)->touched);
    EXPECT_EQ(owner.stored(2)->src, stale.hash()) << "confirmed for the changed original";
    EXPECT_EQ(owner.model->tally(de).stale, 0);

    // After the keep, block 1 is the one fresh machine text left. The two scripts handed over are
    // the keep and this call, which commits once.
    EXPECT_EQ(owner.model->acceptAll(), 1);
    EXPECT_EQ(owner.handed.size(), 2);
    owner.forget();
    EXPECT_EQ(owner.model->acceptAll(), 0);
    EXPECT_TRUE(owner.handed.isEmpty());
    EXPECT_EQ(owner.notified, 0) << "nothing to accept, no commit";
}

TEST(VersionsEditing, PasteThatLinesUpLeavesNoAlignment)
{
    Owner owner(scriptOf(fourParagraphs));
    // Four refusals have to be passed before a paste works: no version selected, a frozen script,
    // blank text, and, in the paste mode test, a paste still pending.
    EXPECT_FALSE(owner.model->paste(QStringLiteral("Eins"))) << "no version selected";
    owner.model->addVersion(de);
    owner.frozen = true;
    EXPECT_FALSE(owner.model->paste(QStringLiteral("Eins\n\nZwei\n\nDrei\n\nVier")));
    owner.frozen = false;
    EXPECT_FALSE(owner.model->paste(QStringLiteral("  \n ")));
    owner.model->beginEdit(owner.id(0));

    // Four pieces for four blocks can be placed one to one, so the model never enters paste mode.
    const std::optional<VersionPasteReport> report = owner.model->paste(
        QStringLiteral("Eins\n\nZwei\n\nDrei\n\nVier"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->placedCount, 4);
    EXPECT_FALSE(owner.model->alignment());
    EXPECT_FALSE(owner.model->editing()) << "pasting closes the edit";
    EXPECT_EQ(owner.stored(3)->text, QStringLiteral("Vier"));
    // Pasted text counts as a person's, so machine results do not overwrite it.
    EXPECT_TRUE(owner.stored(3)->touched);
}

TEST(VersionsEditing, PasteModeRefusesEverythingButTheAlignment)
{
    Owner owner(germanScript());
    pasteThreeOfFour(owner);
    // Taken after the paste has been committed, so the final comparison covers only the refused
    // calls.
    const Script pasted = owner.model->script();

    owner.model->editBlock(owner.id(0), QStringLiteral("Autre chose."));
    owner.model->clearBlock(owner.id(0));
    owner.model->keepBlock(owner.id(0));
    owner.model->select(de);
    owner.model->beginEdit(owner.id(0));
    // The outside script is put off, not refused for good: it is merged once the paste ends.
    owner.model->adopt(scriptOf({QStringLiteral("A new text.")}));
    EXPECT_FALSE(owner.model->removeVersion(de));
    EXPECT_FALSE(owner.model->setOriginal(QStringLiteral("nl")));
    EXPECT_FALSE(owner.model->paste(QStringLiteral("Encore")));
    // Machine results that arrive during a paste are refused as well, even for block 3, which has
    // no French text and could otherwise be filled.
    EXPECT_FALSE(owner.model->applyTranslation(fr, owner.id(3), QStringLiteral("Personne."),
                                               QStringLiteral("cloud:x"), std::nullopt, QStringLiteral("h")));
    EXPECT_FALSE(owner.model->applyOwnWords(fr, owner.id(3), QStringLiteral("Personne."), std::nullopt,
                                            QStringLiteral("h")));
    EXPECT_TRUE(owner.model->unchecked().isEmpty());
    EXPECT_FALSE(owner.model->acceptBlock(owner.id(1)));
    EXPECT_EQ(owner.model->acceptAll(), 0);
    EXPECT_EQ(owner.model->selected(), fr);
    EXPECT_FALSE(owner.model->editing());
    EXPECT_TRUE(owner.handed.isEmpty());
    EXPECT_EQ(owner.notified, 0);
    EXPECT_TRUE(owner.model->script().isSameValue(pasted));
}

TEST(VersionsEditing, DoneAndCancelledPastes)
{
    Owner done(germanScript());
    pasteThreeOfFour(done);
    // The paste wrote its blocks when it was made, so finishing only closes the alignment and
    // there is nothing new to commit.
    done.model->donePaste();
    EXPECT_FALSE(done.model->alignment());
    EXPECT_TRUE(done.handed.isEmpty()) << "the version stays as it stands";
    EXPECT_EQ(done.stored(0, fr)->text, QStringLiteral("Le matin était froid et gris."));

    Owner cancelled(germanScript());
    pasteThreeOfFour(cancelled);
    // Cancelling has to undo a paste that was already committed, so it makes a commit of its own.
    // The version that was added before the paste stays, without blocks.
    cancelled.model->cancelPaste();
    EXPECT_FALSE(cancelled.model->alignment());
    ASSERT_EQ(cancelled.handed.size(), 1);
    const std::optional<ScriptVersion> french = ScriptVersions::versionOf(cancelled.model->script(), fr);
    ASSERT_TRUE(french) << "the empty version as it was before the paste";
    EXPECT_TRUE(french->blocks.isEmpty());

    Owner german(germanScript());
    const std::optional<ScriptVersion> before = ScriptVersions::versionOf(german.model->script(), de);
    // Two pieces for four blocks leave the alignment open over a version that already had texts,
    // engines and hashes. The comparison of whole versions shows that cancelling brings all of
    // these back.
    ASSERT_TRUE(german.model->paste(QStringLiteral("Eins\n\nZwei")));
    ASSERT_TRUE(german.model->alignment());
    german.model->cancelPaste();
    EXPECT_EQ(ScriptVersions::versionOf(german.model->script(), de), before) << "the blocks as they were";
}

TEST(VersionsEditing, AlignmentSteps)
{
    using Cells = QList<std::optional<QString>>;
    const QString first = QStringLiteral("Le matin était froid et gris.");
    const QString both = QStringLiteral("Nous sommes descendus au port. Les bateaux étaient déjà en mer.");
    const QString port = QStringLiteral("Nous sommes descendus au port.");
    const QString boats = QStringLiteral("Les bateaux étaient déjà en mer.");
    const QString last = QStringLiteral("Personne ne nous attendait.");
    // The cells start as first, both, last and empty. A split pushes the rows below down by one,
    // into the empty fourth. A cut at 0 or at the end would leave an empty half, so the computed
    // point, between the two sentences, is used instead. A cut at 5 falls after "Nous " and both
    // halves are trimmed. A join puts a space between the texts and draws the rows below up by
    // one.
    const struct {
        const char *name;
        std::function<void(VersionsEditing &)> step;
        std::optional<Cells> cells; ///< none: the alignment is unchanged and nothing is committed
    } cases[] = {
        {"split at the computed point", [](VersionsEditing &m) { m.split(1); },
         Cells{first, port, boats, last}},
        {"split at 0 uses the computed point", [](VersionsEditing &m) { m.split(1, 0); },
         Cells{first, port, boats, last}},
        {"split at the cell's end uses the computed point",
         [&](VersionsEditing &m) { m.split(1, both.size()); }, Cells{first, port, boats, last}},
        {"split at a given position", [](VersionsEditing &m) { m.split(1, 5); },
         Cells{first, QStringLiteral("Nous"),
               QStringLiteral("sommes descendus au port. Les bateaux étaient déjà en mer."), last}},
        {"split of an empty cell", [](VersionsEditing &m) { m.split(3); }, std::nullopt},
        {"split of a row out of range", [](VersionsEditing &m) { m.split(9); }, std::nullopt},
        {"join", [](VersionsEditing &m) { m.join(0); },
         Cells{first + u' ' + both, last, std::nullopt, std::nullopt}},
        {"move down", [](VersionsEditing &m) { m.moveDown(1); }, Cells{first, std::nullopt, both, last}},
        {"move up of a filled row changes nothing", [](VersionsEditing &m) { m.moveUp(1); }, std::nullopt},
        {"edit of a cell", [](VersionsEditing &m) { m.alignEdit(3, QStringLiteral(" Fin. ")); },
         Cells{first, both, last, QStringLiteral("Fin.")}},
        {"edit with the same text", [&](VersionsEditing &m) { m.alignEdit(0, first); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner(germanScript());
        pasteThreeOfFour(owner);
        // A copy, because the step changes the model's own alignment.
        const VersionAlignment before = *owner.model->alignment();
        c.step(*owner.model);
        ASSERT_TRUE(owner.model->alignment());
        if (!c.cells) {
            EXPECT_EQ(*owner.model->alignment(), before);
            EXPECT_TRUE(owner.handed.isEmpty());
            EXPECT_EQ(owner.notified, 0);
            continue;
        }
        EXPECT_EQ(owner.model->alignment()->cells, *c.cells);
        // A step that changes the cells commits exactly once, so the owner sees the new rows while
        // the paste is still open.
        ASSERT_EQ(owner.handed.size(), 1);
        // The version is rebuilt from the rows as a person's text.
        for (qsizetype row = 0; row < 4; ++row) {
            const std::optional<VersionBlock> stored = owner.stored(row, fr);
            // An empty cell has to leave no block behind, so text that moved away does not stay in
            // its old row as well.
            EXPECT_EQ(stored ? std::optional<QString>(stored->text) : std::nullopt, (*c.cells)[row]);
            if (stored) {
                EXPECT_TRUE(stored->touched);
            }
        }
    }

    Owner owner(germanScript());
    pasteThreeOfFour(owner);
    // Setting the seam goes through a commit too, and repeating it does not add another.
    owner.model->seamAt(0);
    EXPECT_EQ(owner.model->alignment()->seam, 0);
    EXPECT_EQ(owner.handed.size(), 1);
    owner.model->seamAt(0);
    EXPECT_EQ(owner.handed.size(), 1) << "the same seam commits nothing";

    // Without an open alignment the steps do nothing and do not even notify.
    Owner normal(germanScript());
    normal.model->join(0);
    normal.model->seamAt(1);
    EXPECT_EQ(normal.notified, 0) << "steps are ignored without a paste";
}

TEST(VersionsEditing, AdoptingAnOutsideChange)
{
    Owner owner(germanScript());
    QStringList longer = fourParagraphs;
    longer.append(QStringLiteral("Then it began to rain."));
    // Starts from the model's own script, so the block ids and versions go along while the text
    // grows by a fifth paragraph.
    const Script edited = owner.model->script().withText(longer.join(QStringLiteral("\n\n")));
    owner.model->adopt(edited.copyWith({.title = QStringLiteral("Renamed")}));
    EXPECT_EQ(owner.notified, 1);
    EXPECT_TRUE(owner.handed.isEmpty()) << "the store already holds it";
    EXPECT_EQ(owner.model->rows().size(), 5);
    EXPECT_EQ(owner.model->script().title(), QStringLiteral("Renamed"))
        << "a later commit does not put the old title back";
    EXPECT_EQ(owner.stored(0)->text, QStringLiteral("Der Morgen war kalt.")) << "the versions are kept";
    // Block 3 was missing before, and the new fifth paragraph makes it two.
    EXPECT_EQ(owner.model->tally(de).missing, 2);

    owner.forget();
    owner.model->adopt(owner.model->script());
    EXPECT_EQ(owner.notified, 0) << "the same script changes nothing";
}

TEST(VersionsEditing, AdoptingKeepsTheVersionEditsOfBothSides)
{
    Owner owner(germanScript());
    QStringList kept;
    const ScopedConnection keptConnection(
        QObject::connect(owner.model.get(), &VersionsEditing::keptOwnOverOutside, owner.model.get(),
                         [&kept](const QStringList &blocks) { kept = blocks; }));
    // The script both sides started from. A merge can tell who changed a block by comparing each
    // side with it.
    const Script opened = owner.model->script();
    // Here: block 0 and block 1 are typed anew.
    owner.model->editBlock(owner.id(0), QStringLiteral("Der Morgen war kalt und grau."));
    owner.model->editBlock(owner.id(1), QStringLiteral("Wir gingen hinunter zum Hafen."));
    // Elsewhere, from the script as it was opened: block 1 and block 3, and a French version.
    Script outside = ScriptVersions::withVersionBlock(opened, de, owner.id(1),
                                                      QStringLiteral("Wir liefen zum Hafen."));
    outside = ScriptVersions::withVersionBlock(outside, de, owner.id(3), QStringLiteral("Niemand wartete."));
    outside = ScriptVersions::withVersionBlock(outside, fr, owner.id(0),
                                               QStringLiteral("Le matin était froid."));
    owner.forget();

    // Block 0 changed here and block 3 elsewhere, so both changes are taken. Block 1 changed on
    // both sides, and this side wins.
    owner.model->adopt(outside);

    EXPECT_EQ(owner.stored(0)->text, QStringLiteral("Der Morgen war kalt und grau.")) << "only changed here";
    EXPECT_EQ(owner.stored(3)->text, QStringLiteral("Niemand wartete.")) << "only changed elsewhere";
    EXPECT_EQ(owner.stored(1)->text, QStringLiteral("Wir gingen hinunter zum Hafen.")) << "both: this side's";
    EXPECT_EQ(owner.stored(0, fr)->text, QStringLiteral("Le matin était froid."))
        << "a version added elsewhere";
    // The signal names only the block where an outside change was set aside, as the language, a
    // slash and the block id. Blocks changed on one side are not mentioned.
    EXPECT_EQ(kept, QStringList{de + u'/' + owner.id(1)});
    ASSERT_EQ(owner.handed.size(), 1) << "the store lacks this side's edits: they go back to it";
    EXPECT_EQ(owner.handed.first(), owner.model->script());
}

TEST(VersionsEditing, AdoptingTheEchoOfOwnCommitsNamesNothing)
{
    Owner owner(germanScript());
    int keptSignals = 0;
    const ScopedConnection keptConnection(QObject::connect(
        owner.model.get(), &VersionsEditing::keptOwnOverOutside, owner.model.get(), [&] { ++keptSignals; }));
    owner.model->editBlock(owner.id(0), QStringLiteral("Erst."));
    // Copied before forget() empties the list.
    const Script firstCommit = owner.handed.last();
    owner.model->editBlock(owner.id(0), QStringLiteral("Erst kalt."));
    owner.forget();

    // The store sends back an earlier commit after a newer edit was made. It differs from the
    // current text, but it is this side's own work, so it must count neither as a conflict nor as
    // a reason to commit again.
    owner.model->adopt(firstCommit);

    EXPECT_EQ(keptSignals, 0);
    EXPECT_TRUE(owner.handed.isEmpty());
    EXPECT_EQ(owner.stored(0)->text, QStringLiteral("Erst kalt.")) << "the later edit stays";
}

// Removing a version elsewhere is an outside change like any other: it is followed if nothing was
// edited here, and it loses to an edit made here, in which case keptOwnOverOutside reports it.
TEST(VersionsEditing, AdoptingARemovedVersion)
{
    const struct {
        const char *name;
        bool editedHere;
        bool versionStays;
        bool named;
    } rows[] = {
        {"untouched here: gone", false, false, false},
        {"changed here: kept, and said", true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner(germanScript());
        QStringList kept;
        const ScopedConnection keptConnection(
            QObject::connect(owner.model.get(), &VersionsEditing::keptOwnOverOutside, owner.model.get(),
                             [&kept](const QStringList &blocks) { kept = blocks; }));
        const Script opened = owner.model->script();
        if (row.editedHere)
            owner.model->editBlock(owner.id(3), QStringLiteral("Niemand."));
        // The outside script is the opened one with an empty list of versions, so the removal is
        // its only change.
        owner.model->adopt(opened.copyWith({.versions = QList<ScriptVersion>{}}));
        EXPECT_EQ(ScriptVersions::versionOf(owner.model->script(), de).has_value(), row.versionStays);
        EXPECT_EQ(!kept.isEmpty(), row.named);
        // German was the only version, so when it goes the selection has to become empty.
        EXPECT_EQ(owner.model->selected().has_value(), row.versionStays) << "no selection of a gone version";
    }
}

TEST(VersionsEditing, AnOutsideChangeDuringAPasteIsTakenWhenItEnds)
{
    Owner owner(germanScript());
    // Taken before the paste, so the outside script built from it has no French version. The merge
    // must not read that as a removal of the pasted text.
    const Script opened = owner.model->script();
    pasteThreeOfFour(owner);
    const Script outside = ScriptVersions::withVersionBlock(opened, de, idOf(opened, 3),
                                                            QStringLiteral("Niemand."));
    owner.model->adopt(outside);
    EXPECT_FALSE(owner.stored(3)) << "the versions hold still while aligning";

    // Ending the paste is what triggers the merge that was put off: block 3 arrives in German and
    // French stays.
    owner.model->donePaste();

    EXPECT_EQ(owner.stored(3)->text, QStringLiteral("Niemand."));
    EXPECT_TRUE(ScriptVersions::versionOf(owner.model->script(), fr)) << "the paste stays";
}

TEST(VersionsEditing, MachineResultsNeverOverwriteAPersonsText)
{
    const QString person = QStringLiteral("Der Morgen war kalt.");
    // The expected text is what the person's block held when the request was made. A person's
    // block gives way only if its text still equals it: "kalt" against an expected "grau" is
    // refused, and "kalt" against "kalt" is replaced. Missing blocks and machine text need no
    // expected text.
    const struct {
        const char *name;
        qsizetype block;
        QString text;
        std::optional<QString> expected;
        bool applied;
    } cases[] = {
        {"a missing block", 3, QStringLiteral("Niemand wartete."), std::nullopt, true},
        {"machine text is replaced", 1, QStringLiteral("Wir liefen zum Hafen."), std::nullopt, true},
        {"a person's block without expected text", 0, QStringLiteral("Maschine."), std::nullopt, false},
        {"a person's block edited after the request", 0, QStringLiteral("Maschine."),
         QStringLiteral("Der Morgen war grau."), false},
        {"a person's block the request carried", 0, QStringLiteral("Maschine."), person, true},
        {"a text that normalises to nothing", 3, QStringLiteral(" \n "), std::nullopt, false},
        {"an unknown block", 9, QStringLiteral("Maschine."), std::nullopt, false},
    };
    for (const auto &c : cases) {
        // Both calls follow the same rules for refusing. They differ in what they store: own words
        // are touched and have no engine, a translation is untouched and names its engine.
        for (const bool ownWords : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ownWords ? " (own words)" : " (translation)"));
            Owner owner(germanScript());
            // Index 9 stands for an id the script does not have; the helpers that look up by index
            // must not be called with it.
            const QString id = c.block < 4 ? owner.id(c.block) : QStringLiteral("no-such-block");
            const std::optional<VersionBlock> before = c.block < 4 ? owner.stored(c.block) : std::nullopt;
            const QString hash = QStringLiteral("requested-hash");
            const bool applied = ownWords
                ? owner.model->applyOwnWords(de, id, c.text, c.expected, hash)
                : owner.model->applyTranslation(de, id, c.text, QStringLiteral("cloud:anthropic"), c.expected,
                                                hash);
            EXPECT_EQ(applied, c.applied);
            EXPECT_EQ(owner.handed.size(), c.applied ? 1 : 0);
            if (c.block >= 4)
                continue;
            const std::optional<VersionBlock> after = owner.stored(c.block);
            if (!c.applied) {
                EXPECT_EQ(after, before);
                continue;
            }
            ASSERT_TRUE(after);
            EXPECT_EQ(after->text, c.text);
            // The hash stored is the one the caller passes, not the hash of the block as it is
            // now. If the original changes while the engine works, the result is therefore
            // recorded against the older text and shows as stale.
            EXPECT_EQ(after->src, hash);
            EXPECT_EQ(after->touched, ownWords);
            EXPECT_EQ(after->engine,
                      ownWords ? std::nullopt : std::optional<QString>(QStringLiteral("cloud:anthropic")));
        }
    }
}

TEST(VersionsEditing, RowsLeaveOutBlocksWithNothingToSay)
{
    // A paragraph of cue markers alone is a block with no spoken text.
    Owner owner(scriptOf({QStringLiteral("The morning was cold."), QStringLiteral("##>2"),
                          QStringLiteral("We walked down to the harbour.")}));
    ASSERT_EQ(ScriptVersions::blocks(owner.model->script()).size(), 3);
    const QList<ScriptBlock> rows = owner.model->rows();
    ASSERT_EQ(rows.size(), 2);
    // The index of a row is not the index of a block: row 1 is block 2 here, because the
    // marker-only block between them is skipped. Lookups should go by id.
    EXPECT_EQ(rows[1].id, owner.id(2));
    owner.model->addVersion(de);
    // The skipped block is not counted as missing, so a version can be complete without a text for
    // it.
    EXPECT_EQ(owner.model->tally(de), (VersionTally{.rows = 2, .missing = 2, .covered = 0}));
}
