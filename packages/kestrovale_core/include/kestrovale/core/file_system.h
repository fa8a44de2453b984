#pragma once

#include "kestrovale/core/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>
#include <memory>
#include <system_error>

namespace kestrovale {

/// A failed file operation. `code` is the system's error: compare it with
/// `std::errc` conditions (`code == std::errc::no_such_file_or_directory`),
/// never with raw numbers, which differ between systems.
struct FileError {
    std::error_code code;
    QString
        operation; ///< "read", "write", "write new", "append", "probe append", "length", "flush", "rename", "remove", "remove folder", "restrict", "list", "create folder", "identify", "sync folder", "canonical", "attributes", "set attributes", "set time"
    QString path;

    /// "rename /a/x.json.0.tmp: Device or resource busy"
    QString message() const;
    bool isMissing() const { return code == std::errc::no_such_file_or_directory; }
    friend bool operator==(const FileError &, const FileError &) = default;
};

enum class EntryKind { file, folder, other };

/// One direct entry of a folder; links count as what they point to.
struct FolderEntry {
    QString name;
    EntryKind kind = EntryKind::other;
    friend bool operator==(const FolderEntry &, const FolderEntry &) = default;
};

/// What tells one version of a file from another. Every atomic write makes
/// a new file (a new inode), and a rewrite in place changes the times, so an
/// unchanged identity means unchanged bytes.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    /// What the path leads to, so that a reader can refuse a folder before
    /// it opens it.
    EntryKind kind = EntryKind::other;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

/// Who owns a file and who may use it: what a replacement must carry over
/// so that rewriting someone's file does not change its permissions.
struct FileAttributes {
    quint32 mode = 0; ///< the permission bits (07777)
    quint32 owner = 0;
    quint32 group = 0;
    friend bool operator==(const FileAttributes &, const FileAttributes &) = default;
};

enum class RenameMode {
    replace,      ///< the target, if any, is replaced in one step
    keepExisting, ///< an existing target is left alone: the rename fails with file_exists
};

/// The file layer every store goes through, so that tests can make any
/// operation fail (tests run as root, where permission bits stop nothing).
/// Every operation is blocking and may be called from any thread at once;
/// stores call it from background jobs, never on the event loop.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    /// The folder and every missing parent; an existing folder is fine.
    virtual Result<void, FileError> createFolders(const QString &path) = 0;
    /// The direct entries of a folder, without "." and "..", in no set order.
    virtual Result<QList<FolderEntry>, FileError> list(const QString &folder) = 0;
    virtual Result<QByteArray, FileError> read(const QString &path) = 0;
    /// Creates or truncates the file and writes every byte.
    virtual Result<void, FileError> write(const QString &path, const QByteArray &bytes) = 0;
    /// Forces the file's content onto the disk (fsync).
    virtual Result<void, FileError> flushToDisk(const QString &path) = 0;
    virtual Result<void, FileError> rename(const QString &from, const QString &to, RenameMode mode) = 0;
    virtual Result<void, FileError> remove(const QString &path) = 0;
    /// Forces the folder's entries (the names renames and removals changed)
    /// onto the disk: the folder opened read-only and fsync'd. File systems
    /// that cannot sync a folder count as done.
    virtual Result<void, FileError> syncFolder(const QString &folder) = 0;
    /// Adds the bytes at the end of the file, creating it when missing.
    virtual Result<void, FileError> append(const QString &path, const QByteArray &bytes);
    /// The file's length in bytes.
    virtual Result<qint64, FileError> length(const QString &path);
    /// Up to `count` bytes from `offset`; fewer only at the end of the file.
    /// Lets large files be streamed.
    virtual Result<QByteArray, FileError> readRange(const QString &path, qint64 offset, qint64 count);
    /// Removes an empty folder.
    virtual Result<void, FileError> removeFolder(const QString &path);
    /// Leaves a folder (mode 0700) or a file (mode 0600) to its owner alone,
    /// whatever the umask gave it: for personal data such as a voice sample.
    virtual Result<void, FileError> restrictToOwner(const QString &path);
    /// The identity of the file as it is now. A layer that cannot tell
    /// fails with `std::errc::not_supported`, and callers then
    /// read the file every time.
    virtual Result<FileIdentity, FileError> identify(const QString &path);
    /// Sets the file's last-modified time (nanoseconds since the epoch), as
    /// a copy that keeps the time of its original needs.
    virtual Result<void, FileError> setModifiedTime(const QString &path, qint64 modifiedNs);

    /// Creates the file, which must not exist yet, and writes every byte. A
    /// name already taken, by a file or a symbolic link, fails with
    /// `file_exists`: nobody can redirect the write by placing a link there.
    /// The file starts readable by its owner only, so that a copy of a
    /// private file is never open to others before it takes the original's
    /// permissions.
    virtual Result<void, FileError> writeNew(const QString &path, const QByteArray &bytes);
    /// Opens the existing file for appending and closes it without writing:
    /// tells whether the system lets this process write it. A missing file
    /// fails (`no_such_file_or_directory`) and is not created.
    virtual Result<void, FileError> probeAppend(const QString &path);
    /// The absolute path with every symbolic link, "." and ".." resolved;
    /// fails when the file or a folder on the way does not exist.
    virtual Result<QString, FileError> canonicalPath(const QString &path);
    /// The permission bits and owners of the file a path leads to.
    virtual Result<FileAttributes, FileError> attributes(const QString &path);
    /// Gives the file at the path itself (a link there is refused) these
    /// permission bits and, when they differ and the system allows this
    /// process to, these owners, or at least the group; a refused change of
    /// owner is not an error, a refused change of mode is.
    virtual Result<void, FileError> setAttributes(const QString &path, const FileAttributes &attributes);

    /// The wait between two attempts of a retried operation. A test layer
    /// records it and returns at once.
    virtual void pause(std::chrono::milliseconds duration);

    /// The machine's own file system (POSIX calls).
    static std::shared_ptr<FileSystem> system();
};

/// The file's bytes as UTF-8 text; bytes that are not valid UTF-8 fail the
/// read with `std::errc::illegal_byte_sequence`.
Result<QString, FileError> readUtf8(FileSystem &files, const QString &path);

/// True when the name can stand as one file name inside a folder: not empty,
/// neither "." nor "..", and without "/", "\" and NUL.
bool isSafeFileName(QStringView name);

} // namespace kestrovale
