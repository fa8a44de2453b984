#pragma once

#include "kestrovale/core/file_system.h"

#include <QDateTime>

#include <optional>

namespace kestrovale::speech_detail {

bool folderExists(FileSystem &files, const QString &path);
bool fileExists(FileSystem &files, const QString &path);
/// Deletes a file or a folder with everything in it; a missing path is fine.
Result<void, FileError> removeTree(FileSystem &files, const QString &path);
/// The newest modification time of the path and of everything below it;
/// none when something cannot be read.
std::optional<qint64> newestModificationNs(FileSystem &files, const QString &path);
/// True when the safe text can stand as one path segment (a version folder).
bool isSafeSegment(const QString &text);

/// The trimmed text of a small marker file; none when missing, empty or unreadable.
std::optional<QString> readMarker(FileSystem &files, const QString &path);
/// ".release" and ".partial" are written atomically and flushed.
Result<void, FileError> writeMarker(FileSystem &files, const QString &path, const QString &text);

} // namespace kestrovale::speech_detail
