/*
 * Implements file access on POSIX calls and reports failures as FileError values holding the code,
 * the operation and the path. PosixFileSystem does the work, and FileSystem::system() hands out
 * its one shared instance; the base class answers ENOTSUP for operations an implementation doesn't
 * provide. Paths are converted with QFile::encodeName before each system call. The write, append
 * and writeNew methods all go through writeAll and differ in their open flags and permissions. The
 * free functions at the end build on this interface or check a name before it becomes part of a
 * path.
 */
#include "kestrovale/core/file_system.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrovale {
namespace {

// The codes are errno values, hence the generic category, which also lets callers compare them
// with std::errc.
FileError errorOf(int systemCode, const char *operation, const QString &path)
{
    return FileError{std::error_code(systemCode, std::generic_category()), QString::fromLatin1(operation),
                     path};
}

// Must be called right after the failed call, before anything else can overwrite errno.
FileError lastError(const char *operation, const QString &path)
{
    return errorOf(errno, operation, path);
}

// Closes on every path out, so an early error return leaks no descriptor.
class Descriptor
{
public:
    // Takes ownership of the descriptor. A negative value from a failed open is accepted, and
    // isOpen then tells.
    explicit Descriptor(int fd) : m_fd(fd) {}
    // Runs after the return value has been built, so closing here cannot disturb an errno already
    // stored in an error.
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two copies would close the same number twice, the second time perhaps hitting a file opened
    // in between.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Closes now and reports the close's own error (a delayed write error
    /// of some file systems surfaces only here).
    int close()
    {
        const int result = ::close(m_fd);
        // Cleared even when close failed, because the number may already belong to another file
        // and the destructor must not close it again.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Follows symbolic links, so a link to a folder counts; any stat error gives false.
bool isFolder(const QByteArray &native)
{
    struct stat info {};
    return ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

class PosixFileSystem final : public FileSystem
{
public:
    // Creates the folder and its missing parents. A failure partway leaves the parents already
    // made in place, and the error names the whole path, not the part that failed.
    Result<void, FileError> createFolders(const QString &path) override
    {
        const QByteArray native = QFile::encodeName(path);
        if (native.isEmpty())
            return errorOf(ENOENT, "create folder", path);
        // Walk the parents from the top; each one may already exist.
        for (qsizetype end = 1; end <= native.size(); ++end) {
            // A prefix ends at a slash or at the end of the path: "/a/b" gives "/a" at 2 and
            // "/a/b" at 4. Starting at 1 keeps a leading slash from yielding an empty prefix.
            if (end < native.size() && native[end] != '/')
                continue;
            const QByteArray prefix = native.left(end);
            if (::mkdir(prefix.constData(), 0777) == 0)
                continue;
            // Saved first, since the stat in isFolder may overwrite errno.
            const int code = errno;
            // An existing folder is fine, also when another process made it a moment ago.
            if (code == EEXIST && isFolder(prefix))
                continue;
            // EEXIST at this point means that something other than a folder is in the way, which
            // ENOTDIR says more clearly.
            return errorOf(code == EEXIST ? ENOTDIR : code, "create folder", path);
        }
        return {};
    }

    // Entries come in the order readdir gives them, unsorted and without "." and "..".
    Result<QList<FolderEntry>, FileError> list(const QString &folder) override
    {
        const QByteArray native = QFile::encodeName(folder);
        DIR *directory = ::opendir(native.constData());
        if (!directory)
            return lastError("list", folder);
        QList<FolderEntry> entries;
        for (;;) {
            // readdir returns null both at the end and on failure, and errno alone tells the two
            // apart. It is reset in every round because the stat in kindOf may have set it.
            errno = 0;
            const dirent *entry = ::readdir(directory);
            if (!entry) {
                // Taken before closedir, which may change errno.
                const int code = errno;
                ::closedir(directory);
                // A failure midway drops the entries gathered so far, so a partial listing is not
                // mistaken for a full one.
                if (code != 0)
                    return errorOf(code, "list", folder);
                return entries;
            }
            // Copied, because the next readdir may reuse the entry's buffer.
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            entries.append(FolderEntry{QFile::decodeName(name), kindOf(native, name, entry->d_type)});
        }
    }

    Result<QByteArray, FileError> read(const QString &path) override
    {
        Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (!file.isOpen())
            return lastError("read", path);
        struct stat info {};
        if (::fstat(file.get(), &info) != 0)
            return lastError("read", path);
        // Opening a folder for reading succeeds, so it has to be turned away explicitly.
        if (S_ISDIR(info.st_mode))
            return errorOf(EISDIR, "read", path);
        QByteArray bytes;
        // The size is only a hint for the allocation. The loop reads until end of file, so a file
        // that grows meanwhile, or one that reports size 0 as those in /proc do, is still read in
        // full.
        bytes.reserve(qsizetype(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
            if (count < 0) {
                // A signal arrived before any data was read; trying again loses nothing.
                if (errno == EINTR)
                    continue;
                return lastError("read", path);
            }
            if (count == 0)
                return bytes;
            bytes.append(buffer, qsizetype(count));
        }
    }

    // The old content is gone as soon as the file is opened, so a later failure leaves it empty or
    // partly written.
    Result<void, FileError> write(const QString &path, const QByteArray &bytes) override
    {
        return writeAll(path, bytes, O_TRUNC, "write");
    }

    // fsync works on the file, not on the descriptor that wrote it, so a fresh one also covers
    // earlier writes. Without O_CREAT a missing file is an error.
    Result<void, FileError> flushToDisk(const QString &path) override
    {
        Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
        if (!file.isOpen())
            return lastError("flush", path);
        if (::fsync(file.get()) != 0)
            return lastError("flush", path);
        if (file.close() != 0)
            return lastError("flush", path);
        return {};
    }

    // Errors name the source path, even when the target is the cause. In the mode that doesn't
    // replace, an existing target makes the call fail with EEXIST.
    Result<void, FileError> rename(const QString &from, const QString &to, RenameMode mode) override
    {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        if (mode == RenameMode::replace) {
            // QFile::rename refuses to replace; POSIX rename swaps in one step.
            if (::rename(source.constData(), target.constData()) != 0)
                return lastError("rename", from);
            return {};
        }
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return {};
        // EINVAL means that the file system lacks the flag and ENOSYS that the kernel lacks the
        // call. Any other error is a real answer and must not reach the fallback.
        if (errno != EINVAL && errno != ENOSYS)
            return lastError("rename", from);
        // File systems without RENAME_NOREPLACE: a hard link fails on an
        // existing target just as atomically.
        if (::link(source.constData(), target.constData()) != 0)
            return lastError("rename", from);
        ::unlink(source.constData());
        return {};
    }

    // Removes a symbolic link itself, not its target. Folders need removeFolder.
    Result<void, FileError> remove(const QString &path) override
    {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            return lastError("remove", path);
        return {};
    }

    // Makes created, renamed or removed names in the folder durable; syncing a file alone does not
    // ensure that its folder entry is on disk.
    Result<void, FileError> syncFolder(const QString &folder) override
    {
        Descriptor directory(::open(QFile::encodeName(folder).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!directory.isOpen())
            return lastError("sync folder", folder);
        // Some file systems (and FUSE layers) refuse fsync on a folder.
        if (::fsync(directory.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
            return lastError("sync folder", folder);
        return {};
    }

    // With O_APPEND the kernel puts each write at the current end, even if another process has
    // added to the file since it was opened.
    Result<void, FileError> append(const QString &path, const QByteArray &bytes) override
    {
        return writeAll(path, bytes, O_APPEND, "append");
    }

    Result<qint64, FileError> length(const QString &path) override
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return lastError("length", path);
        if (S_ISDIR(info.st_mode))
            return errorOf(EISDIR, "length", path);
        return qint64(info.st_size);
    }

    // Reads up to count bytes and returns fewer when the range passes the end: offset 8 and count
    // 5 in a 10-byte file give 2 bytes, and an offset beyond the end gives none.
    Result<QByteArray, FileError> readRange(const QString &path, qint64 offset, qint64 count) override
    {
        Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (!file.isOpen())
            return lastError("read", path);
        // A negative count is taken as 0. The buffer starts uninitialised, so the truncate below
        // must cut off whatever was not filled.
        QByteArray bytes(qsizetype(qMax<qint64>(count, 0)), Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < bytes.size()) {
            // pread may deliver less than asked, so position and remaining size are worked out
            // anew from filled each time.
            const ssize_t got = ::pread(file.get(), bytes.data() + filled, size_t(bytes.size() - filled),
                                        off_t(offset + filled));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return lastError("read", path);
            }
            if (got == 0)
                break;
            filled += got;
        }
        bytes.truncate(filled);
        return bytes;
    }

    // Succeeds on an empty folder only; nothing is removed recursively.
    Result<void, FileError> removeFolder(const QString &path) override
    {
        if (::rmdir(QFile::encodeName(path).constData()) != 0)
            return lastError("remove folder", path);
        return {};
    }

    Result<void, FileError> restrictToOwner(const QString &path) override
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0)
            return lastError("restrict", path);
        // A folder gets 0700 and a file 0600, since a folder can't be entered without its execute
        // bit.
        if (::chmod(name.constData(), S_ISDIR(info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR)) != 0)
            return lastError("restrict", path);
        return {};
    }

    // Follows links, so a link and its target give the same identity.
    Result<FileIdentity, FileError> identify(const QString &path) override
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return lastError("identify", path);
        // Times are folded into one count of nanoseconds: 1 s and 5 ns become 1000000005. The
        // change time is kept as well because it moves even when setModifiedTime puts the modified
        // time back.
        return FileIdentity{quint64(info.st_dev),
                            quint64(info.st_ino),
                            qint64(info.st_size),
                            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec,
                            S_ISREG(info.st_mode)       ? EntryKind::file
                                : S_ISDIR(info.st_mode) ? EntryKind::folder
                                                        : EntryKind::other};
    }

    Result<void, FileError> setModifiedTime(const QString &path, qint64 modifiedNs) override
    {
        // Floor division, so that times before the epoch stay in order.
        qint64 seconds = modifiedNs / 1000000000;
        qint64 rest = modifiedNs % 1000000000;
        // utimensat needs nanoseconds from 0 to 999999999. For -1500000000 the division gives -1
        // and -500000000, which becomes -2 s plus 500000000 ns.
        if (rest < 0) {
            rest += 1000000000;
            --seconds;
        }
        // The first slot is the access time, which UTIME_OMIT leaves as it is.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), long(rest)}};
        if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
            return lastError("set time", path);
        return {};
    }

    // O_EXCL makes the open fail if anything has that name, a dangling link included. The new file
    // is readable and writable by its owner alone from the start.
    Result<void, FileError> writeNew(const QString &path, const QByteArray &bytes) override
    {
        return writeAll(path, bytes, O_EXCL | O_NOFOLLOW, "write new", 0600);
    }

    // Checks that the file exists and may be appended to, without creating it or changing its
    // content.
    Result<void, FileError> probeAppend(const QString &path) override
    {
        Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
        if (!file.isOpen())
            return lastError("probe append", path);
        if (file.close() != 0)
            return lastError("probe append", path);
        return {};
    }

    // Resolves links, "." and "..". The whole path has to exist, or realpath fails.
    Result<QString, FileError> canonicalPath(const QString &path) override
    {
        const QByteArray native = QFile::encodeName(path);
        if (native.isEmpty())
            return errorOf(ENOENT, "canonical", path);
        // Given a null buffer, realpath allocates the result with malloc, so it must be released
        // with free.
        char *resolved = ::realpath(native.constData(), nullptr);
        if (!resolved)
            return lastError("canonical", path);
        const QString text = QFile::decodeName(resolved);
        ::free(resolved);
        return text;
    }

    Result<FileAttributes, FileError> attributes(const QString &path) override
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return lastError("attributes", path);
        // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
        // becomes 0644.
        return FileAttributes{quint32(info.st_mode & 07777), quint32(info.st_uid), quint32(info.st_gid)};
    }

    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer. Success does not
    // promise the wanted owner and group, because a refusal with EPERM is accepted for both; the
    // mode is applied either way.
    Result<void, FileError> setAttributes(const QString &path, const FileAttributes &wanted) override
    {
        // Through a descriptor opened without following a link, so that a
        // link swapped in for the file after it was made is refused instead
        // of handing its target the wanted owner and mode.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return lastError("set attributes", path);
        // Keeps errno before close can change it. The descriptor is a plain int here, so every
        // return after the open has to close it, through this lambda or directly.
        const auto failed = [&] {
            const int error = errno;
            ::close(fd);
            return errorOf(error, "set attributes", path);
        };
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            return failed();
        if (info.st_uid != wanted.owner || info.st_gid != wanted.group) {
            // Only root may give a file away; anyone else keeps their own
            // copy, but may still hand it to a group of theirs, which keeps
            // a shared file open to the group it was shared with.
            if (::fchown(fd, wanted.owner, wanted.group) != 0) {
                if (errno != EPERM)
                    return failed();
                // An owner of -1 tells fchown to leave the owner alone and change the group only.
                if (info.st_gid != wanted.group && ::fchown(fd, uid_t(-1), wanted.group) != 0
                    && errno != EPERM)
                    return failed();
            }
        }
        // After chown, which clears set-id bits.
        if (::fchmod(fd, mode_t(wanted.mode)) != 0)
            return failed();
        ::close(fd);
        return {};
    }

private:
    // The type from readdir usually saves a stat per entry. Links are followed, so a link to a
    // folder is listed as a folder.
    static EntryKind kindOf(const QByteArray &folder, const QByteArray &name, unsigned char type)
    {
        switch (type) {
        case DT_REG:
            return EntryKind::file;
        case DT_DIR:
            return EntryKind::folder;
        case DT_LNK:
        // Some file systems do not fill in the type, so it has to be looked up like a link's
        // target.
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::other;
        }
        struct stat info {};
        const QByteArray path = folder + '/' + name;
        // Reached for a dangling link or an entry that vanished since readdir; the listing goes on
        // with it as other.
        if (::stat(path.constData(), &info) != 0)
            return EntryKind::other;
        if (S_ISREG(info.st_mode))
            return EntryKind::file;
        return S_ISDIR(info.st_mode) ? EntryKind::folder : EntryKind::other;
    }

    /// Opens the file for writing (created when missing, `mode` says whether
    /// it starts empty or grows) and writes every byte, going on after an
    /// interrupted write.
    static Result<void, FileError> writeAll(const QString &path, const QByteArray &bytes, int mode,
                                            const char *operation, mode_t permissions = 0666)
    {
        // The permissions apply only when the file is created, and the process's umask narrows
        // them; an existing file keeps its own.
        Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | mode | O_CLOEXEC,
                               permissions));
        if (!file.isOpen())
            return lastError(operation, path);
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        // write may accept only part of the data: if 3 of 10 bytes go out, the next round starts
        // at byte 3 with 7 left.
        while (left > 0) {
            const ssize_t count = ::write(file.get(), data, size_t(left));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return lastError(operation, path);
            }
            data += count;
            left -= count;
        }
        // Closed explicitly so that a late write error is reported; the destructor would ignore
        // it.
        if (file.close() != 0)
            return lastError(operation, path);
        return {};
    }
};

} // namespace

// This and the other ENOTSUP bodies below are defaults: an implementation that does not override
// one reports the operation as unsupported, with the same operation names that PosixFileSystem
// uses.
Result<FileIdentity, FileError> FileSystem::identify(const QString &path)
{
    return errorOf(ENOTSUP, "identify", path);
}

Result<void, FileError> FileSystem::setModifiedTime(const QString &path, qint64)
{
    return errorOf(ENOTSUP, "set time", path);
}

Result<void, FileError> FileSystem::writeNew(const QString &path, const QByteArray &)
{
    return errorOf(ENOTSUP, "write new", path);
}

Result<void, FileError> FileSystem::probeAppend(const QString &path)
{
    return errorOf(ENOTSUP, "probe append", path);
}

Result<QString, FileError> FileSystem::canonicalPath(const QString &path)
{
    return errorOf(ENOTSUP, "canonical", path);
}

Result<FileAttributes, FileError> FileSystem::attributes(const QString &path)
{
    return errorOf(ENOTSUP, "attributes", path);
}

Result<void, FileError> FileSystem::setAttributes(const QString &path, const FileAttributes &)
{
    return errorOf(ENOTSUP, "set attributes", path);
}

Result<void, FileError> FileSystem::append(const QString &path, const QByteArray &)
{
    return errorOf(ENOTSUP, "append", path);
}

Result<qint64, FileError> FileSystem::length(const QString &path)
{
    return errorOf(ENOTSUP, "length", path);
}

Result<QByteArray, FileError> FileSystem::readRange(const QString &path, qint64, qint64)
{
    return errorOf(ENOTSUP, "read", path);
}

Result<void, FileError> FileSystem::removeFolder(const QString &path)
{
    return errorOf(ENOTSUP, "remove folder", path);
}

Result<void, FileError> FileSystem::restrictToOwner(const QString &path)
{
    return errorOf(ENOTSUP, "restrict", path);
}

// Gives, for example, "list /x: No such file or directory"; with a zero code the part from the
// colon on is left out.
QString FileError::message() const
{
    QString text = operation + u' ' + path;
    if (code)
        text += u": " + QString::fromLocal8Bit(code.message().c_str());
    return text;
}

// Blocks the calling thread for at least the given time.
void FileSystem::pause(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

std::shared_ptr<FileSystem> FileSystem::system()
{
    // A function-local static is created once, on first use, even when several threads arrive
    // together. PosixFileSystem adds no fields of its own, so sharing it brings no shared state.
    static const std::shared_ptr<FileSystem> instance = std::make_shared<PosixFileSystem>();
    return instance;
}

// Fails on malformed bytes instead of returning text with replacement characters. A read error is
// passed on unchanged.
Result<QString, FileError> readUtf8(FileSystem &files, const QString &path)
{
    Result<QByteArray, FileError> bytes = files.read(path);
    if (!bytes)
        return bytes.error();
    // Stateless makes a sequence cut off at the end of the file an error; otherwise the decoder
    // would hold it back and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode is lazy and converts on assignment to QString, so the type must be spelled out here;
    // with auto, hasError would be asked before any decoding.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return FileError{std::make_error_code(std::errc::illegal_byte_sequence), QStringLiteral("read"),
                         path};
    return text;
}

// Accepts a name that can be only a single path component. "a/b" and ".." are refused, while "..a"
// passes.
bool isSafeFileName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar unit : name) {
        // The backslash is refused too, although POSIX allows it in names. A null character would
        // end the C string early, so the system call would see a shorter name.
        if (unit == u'/' || unit == u'\\' || unit == u'\0')
            return false;
    }
    return true;
}

} // namespace kestrovale
