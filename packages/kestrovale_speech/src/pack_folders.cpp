#include "pack_folders.h"

#include "kestrovale/core/atomic_file.h"

namespace kestrovale::speech_detail {

bool folderExists(FileSystem &files, const QString &path)
{
    return files.list(path).ok();
}

bool fileExists(FileSystem &files, const QString &path)
{
    return files.length(path).ok();
}

Result<void, FileError> removeTree(FileSystem &files, const QString &path)
{
    const auto entries = files.list(path);
    if (!entries) {
        if (entries.error().isMissing())
            return {};
        // Not a folder: a file (or a link) to unlink.
        if (entries.error().code == std::errc::not_a_directory) {
            const auto removed = files.remove(path);
            if (!removed && !removed.error().isMissing())
                return removed.error();
            return {};
        }
        return entries.error();
    }
    for (const FolderEntry &entry : *entries) {
        const QString child = path + u'/' + entry.name;
        if (entry.kind == EntryKind::folder) {
            if (const auto removed = removeTree(files, child); !removed)
                return removed;
        } else if (const auto removed = files.remove(child); !removed && !removed.error().isMissing()) {
            return removed.error();
        }
    }
    const auto removed = files.removeFolder(path);
    if (!removed && !removed.error().isMissing())
        return removed.error();
    return {};
}

std::optional<qint64> newestModificationNs(FileSystem &files, const QString &path)
{
    const auto identity = files.identify(path);
    if (!identity)
        return std::nullopt;
    qint64 newest = identity->modifiedNs;
    const auto entries = files.list(path);
    if (!entries)
        return newest;
    for (const FolderEntry &entry : *entries) {
        const auto below = newestModificationNs(files, path + u'/' + entry.name);
        if (!below)
            return std::nullopt;
        newest = qMax(newest, *below);
    }
    return newest;
}

bool isSafeSegment(const QString &text)
{
    return isSafeFileName(text);
}

std::optional<QString> readMarker(FileSystem &files, const QString &path)
{
    const auto text = readUtf8(files, path);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

Result<void, FileError> writeMarker(FileSystem &files, const QString &path, const QString &text)
{
    return writeFileAtomically(
        files, AtomicWrite{.target = path, .temporary = path + u".tmp", .bytes = text.toUtf8()});
}

} // namespace kestrovale::speech_detail
