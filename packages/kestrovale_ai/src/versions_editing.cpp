/*
 * Holds the working copy of a script while its language versions are edited, and keeps it in step
 * with the script stored outside. An edit builds a new script value and hands it to commit, which
 * keeps it, remembers its versions and tells the owner. Scripts from outside arrive through adopt
 * and are merged with the local versions. While a paste is being aligned, other edits are refused
 * and outside scripts wait for its end. Machine results have their own entry points, which guard
 * text a person has touched.
 */
#include "kestrovale/ai/versions_editing.h"

#include "versions_merge.h"

#include "kestrovale/domain/script_reseed.h"

#include <algorithm>
#include <utility>

namespace kestrovale {

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// m_outside is filled from m_script, so the class must declare m_script first: members are
// initialised in the order of their declaration.
VersionsEditing::VersionsEditing(Frozen frozen, OnChanged onChanged, const Script &script, QObject *parent)
    : Observable(parent), m_frozen(std::move(frozen)), m_onChanged(std::move(onChanged)),
      m_script(ScriptVersions::withBlocks(script)), m_outside(m_script.versions())
{
    const QStringList languages = ScriptVersions::versionLanguages(m_script);
    if (!languages.isEmpty())
        m_selected = languages.first();
}

QString VersionsEditing::original() const
{
    return m_script.primaryLanguage();
}

// With a pinned language the answer comes from a copy with the pin lifted; m_script keeps its pin.
QString VersionsEditing::detected() const
{
    if (!m_script.primaryLanguagePinned())
        return m_script.languages().dominant;
    return m_script.copyWith({.primaryLanguagePinned = false}).languages().dominant;
}

QList<ScriptBlock> VersionsEditing::rows() const
{
    QList<ScriptBlock> result;
    for (const ScriptBlock &block : ScriptVersions::blocks(m_script)) {
        if (!isBlank(block.paragraph.text))
            result.append(block);
    }
    return result;
}

// Without a callback the editor counts as not frozen.
bool VersionsEditing::frozen() const
{
    return m_frozen && m_frozen();
}

// Empty without a selection or during a paste. acceptBlock and acceptAll rely on this: once they
// have found an id here, they may read m_selected.
QStringList VersionsEditing::unchecked() const
{
    if (!m_selected || m_alignment)
        return {};
    // The blocks the devices package marks `machine`: machine text that
    // is neither stale nor touched. Worked out here from the versions
    // themselves, since this package sits below the devices one.
    const QStringList stale = ScriptVersions::staleBlocks(m_script, *m_selected);
    QStringList result;
    for (const QString &id : ScriptVersions::machineBlocks(m_script, *m_selected)) {
        if (!stale.contains(id))
            result.append(id);
    }
    return result;
}

// Edits are committed as they are made, so dirty does not mean unsaved. It means that the stored
// block differs from the one beginEdit found, where no block at all is a state of its own.
bool VersionsEditing::editDirty() const
{
    return m_editing && storedBlock(m_editing->language, m_editing->block) != m_editing->before;
}

// Only non-blank paragraphs count as rows: 12 rows with 3 missing give 9 covered. A machine block
// may be stale too, so those two counts can overlap.
VersionTally VersionsEditing::tally(const QString &language) const
{
    VersionTally tally;
    tally.rows = rows().size();
    tally.missing = ScriptVersions::missingBlocks(m_script, language).size();
    tally.covered = tally.rows - tally.missing;
    tally.stale = ScriptVersions::staleBlocks(m_script, language).size();
    tally.machine = ScriptVersions::machineBlocks(m_script, language).size();
    return tally;
}

// A language that already has a version cannot become the original. Choosing the present original
// while it is not pinned still commits, because the pin itself is the change.
bool VersionsEditing::setOriginal(const QString &language)
{
    if (frozen() || m_alignment || isBlank(language) || ScriptVersions::versionOf(m_script, language))
        return false;
    if (m_script.primaryLanguagePinned() && m_script.primaryLanguage() == language)
        return true;
    const Script pinned = m_script.copyWith({.languageCode = language, .primaryLanguagePinned = true});
    // Re-detecting the paragraphs can be long work; it goes to a worker
    // for large texts and fills the memos the new value reads from.
    warmScriptLanguages({pinned});
    commit(pinned);
    return true;
}

bool VersionsEditing::addVersion(const QString &language)
{
    if (frozen() || m_alignment || isBlank(language) || language == original())
        return false;
    if (ScriptVersions::versionOf(m_script, language)) {
        select(language);
        return true;
    }
    // Selected before the commit, so whoever reacts to it already finds the new version chosen.
    m_selected = language;
    m_editing.reset();
    commit(ScriptVersions::withVersion(m_script, ScriptVersion{language, std::nullopt, {}}));
    return true;
}

// Choosing the selected language again does nothing, which leaves an open edit alone.
void VersionsEditing::select(const QString &language)
{
    if (m_selected == language || m_alignment || !ScriptVersions::versionOf(m_script, language))
        return;
    m_selected = language;
    m_editing.reset();
    Q_EMIT changed();
}

bool VersionsEditing::removeVersion(const QString &language)
{
    if (frozen() || m_alignment || !ScriptVersions::versionOf(m_script, language))
        return false;
    const Script without = ScriptVersions::withoutVersion(m_script, language);
    // The new selection is taken from the script without the version and set before the commit, so
    // no listener sees a removed version selected.
    if (m_selected == language) {
        const QStringList remaining = ScriptVersions::versionLanguages(without);
        m_selected = remaining.isEmpty() ? std::nullopt : std::optional<QString>(remaining.first());
    }
    if (m_editing && m_editing->language == language)
        m_editing.reset();
    commit(without);
    return true;
}

void VersionsEditing::beginEdit(const QString &blockId)
{
    if (!m_selected || m_alignment)
        return;
    // Beginning the same edit again keeps the first stored block, so cancelEdit still goes back to
    // the state before any typing.
    if (m_editing && m_editing->block == blockId && m_editing->language == *m_selected)
        return;
    m_editing = VersionBlockEdit{blockId, *m_selected, storedBlock(*m_selected, blockId)};
    Q_EMIT changed();
}

// The text stays as committed; only the way back through cancelEdit is given up.
void VersionsEditing::endEdit()
{
    if (!m_editing)
        return;
    m_editing.reset();
    Q_EMIT changed();
}

// Closes an edit only if nothing has changed. A changed one stays open and can still be cancelled,
// and a call for another block is ignored.
void VersionsEditing::blurEdit(const QString &blockId)
{
    if (!m_editing || m_editing->block != blockId || editDirty())
        return;
    m_editing.reset();
    Q_EMIT changed();
}

void VersionsEditing::cancelEdit()
{
    if (!m_editing)
        return;
    // The edit is closed before the commit, so listeners do not find it still open.
    const VersionBlockEdit edit = *std::exchange(m_editing, std::nullopt);
    std::optional<ScriptVersion> version = ScriptVersions::versionOf(m_script, edit.language);
    if (!version || storedBlock(edit.language, edit.block) == edit.before) {
        Q_EMIT changed();
        return;
    }
    // Puts back the block as it was, marks included. If there was none when the edit began, typing
    // "Hallo" and cancelling removes the block again.
    if (edit.before)
        version->blocks.insert(edit.block, *edit.before);
    else
        version->blocks.remove(edit.block);
    commit(ScriptVersions::withVersion(m_script, *version));
}

void VersionsEditing::editBlock(const QString &blockId, const QString &text)
{
    if (!m_selected || m_alignment)
        return;
    const QString normalized = versionBlockText(text);
    const std::optional<VersionBlock> stored = storedBlock(*m_selected, blockId);
    // Equal text ends the call only for a touched block; over machine text it still goes on to a
    // write.
    if (stored && stored->touched && stored->text == normalized)
        return;
    // Text that normalizes to nothing removes the block, so no empty block is stored; clearBlock
    // relies on this.
    commit(normalized.isEmpty()
               ? ScriptVersions::withoutVersionBlock(m_script, *m_selected, blockId)
               : ScriptVersions::withVersionBlock(m_script, *m_selected, blockId, normalized));
}

void VersionsEditing::clearBlock(const QString &blockId)
{
    editBlock(blockId, {});
}

bool VersionsEditing::acceptBlock(const QString &blockId)
{
    if (!unchecked().contains(blockId))
        return false;
    commit(ScriptVersions::withBlockCurrent(m_script, *m_selected, blockId));
    return true;
}

// Unlike acceptBlock this does not ask whether the block is unchecked, so it also serves stale and
// touched blocks.
void VersionsEditing::keepBlock(const QString &blockId)
{
    if (!m_selected || m_alignment)
        return;
    commit(ScriptVersions::withBlockCurrent(m_script, *m_selected, blockId));
}

qsizetype VersionsEditing::acceptAll()
{
    const QStringList ids = unchecked();
    if (ids.isEmpty())
        return 0;
    // The changes pile up on a local value and are committed once: five blocks cause one call to
    // the owner, not five.
    Script accepted = m_script;
    for (const QString &id : ids)
        accepted = ScriptVersions::withBlockCurrent(accepted, *m_selected, id);
    commit(accepted);
    return ids.size();
}

std::optional<VersionPasteReport> VersionsEditing::paste(const QString &text)
{
    if (!m_selected || frozen() || m_alignment || isBlank(text))
        return std::nullopt;
    m_editing.reset();
    VersionAlignmentPaste pasted = VersionAlignment::paste(m_script, *m_selected, text);
    // The alignment is set before the commit, so a script that comes back during it is put off by
    // adopt.
    m_alignment = std::move(pasted.alignment);
    commit(pasted.script);
    return pasted.report;
}

// The aligned text needs no commit here, since each step of the alignment was committed as it was
// made.
void VersionsEditing::donePaste()
{
    if (!m_alignment)
        return;
    m_alignment.reset();
    Q_EMIT changed();
    // Must follow the reset: with an alignment still open, adopt would only put the script off
    // again.
    adoptDeferred();
}

void VersionsEditing::cancelPaste()
{
    if (!m_alignment)
        return;
    const VersionAlignment alignment = *std::exchange(m_alignment, std::nullopt);
    // The paste is undone first, so the waiting outside script is merged with the versions as they
    // stand without it.
    commit(alignment.cancel(m_script));
    adoptDeferred();
}

void VersionsEditing::adoptDeferred()
{
    // m_deferred is emptied before adopting. It holds one script only, the newest that arrived
    // during the paste.
    if (std::optional<Script> deferred = std::exchange(m_deferred, std::nullopt))
        adopt(*deferred);
}

void VersionsEditing::split(qsizetype row, std::optional<qsizetype> position)
{
    if (!m_alignment || row < 0 || row >= m_alignment->cells.size())
        return;
    const std::optional<QString> &cell = m_alignment->cells[row];
    if (!cell || cell->isEmpty())
        return;
    // Only a position inside the cell is used, so neither half is empty: in a cell of 10 units
    // that is 1 to 9. Anything else is replaced by the alignment's own split point, and without
    // one nothing happens.
    if (!position || *position < 1 || *position >= cell->size())
        position = VersionAlignment::splitPoint(*cell);
    if (!position)
        return;
    aligned(m_alignment->split(row, *position));
}

void VersionsEditing::join(qsizetype row)
{
    if (m_alignment)
        aligned(m_alignment->join(row));
}

void VersionsEditing::moveUp(qsizetype row)
{
    if (m_alignment)
        aligned(m_alignment->moveUp(row));
}

void VersionsEditing::moveDown(qsizetype row)
{
    if (m_alignment)
        aligned(m_alignment->moveDown(row));
}

void VersionsEditing::seamAt(qsizetype row)
{
    if (!m_alignment)
        return;
    // Five cells have four boundaries, 0 to 3, so row 9 becomes 3. With fewer than two cells the
    // seam is 0.
    VersionAlignment moved = *m_alignment;
    // The seam is a boundary between two rows, as the alignment keeps it.
    moved.seam = std::clamp<qsizetype>(row, 0, std::max<qsizetype>(moved.cells.size() - 2, 0));
    aligned(moved);
}

void VersionsEditing::alignEdit(qsizetype row, const QString &text)
{
    if (m_alignment)
        aligned(m_alignment->edit(row, text));
}

// Takes in the script from outside and merges its versions with the local ones. The owner is
// called back only if the result holds something the incoming script lacks and it is no echo;
// edits made after an echoed commit were already handed on by their own commits.
void VersionsEditing::adopt(const Script &script)
{
    // While a paste is aligned the versions hold still; the newest outside
    // script is taken once the paste ends.
    if (m_alignment) {
        m_deferred = script;
        return;
    }
    const Script incoming = ScriptVersions::withBlocks(script);
    // The store's echo of one of this editor's own commits changes nothing
    // it has not already; merged against itself it keeps every later edit.
    const bool echo = m_committed.contains(incoming.versions());
    const QList<ScriptVersion> &base = echo ? incoming.versions() : m_outside;
    const MergedVersions merged = mergeVersions(base, m_script.versions(), incoming.versions());
    // base may refer to m_outside itself, so this must stay behind the merge.
    m_outside = incoming.versions();
    // Only the versions are merged; all else, such as the original text, is taken from the
    // incoming script.
    const Script next = incoming.copyWith({.versions = merged.versions});
    const bool moved = next != m_script;
    if (moved) {
        m_script = next;
        // The incoming script may have dropped a version, so the selection and the open edit must
        // not go on pointing at it.
        if (m_selected && !ScriptVersions::versionOf(m_script, *m_selected)) {
            const QStringList languages = ScriptVersions::versionLanguages(m_script);
            m_selected = languages.isEmpty() ? std::nullopt : std::optional<QString>(languages.first());
        }
        if (m_editing && !ScriptVersions::versionOf(m_script, m_editing->language))
            m_editing.reset();
    }
    // Edits of this editor the stored script lacks go back to the store.
    if (!echo && next != incoming && m_onChanged)
        m_onChanged(m_script);
    if (!merged.keptOurs.isEmpty())
        Q_EMIT keptOwnOverOutside(merged.keptOurs);
    if (moved)
        Q_EMIT changed();
}

bool VersionsEditing::applyTranslation(const QString &language, const QString &blockId, const QString &text,
                                       const QString &engineId, const std::optional<QString> &expected,
                                       const QString &sourceHash)
{
    const std::optional<Script> ready = readyForResult(language, blockId, expected);
    if (!ready)
        return false;
    // Written to a separate value first and checked there. Unless an untouched block of this
    // engine then stands in the place, the editor's script stays as it was.
    const Script written = ScriptVersions::withVersionBlock(
        *ready, language, blockId, text, {.engine = engineId, .src = sourceHash, .touched = false});
    const std::optional<VersionBlock> stored = blockIn(written, language, blockId);
    if (!stored || stored->touched || stored->engine != engineId)
        return false;
    commit(written);
    return true;
}

// Stores the original's own text as a touched block without naming an engine, so a later run that
// is not forced leaves it alone.
bool VersionsEditing::applyOwnWords(const QString &language, const QString &blockId, const QString &text,
                                    const std::optional<QString> &expected, const QString &sourceHash)
{
    const std::optional<Script> ready = readyForResult(language, blockId, expected);
    if (!ready)
        return false;
    const Script written = ScriptVersions::withVersionBlock(*ready, language, blockId, text,
                                                            {.src = sourceHash, .touched = true});
    // Compared in normalized form, because that is how block text is stored.
    const std::optional<VersionBlock> stored = blockIn(written, language, blockId);
    if (!stored || stored->text != versionBlockText(text))
        return false;
    commit(written);
    return true;
}

// The signal goes out even when the script is unchanged, since callers may have changed the
// selection, the open edit or the alignment just before. The owner is called only for a real
// change, after m_script holds it.
void VersionsEditing::commit(const Script &script)
{
    if (!script.isSameValue(m_script)) {
        m_script = script;
        // These versions let adopt recognize the owner's echo. Only the newest committedKept are
        // held; an older echo is merged like any outside script.
        m_committed.append(m_script.versions());
        if (m_committed.size() > committedKept)
            m_committed.removeFirst();
        if (m_onChanged)
            m_onChanged(m_script);
    }
    Q_EMIT changed();
}

// Needs an open alignment, which the callers check. A step that changes nothing ends here without
// a signal.
void VersionsEditing::aligned(const VersionAlignment &alignment)
{
    if (alignment == *m_alignment)
        return;
    m_alignment = alignment;
    commit(alignment.apply(m_script));
}

std::optional<VersionBlock> VersionsEditing::blockIn(const Script &script, const QString &language,
                                                     const QString &blockId)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    if (!version)
        return std::nullopt;
    const VersionBlock *block = version->blocks.find(blockId);
    return block ? std::optional<VersionBlock>(*block) : std::nullopt;
}

std::optional<VersionBlock> VersionsEditing::storedBlock(const QString &language,
                                                         const QString &blockId) const
{
    return blockIn(m_script, language, blockId);
}

// Gives the script a result may be written into, or nothing if it must be refused. Missing and
// untouched blocks are open to any result. If a person's block reads "Hallo", an expected "Hallo"
// passes, while "Hallo!" or no expected text is refused.
std::optional<Script> VersionsEditing::readyForResult(const QString &language, const QString &blockId,
                                                      const std::optional<QString> &expected) const
{
    if (m_alignment)
        return std::nullopt;
    const std::optional<VersionBlock> stored = storedBlock(language, blockId);
    if (!stored || !stored->touched)
        return m_script;
    // A person's block is replaced only when the request was made for
    // exactly the text that stands there now.
    if (!expected || stored->text != *expected)
        return std::nullopt;
    // The person's block is taken out on a copy only, so it is still there if the caller's check
    // then fails.
    return ScriptVersions::withoutVersionBlock(m_script, language, blockId);
}

} // namespace kestrovale
