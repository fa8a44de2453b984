#pragma once

#include "kestrovale/core/file_system.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

/// True for the errors that mean someone holds the file for a moment (busy,
/// text file busy, interrupted): worth trying again.
bool isSharingViolation(const FileError &error);

/// The retry rule of file operations: runs `action` (a callable returning a
/// `Result<..., FileError>`) again while it fails with a sharing violation,
/// waiting attempt × 5 ms after attempt 1 to 19 (950 ms at most in all).
/// The 20th failure and every other error come back unchanged.
template <typename Action>
auto whileShared(FileSystem &files, Action &&action) -> decltype(action())
{
    constexpr int maxAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        auto result = action();
        if (result.ok() || attempt == maxAttempts || !isSharingViolation(result.error()))
            return result;
        files.pause(std::chrono::milliseconds(attempt * 5));
    }
}

/// One atomic replacement of a file.
struct AtomicWrite {
    QString target;
    /// Beside the target and ending in ".tmp", so that a sweep at the next
    /// start finds it when a crash interrupts the write.
    QString temporary;
    QByteArray bytes;
    RenameMode mode = RenameMode::replace;
    /// Given to the temporary before it replaces the target, so that the
    /// new file keeps the permissions and owners of the one it replaces.
    std::optional<FileAttributes> attributes;
    /// The temporary is made with `writeNew`: for folders that others can
    /// write, where a link put at the temporary's name must not redirect
    /// the bytes. A name already taken fails the write.
    bool freshTemporary = false;
};

/// The system's one way to write a file: the bytes go to the temporary file,
/// which is flushed to the disk (so a power loss leaves the old file or the
/// whole new one, never an empty one) and renamed over the target, retried
/// while shared; then the folder is synced, so that the rename itself is on
/// the disk when the call returns. On a failure before the rename the
/// temporary is removed (unless `freshTemporary` found its name taken:
/// then it is not ours), the target stays as it was and the error comes
/// back; a failed folder sync comes back as an error too, though the target
/// already holds the new bytes.
///
///     const AtomicWrite write{.target = path, .temporary = path + u".tmp"_s,
///                             .bytes = json.toUtf8()};
///     if (const auto written = writeFileAtomically(files, write); !written)
///         return written.error();
Result<void, FileError> writeFileAtomically(FileSystem &files, const AtomicWrite &write);

/// Deletes every file directly in the folder whose name ends with ".tmp",
/// the leftovers of interrupted writes. The first error ends the sweep
/// silently; a missing folder has nothing to sweep.
void sweepTemporaries(FileSystem &files, const QString &folder);

} // namespace kestrovale
