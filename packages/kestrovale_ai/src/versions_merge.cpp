/*
 * Merges two edited lists of script versions against the list both grew from, first per language
 * and then per block. `mergeVersions` looks up each language on the three sides and hands the
 * results to `mergeVersion`, which adds to the one shared list of kept blocks. A missing version
 * or block is an empty optional throughout, so `pick` and the comparisons treat adding, changing
 * and removing alike.
 */
#include "versions_merge.h"

#include <optional>

namespace kestrovale {

namespace {

std::optional<ScriptVersion> versionIn(const QList<ScriptVersion> &versions, const QString &language)
{
    for (const ScriptVersion &version : versions)
        if (version.lang == language)
            return version;
    return std::nullopt;
}

std::optional<VersionBlock> blockIn(const std::optional<ScriptVersion> &version, const QString &blockId)
{
    return version ? version->blocks.value(blockId) : std::nullopt;
}

/// One side's change of a value against the base wins; where both changed
/// it differently, ours stays and `conflict` is set.
template <typename Value>
Value pick(const Value &base, const Value &ours, const Value &theirs, bool &conflict)
{
    // With base "a", ours "b" and theirs "c" the result is "b" and `conflict` is set; were theirs
    // "b" as well, the sides would agree and the flag would stay as the caller initialised it.
    if (ours == base)
        return theirs;
    if (theirs != base && theirs != ours)
        conflict = true;
    return ours;
}

/// The merged version of one language, or none when it is gone.
std::optional<ScriptVersion> mergeVersion(const QString &language, const std::optional<ScriptVersion> &base,
                                          const std::optional<ScriptVersion> &ours,
                                          const std::optional<ScriptVersion> &theirs, QStringList &keptOurs)
{
    // An unchanged side takes the other's whole state, removal included. A language only the other
    // side added also lands here, as two empty optionals that compare equal.
    if (ours == base)
        return theirs;
    if (theirs == base)
        return ours;
    // Both sides changed it. Where one removed it, this side's choice stays
    // and the blocks the other changed are named.
    if (!ours && !theirs)
        return std::nullopt;
    if (!ours || !theirs) {
        const ScriptVersion &kept = ours ? *ours : *theirs;
        for (const QString &id : kept.blocks.keys())
            if (kept.blocks.value(id) != blockIn(base, id))
                keptOurs.append(language + u'/' + id);
        return ours;
    }
    QStringList ids = theirs->blocks.keys();
    for (const auto *side : {&ours, &base})
        if (*side)
            for (const QString &id : (*side)->blocks.keys())
                if (!ids.contains(id))
                    ids.append(id);
    // An engine changed differently on both sides keeps ours too, but this flag goes nowhere:
    // `keptOurs` names blocks only.
    bool engineConflict = false;
    ScriptVersion merged{
        .lang = language,
        .engine = pick(base ? base->engine : std::nullopt, ours->engine, theirs->engine, engineConflict),
        .blocks = {},
    };
    for (const QString &id : ids) {
        bool conflict = false;
        const std::optional<VersionBlock> block = pick(blockIn(base, id), blockIn(ours, id),
                                                       blockIn(theirs, id), conflict);
        if (conflict)
            keptOurs.append(language + u'/' + id);
        // An empty result means the block is gone. One deleted in `ours` but changed in `theirs`
        // is therefore left out here, yet still named above.
        if (block)
            merged.blocks.insert(id, *block);
    }
    return merged;
}

} // namespace

MergedVersions mergeVersions(const QList<ScriptVersion> &base, const QList<ScriptVersion> &ours,
                             const QList<ScriptVersion> &theirs)
{
    QStringList languages;
    for (const auto *side : {&theirs, &ours, &base})
        for (const ScriptVersion &version : *side)
            if (!languages.contains(version.lang))
                languages.append(version.lang);
    MergedVersions result;
    for (const QString &language : languages)
        if (auto version = mergeVersion(language, versionIn(base, language), versionIn(ours, language),
                                        versionIn(theirs, language), result.keptOurs))
            result.versions.append(std::move(*version));
    return result;
}

} // namespace kestrovale
