/*
 * Chooses the status line of a library source, testing this computer first, then online, then a
 * session, and falling back to the offline snapshot.
 */
#include "kestrovale/library_model/library_meta_line.h"

namespace kestrovale {

LibraryMetaLine libraryMetaLine(const LibrarySource &source, const DateTime &now)
{
    using Kind = LibraryMetaLine::Kind;
    if (source.isThisMac)
        return {.kind = Kind::thisComputer, .reachable = true, .count = source.scriptCount, .lastSeen = {}};
    if (source.online)
        return {.kind = Kind::onlineSynced, .reachable = true, .count = source.scriptCount, .lastSeen = {}};
    if (source.mounted && source.mounted->inItsSession)
        return {.kind = Kind::inItsSession, .reachable = true, .count = source.scriptCount, .lastSeen = {}};
    // An offline source was last seen when its newest script was updated. With nothing mounted, or
    // no scripts, now is used.
    std::optional<DateTime> newest;
    if (source.mounted)
        for (const Script &script : source.mounted->scripts)
            if (!newest || newest->isBefore(script.updatedAt()))
                newest = script.updatedAt();
    return {.kind = Kind::offlineSnapshot,
            .reachable = false,
            .count = source.scriptCount,
            .lastSeen = newest.value_or(now)};
}

} // namespace kestrovale
