/*
 * Passes file operations on to a real file system, after logging each one and giving the test's
 * fault function the chance to fail it instead. Both happen in `run`, through which the operations
 * go. A test can also hold one listing until it releases it, and `pause` records a wait without
 * waiting. The mutex guards the log, the fault, the pauses and the hold request, and is not held
 * during a fault function or a real call.
 */
#include "kestrovale/core/testing/scripted_file_system.h"

#include <QFileInfo>

namespace kestrovale::testing {

namespace {
// Bounds a held listing: one that is never released goes on after 30 s instead of hanging the test
// run.
constexpr int holdLimitMs = 30000;
} // namespace

void ScriptedFileSystem::setFault(Fault fault)
{
    QMutexLocker lock(&m_mutex);
    m_fault = std::move(fault);
}

QStringList ScriptedFileSystem::log() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

std::vector<std::chrono::milliseconds> ScriptedFileSystem::pauses() const
{
    QMutexLocker lock(&m_mutex);
    return m_pauses;
}

// Arms a single hold. The next `list` uses it up, and later listings go straight through until it
// is armed again.
void ScriptedFileSystem::holdNextListing()
{
    QMutexLocker lock(&m_mutex);
    m_holdNext = true;
}

// Logs before asking the fault, so a failed call shows in the log too. An entry has the operation
// and the last part of the path only: a rename of `/t/a.json.0.tmp` becomes "rename a.json.0.tmp".
template <typename Call>
auto ScriptedFileSystem::run(const char *operation, const QString &path, Call &&call) -> decltype(call())
{
    const QString name = QString::fromLatin1(operation);
    Fault fault;
    {
        // The fault is copied under the lock and called after it is let go, so a fault function
        // may itself use this object without deadlocking on the mutex.
        QMutexLocker lock(&m_mutex);
        m_log.append(name + u' ' + QFileInfo(path).fileName());
        fault = m_fault;
    }
    if (fault) {
        // No code lets the call through. A code becomes the error, with the full path, and the
        // real file system is not touched.
        if (const auto code = fault(name, path))
            return FileError{std::make_error_code(*code), name, path};
    }
    return call();
}

Result<void, FileError> ScriptedFileSystem::createFolders(const QString &path)
{
    return run("create folder", path, [&] { return m_real->createFolders(path); });
}

Result<QList<FolderEntry>, FileError> ScriptedFileSystem::list(const QString &folder)
{
    bool hold = false;
    {
        QMutexLocker lock(&m_mutex);
        // Reads and clears the request in one locked step, so of two threads listing at once only
        // one is held.
        std::swap(hold, m_holdNext);
    }
    // The wait runs without the mutex, so other threads' operations go on meanwhile. It comes
    // before `run`: a held listing is not in the log yet, and it sees the folder as it is after
    // the release.
    if (hold) {
        m_holding.storeRelease(1);
        m_release.tryAcquire(1, holdLimitMs);
        m_holding.storeRelease(0);
    }
    return run("list", folder, [&] { return m_real->list(folder); });
}

Result<QByteArray, FileError> ScriptedFileSystem::read(const QString &path)
{
    return run("read", path, [&] { return m_real->read(path); });
}

Result<void, FileError> ScriptedFileSystem::write(const QString &path, const QByteArray &bytes)
{
    return run("write", path, [&] { return m_real->write(path, bytes); });
}

Result<void, FileError> ScriptedFileSystem::flushToDisk(const QString &path)
{
    return run("flush", path, [&] { return m_real->flushToDisk(path); });
}

Result<void, FileError> ScriptedFileSystem::rename(const QString &from, const QString &to, RenameMode mode)
{
    // Logged, and offered to the fault, under the source path; the new name shows in neither.
    return run("rename", from, [&] { return m_real->rename(from, to, mode); });
}

Result<void, FileError> ScriptedFileSystem::remove(const QString &path)
{
    return run("remove", path, [&] { return m_real->remove(path); });
}

Result<void, FileError> ScriptedFileSystem::syncFolder(const QString &folder)
{
    return run("sync folder", folder, [&] { return m_real->syncFolder(folder); });
}

Result<FileIdentity, FileError> ScriptedFileSystem::identify(const QString &path)
{
    return run("identify", path, [&] { return m_real->identify(path); });
}

Result<void, FileError> ScriptedFileSystem::append(const QString &path, const QByteArray &bytes)
{
    return run("append", path, [&] { return m_real->append(path, bytes); });
}

Result<qint64, FileError> ScriptedFileSystem::length(const QString &path)
{
    return run("length", path, [&] { return m_real->length(path); });
}

Result<QByteArray, FileError> ScriptedFileSystem::readRange(const QString &path, qint64 offset, qint64 count)
{
    // Shares the name "read" with the whole-file `read`, so a fault on "read" hits both.
    return run("read", path, [&] { return m_real->readRange(path, offset, count); });
}

Result<void, FileError> ScriptedFileSystem::removeFolder(const QString &path)
{
    return run("remove folder", path, [&] { return m_real->removeFolder(path); });
}

Result<void, FileError> ScriptedFileSystem::restrictToOwner(const QString &path)
{
    return run("restrict", path, [&] { return m_real->restrictToOwner(path); });
}

Result<void, FileError> ScriptedFileSystem::setModifiedTime(const QString &path, qint64 modifiedNs)
{
    return run("set time", path, [&] { return m_real->setModifiedTime(path, modifiedNs); });
}

Result<void, FileError> ScriptedFileSystem::writeNew(const QString &path, const QByteArray &bytes)
{
    return run("write new", path, [&] { return m_real->writeNew(path, bytes); });
}

Result<void, FileError> ScriptedFileSystem::probeAppend(const QString &path)
{
    return run("probe append", path, [&] { return m_real->probeAppend(path); });
}

Result<QString, FileError> ScriptedFileSystem::canonicalPath(const QString &path)
{
    return run("canonical", path, [&] { return m_real->canonicalPath(path); });
}

Result<FileAttributes, FileError> ScriptedFileSystem::attributes(const QString &path)
{
    return run("attributes", path, [&] { return m_real->attributes(path); });
}

Result<void, FileError> ScriptedFileSystem::setAttributes(const QString &path,
                                                          const FileAttributes &attributes)
{
    return run("set attributes", path, [&] { return m_real->setAttributes(path, attributes); });
}

void ScriptedFileSystem::pause(std::chrono::milliseconds duration)
{
    // Returns at once, so code that waits between retries costs a test no time.
    QMutexLocker lock(&m_mutex);
    m_pauses.push_back(duration);
}

} // namespace kestrovale::testing
