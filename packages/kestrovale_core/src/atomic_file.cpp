#include "kestrovale/core/atomic_file.h"

#include <QFileInfo>

namespace kestrovale {

bool isSharingViolation(const FileError &error)
{
    // Windows reports a file held open elsewhere as a sharing violation or
    // access denied; these are the POSIX conditions of the same moment.
    return error.code == std::errc::device_or_resource_busy || error.code == std::errc::text_file_busy
        || error.code == std::errc::interrupted;
}

Result<void, FileError> writeFileAtomically(FileSystem &files, const AtomicWrite &write)
{
    Result<void, FileError> result = write.freshTemporary ? files.writeNew(write.temporary, write.bytes)
                                                          : files.write(write.temporary, write.bytes);
    if (!result && write.freshTemporary && result.error().code == std::errc::file_exists)
        return result; // someone else's file: leave it alone
    if (result && write.attributes)
        result = files.setAttributes(write.temporary, *write.attributes);
    if (result)
        result = files.flushToDisk(write.temporary);
    if (result)
        result = whileShared(files, [&] { return files.rename(write.temporary, write.target, write.mode); });
    if (!result) {
        files.remove(write.temporary); // best effort: a leftover is swept at the next start
        return result;
    }
    // The rename lives in the folder's entries: until they reach the disk a
    // power cut can bring back the old file.
    return files.syncFolder(QFileInfo(write.target).path());
}

void sweepTemporaries(FileSystem &files, const QString &folder)
{
    const auto entries = files.list(folder);
    if (!entries)
        return;
    for (const FolderEntry &entry : *entries) {
        if (entry.kind != EntryKind::file || !entry.name.endsWith(u".tmp"))
            continue;
        if (!files.remove(folder + u'/' + entry.name))
            return;
    }
}

} // namespace kestrovale
