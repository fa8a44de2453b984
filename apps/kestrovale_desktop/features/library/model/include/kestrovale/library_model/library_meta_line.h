#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/library_model/library_source.h"

namespace kestrovale {

/// The status line under a page's heading, before it is put into words.
struct LibraryMetaLine {
    enum class Kind {
        thisComputer,    ///< "Source of truth · n texts · stored locally"
        onlineSynced,    ///< "Online · synced just now · n texts"
        inItsSession,    ///< offline, but its library is in its session
        offlineSnapshot, ///< "Offline · last snapshot <when>"
    };
    Kind kind = Kind::thisComputer;
    /// The dot is green, else in the tertiary text colour.
    bool reachable = true;
    qsizetype count = 0;
    /// For a snapshot: the newest `updatedAt` of the device's texts, or now.
    DateTime lastSeen;
    friend bool operator==(const LibraryMetaLine &, const LibraryMetaLine &) = default;
};

LibraryMetaLine libraryMetaLine(const LibrarySource &source, const DateTime &now);

} // namespace kestrovale
