/*
 * Repairs and stamps a script on its way to the store. Formatting or block ids that do not fit are
 * rebuilt from the stored copy if that copy is consistent itself, and made afresh otherwise. The
 * inputs are never changed: each step returns a new value, or the script as given when it needs no
 * repair.
 */
#include "save_backstops.h"

#include "kestrovale/domain/script_blocks.h"
#include "kestrovale/domain/script_versions.h"

#include <algorithm>

namespace kestrovale {
namespace {

// Missing formatting counts as not fitting.
bool formatFitsText(const Script &script)
{
    return script.format() && script.format()->matches(script.text());
}

} // namespace

bool needsStoredCopy(const Script &script, const std::optional<ScriptStamp> &stamp)
{
    return stamp || !formatFitsText(script) || !ScriptVersions::hasBlocks(script);
}

Script withFormatBackstop(const Script &script, const std::optional<Script> &stored)
{
    if (formatFitsText(script))
        return script;
    // Stored formatting that does not fit its own text is no base for a rebase, so it is passed
    // over for the empty formatting.
    if (stored && formatFitsText(*stored)) {
        const ScriptFormat rebased = stored->format()->rebase(stored->text(), script.text());
        return script.copyWith({.format = Replace<ScriptFormat>::with(rebased)});
    }
    return script.copyWith({.format = Replace<ScriptFormat>::with(ScriptFormat::empty(script.text()))});
}

Script withBlocksBackstop(const Script &script, const std::optional<Script> &stored)
{
    if (ScriptVersions::hasBlocks(script))
        return script;
    // Versions that the caller did bring are kept, even when its block ids are missing or invalid.
    const bool knowsNothingOfBlocks = !script.blockIds() && script.versions().isEmpty();
    const QList<ScriptVersion> versions = knowsNothingOfBlocks
        ? (stored ? stored->versions() : QList<ScriptVersion>())
        : script.versions();
    const Script cleared = script.copyWith({.versions = versions, .blockIds = Replace<QStringList>::none()});

    if (stored && ScriptVersions::hasBlocks(*stored)) {
        const QStringList &storedIds = *stored->blockIds();
        const QSet<QString> carried(storedIds.cbegin(), storedIds.cend());
        const QStringList ids = BlockIds::realign(cleared.paragraphs(), stored->paragraphs(), storedIds,
                                                  ScriptVersions::versionOrphans(cleared, carried));
        return cleared.copyWith({.blockIds = Replace<QStringList>::with(ids)});
    }
    return ScriptVersions::withBlocks(cleared);
}

Script stampedForSave(const Script &script, const std::optional<Script> &stored,
                      const std::optional<ScriptStamp> &stamp, const DateTime &time)
{
    if (!stamp)
        return script.copyWith({.updatedAt = time});
    // With -1 for no stored copy, a new script at revision 0 becomes max(0, -1) + 1 = 1. A script
    // at 3 over a stored 5 becomes 6, so the revision passes both. A home the script already has
    // wins over the stamp's.
    const qint64 storedRev = stored ? stored->rev() : -1;
    return script.copyWith({.updatedAt = time,
                            .home = script.home() ? *script.home() : stamp->home,
                            .rev = std::max(script.rev(), storedRev) + 1,
                            .lastEditedBy = stamp->editor});
}

} // namespace kestrovale
