#pragma once

#include "kestrovale/core/file_system.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace kestrovale::testing {

/// The machine's file system for tests of stores: every call is logged, a
/// fault hook makes chosen calls fail before they reach the disk (tests run
/// as root, where permission bits stop nothing), retry pauses are recorded
/// instead of slept, and a gate can hold one folder listing until released.
/// Stores call it from background jobs: all state is guarded.
class ScriptedFileSystem final : public FileSystem
{
public:
    /// Given the operation ("read", "rename", ...) and the path, the error
    /// the call fails with, or none to let it through.
    using Fault = std::function<std::optional<std::errc>(const QString &operation, const QString &path)>;

    void setFault(Fault fault);
    /// "operation file-name" for every call so far.
    QStringList log() const;
    std::vector<std::chrono::milliseconds> pauses() const;

    /// The next listing waits in `list` until `releaseListing` (at most
    /// 30 s, so that a broken test fails instead of hanging).
    void holdNextListing();
    /// A listing is waiting in `list` right now.
    bool isListingHeld() const { return m_holding.loadAcquire() != 0; }
    void releaseListing() { m_release.release(); }

    Result<void, FileError> createFolders(const QString &path) override;
    Result<QList<FolderEntry>, FileError> list(const QString &folder) override;
    Result<QByteArray, FileError> read(const QString &path) override;
    Result<void, FileError> write(const QString &path, const QByteArray &bytes) override;
    Result<void, FileError> flushToDisk(const QString &path) override;
    Result<void, FileError> rename(const QString &from, const QString &to, RenameMode mode) override;
    Result<void, FileError> remove(const QString &path) override;
    Result<void, FileError> syncFolder(const QString &folder) override;
    Result<FileIdentity, FileError> identify(const QString &path) override;
    Result<void, FileError> setModifiedTime(const QString &path, qint64 modifiedNs) override;
    Result<void, FileError> append(const QString &path, const QByteArray &bytes) override;
    Result<qint64, FileError> length(const QString &path) override;
    /// Logged as "read".
    Result<QByteArray, FileError> readRange(const QString &path, qint64 offset, qint64 count) override;
    Result<void, FileError> removeFolder(const QString &path) override;
    Result<void, FileError> writeNew(const QString &path, const QByteArray &bytes) override;
    Result<void, FileError> probeAppend(const QString &path) override;
    Result<QString, FileError> canonicalPath(const QString &path) override;
    Result<FileAttributes, FileError> attributes(const QString &path) override;
    Result<void, FileError> setAttributes(const QString &path, const FileAttributes &attributes) override;
    Result<void, FileError> restrictToOwner(const QString &path) override;
    void pause(std::chrono::milliseconds duration) override;

private:
    template <typename Call>
    auto run(const char *operation, const QString &path, Call &&call) -> decltype(call());

    const std::shared_ptr<FileSystem> m_real = FileSystem::system();
    mutable QMutex m_mutex;
    Fault m_fault;
    QStringList m_log;
    std::vector<std::chrono::milliseconds> m_pauses;
    bool m_holdNext = false;
    QAtomicInt m_holding;
    QSemaphore m_release;
};

} // namespace kestrovale::testing
