/*
 * Picks the mark a script block carries in one language, from whether its version exists, is out
 * of date or was touched.
 */
#include "kestrovale/devices/version_mark.h"

#include "kestrovale/domain/script_versions.h"

namespace kestrovale {

VersionMark::Kind VersionMark::of(const Script &script, const QString &language, const QString &blockId)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    const VersionBlock *block = version ? version->blocks.find(blockId) : nullptr;
    // Covers a missing version as well as a missing block, and keeps `block` valid for the last
    // line.
    if (!block)
        return VersionMark::missing;
    switch (ScriptVersions::versionBlockState(script, language, blockId)) {
    case VersionBlockState::missing:
        return VersionMark::missing;
    case VersionBlockState::stale:
        return VersionMark::stale;
    case VersionBlockState::fine:
        break;
    }
    return block->touched ? VersionMark::none : VersionMark::machine;
}

} // namespace kestrovale
