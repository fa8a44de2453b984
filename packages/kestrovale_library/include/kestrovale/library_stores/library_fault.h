#pragma once

#include <QString>

#include <functional>

namespace kestrovale {

/// A change of the library that did not reach the disk: a record of the
/// preferences whose write failed, or a text whose save failed. What was
/// changed in memory stays; a record's next write carries it.
struct LibraryFault {
    /// The record's key ("collections.v1", "library.layout.v1"), or "script "
    /// and the text's id.
    QString what;
    /// The file or repository error.
    QString message;

    /// "[library] collections.v1 not saved: No space left on device"
    QString logLine() const;

    friend bool operator==(const LibraryFault &, const LibraryFault &) = default;
};

/// Where the library tells its faults: the desktop logs them and shows the
/// user a notice.
using LibraryFaultReport = std::function<void(const LibraryFault &fault)>;

/// The report of a store given none: the fault's line in the log.
void logLibraryFault(const LibraryFault &fault);

} // namespace kestrovale
