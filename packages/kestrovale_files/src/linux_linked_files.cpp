#include "kestrovale/files/linux_linked_files.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/files/file_text_extractor.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace kestrovale {
namespace {

LinkedFileException failureOf(const FileError &error, bool writing)
{
    const std::error_code &code = error.code;
    LinkedFileError kind = LinkedFileError::unavailable;
    if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory)
        kind = LinkedFileError::gone;
    else if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        kind = writing ? LinkedFileError::readOnly : LinkedFileError::denied;
    else if (writing && code == std::errc::read_only_file_system)
        kind = LinkedFileError::readOnly;
    return LinkedFileException{kind, error.message()};
}

LinkedFileException notAPath()
{
    // A relative location would be read against whatever the working folder
    // happens to be: there is no such file.
    return LinkedFileException{LinkedFileError::gone, QStringLiteral("not an absolute path")};
}

bool isRefusal(const std::error_code &code)
{
    return code == std::errc::permission_denied || code == std::errc::operation_not_permitted
        || code == std::errc::read_only_file_system;
}

/// Only text and Markdown files are ever written back; for them, whether
/// the system lets this process append, without writing anything. None
/// when it cannot tell.
std::optional<bool> canWrite(FileSystem &files, const QString &path)
{
    if (!sourceTextFormatOf(QFileInfo(path).fileName()))
        return false;
    const auto probe = files.probeAppend(path);
    if (probe)
        return true;
    if (isRefusal(probe.error().code))
        return false;
    return std::nullopt;
}

DateTime modifiedOf(const FileIdentity &identity)
{
    return DateTime::fromMicrosecondsSinceEpoch(identity.modifiedNs / 1000, true);
}

QString parentOf(const QString &identity)
{
    const qsizetype slash = identity.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : identity.left(slash);
}

QString keyOf(const QString &location)
{
    return cleanPosixPath(location).value_or(location);
}

constexpr int temporaryAttempts = 8;

/// ".<name>.<16 random hex digits>.kestrovale.tmp" beside the file.
const QString temporarySuffix = QStringLiteral(".kestrovale.tmp");

QString uniqueTemporaryBeside(const QFileInfo &file)
{
    const quint64 draw = QRandomGenerator::system()->generate64();
    return file.path() + u"/." + file.fileName() + u'.' + QStringLiteral("%1").arg(draw, 16, 16, QChar(u'0'))
        + temporarySuffix;
}

/// Removes the temporaries of this file that interrupted writes left: only
/// names drawn by `uniqueTemporaryBeside`, and only when older than any
/// running write can be, so that another copy's live temporary stays.
void removeLeftoverTemporaries(FileSystem &files, const QFileInfo &file, const DateTime &now)
{
    const auto entries = files.list(file.path());
    if (!entries)
        return;
    const QString prefix = u'.' + file.fileName() + u'.';
    const qint64 oldestLiveNs = (now.microsecondsSinceEpoch()
                                 - std::chrono::duration_cast<std::chrono::microseconds>(
                                       LinuxLinkedFilePlatform::leftoverAge)
                                       .count())
        * 1000;
    for (const FolderEntry &entry : *entries) {
        if (entry.kind != EntryKind::file || entry.name.size() != prefix.size() + 16 + temporarySuffix.size()
            || !entry.name.startsWith(prefix) || !entry.name.endsWith(temporarySuffix))
            continue;
        bool isHex = false;
        entry.name.sliced(prefix.size(), 16).toULongLong(&isHex, 16);
        if (!isHex)
            continue;
        const QString path = file.path() + u'/' + entry.name;
        if (const auto identity = files.identify(path); identity && identity->modifiedNs < oldestLiveNs)
            files.remove(path);
    }
}

QList<LinuxVolume> systemMounts()
{
    QList<LinuxVolume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes())
        volumes.append(LinuxVolume{storage.rootPath(), QString::fromUtf8(storage.fileSystemType()),
                                   QString::fromUtf8(storage.device())});
    return volumes;
}

} // namespace

struct LinuxLinkedFilePlatform::Shared {
    std::shared_ptr<FileSystem> files;
    std::shared_ptr<WallClock> wallClock;
    QString home;
    std::function<QList<LinuxVolume>()> mounts;

    QMutex mutex;
    std::optional<LinuxCloudRoots> roots;
    std::optional<QList<LinuxVolume>> volumes;

    /// Built on the first request and kept for the run: a client installed
    /// later is seen at the next start.
    LinuxCloudRoots rootsOnce()
    {
        QMutexLocker lock(&mutex);
        if (!roots)
            roots = LinuxCloudRoots::read(*files, home);
        return *roots;
    }

    /// The mount with the longest root that holds the identity.
    std::optional<LinuxVolume> volumeOf(const QString &identity)
    {
        QMutexLocker lock(&mutex);
        if (!volumes)
            volumes = mounts();
        std::optional<LinuxVolume> best;
        for (const LinuxVolume &volume : *volumes) {
            if (posixPathIsUnder(identity, volume.rootPath)
                && (!best || volume.rootPath.size() > best->rootPath.size()))
                best = volume;
        }
        return best;
    }

    LinkedFileProvider providerOf(const QString &path)
    {
        const auto identity = posixPathIdentity(*files, path);
        return providerFromPosixPath(identity, rootsOnce(), identity ? volumeOf(*identity) : std::nullopt);
    }

    LinkedFileResult<LinkedFileRead> readFile(const QString &location)
    {
        if (!location.startsWith(u'/'))
            return notAPath();
        const auto length = files->length(location);
        if (!length)
            return failureOf(length.error(), false);
        const LinkedFileException tooLarge{LinkedFileError::unavailable, QStringLiteral("large")};
        if (*length > readLimitBytes)
            return tooLarge;
        // One byte past the limit tells a file that grew since it was measured.
        auto bytes = files->readRange(location, 0, readLimitBytes + 1);
        if (!bytes)
            return failureOf(bytes.error(), false);
        if (bytes->size() > readLimitBytes)
            return tooLarge;
        const auto identity = files->identify(location);
        if (!identity)
            return failureOf(identity.error(), false);
        return LinkedFileRead{std::move(bytes).value(), modifiedOf(*identity), providerOf(location),
                              canWrite(*files, location)};
    }

    LinkedFileResult<DateTime> writeFile(const QString &location, const QByteArray &bytes)
    {
        if (!location.startsWith(u'/'))
            return notAPath();
        // The real file, so that a link to it stays a link.
        const auto real = files->canonicalPath(location);
        if (!real)
            return failureOf(real.error(), true);
        const auto attributes = files->attributes(*real);
        if (!attributes)
            return failureOf(attributes.error(), true);
        const QFileInfo info(*real);
        removeLeftoverTemporaries(*files, info, wallClock->currentUtc());
        // A name of its own for every write: two links of one file, or two
        // running copies of the app, never share a temporary, and a name
        // somebody else holds is left alone and another one drawn.
        Result<void, FileError> written = FileError{std::make_error_code(std::errc::file_exists),
                                                    QStringLiteral("write new"), *real};
        for (int attempt = 0;
             attempt < temporaryAttempts && !written && written.error().code == std::errc::file_exists;
             ++attempt) {
            const AtomicWrite write{.target = *real,
                                    .temporary = uniqueTemporaryBeside(info),
                                    .bytes = bytes,
                                    .mode = RenameMode::replace,
                                    .attributes = *attributes,
                                    .freshTemporary = true};
            written = writeFileAtomically(*files, write);
        }
        // A folder that cannot be synced still holds the new bytes.
        if (!written && written.error().operation != u"sync folder")
            return failureOf(written.error(), true);
        const auto identity = files->identify(*real);
        if (!identity)
            return failureOf(identity.error(), true);
        return modifiedOf(*identity);
    }

    LinkedFileResult<LocalFileLink> linkFor(const QString &path)
    {
        if (!path.startsWith(u'/'))
            return notAPath();
        const auto real = files->canonicalPath(path);
        if (!real)
            return failureOf(real.error(), false);
        if (const auto length = files->length(*real); !length)
            return failureOf(length.error(), false);
        providerOf(*real); // fills the caches before the first read
        return LocalFileLink{*real, canWrite(*files, *real).value_or(false)};
    }
};

LinuxLinkedFilePlatform::LinuxLinkedFilePlatform(LinuxLinkedFilePlatformSettings settings, QObject *parent)
    : LinkedFilePlatform(parent), d(std::make_shared<Shared>())
{
    d->files = settings.files ? std::move(settings.files) : FileSystem::system();
    d->wallClock = settings.wallClock ? std::move(settings.wallClock) : WallClock::system();
    d->home = settings.home.isEmpty() ? QDir::homePath() : settings.home;
    d->mounts = settings.mounts ? std::move(settings.mounts) : systemMounts;
    m_timers = settings.timers ? std::move(settings.timers) : TimerSource::system();
    m_watcher = settings.watcher ? std::move(settings.watcher) : std::make_shared<InotifyFolderWatcher>();
    connect(m_watcher.get(), &FolderWatcher::entryChanged, this,
            [this](const QString &folder, const QString &name) {
                onEntryChanged(folder == u"/" ? QString(u'/' + name) : QString(folder + u'/' + name));
            });
    connect(m_watcher.get(), &FolderWatcher::folderGone, this, &LinuxLinkedFilePlatform::onFolderGone);
    connect(m_watcher.get(), &FolderWatcher::eventsLost, this, &LinuxLinkedFilePlatform::onEventsLost);
}

LinuxLinkedFilePlatform::~LinuxLinkedFilePlatform()
{
    for (const TimerId timer : std::as_const(m_debounce))
        m_timers->cancel(timer);
    if (m_pollTimer)
        m_timers->cancel(*m_pollTimer);
    for (const QString &folder : std::as_const(m_subscribed))
        m_watcher->unwatch(folder);
}

template <typename T, typename Job>
QCoro::Task<LinkedFileResult<T>> LinuxLinkedFilePlatform::runLimited(QSet<QString> *inFlight, QString key,
                                                                     Job job)
{
    if (inFlight && inFlight->contains(key))
        co_return LinkedFileException{LinkedFileError::timeout, QStringLiteral("busy")};
    if (inFlight)
        inFlight->insert(key);
    const auto answer = InlineOneShot<LinkedFileResult<T>>::make();
    // The key stays busy until the job itself ends, past the time limit if
    // the system is slow: a second job on the same file would only queue.
    QtConcurrent::run(std::move(job)).then(this, [inFlight, key, answer](LinkedFileResult<T> result) {
        if (inFlight)
            inFlight->remove(key);
        answer->complete(std::move(result));
    });
    const std::shared_ptr<TimerSource> timers = m_timers; // this may be gone when the wait ends
    const TimerId limit = timers->singleShot(ioTimeLimit, [answer] {
        answer->complete(LinkedFileException{LinkedFileError::timeout, std::nullopt});
    });
    auto waiting = answer->wait();
    LinkedFileResult<T> result = co_await waiting;
    timers->cancel(limit);
    co_return result;
}

QCoro::Task<LinkedFileResult<LinkedFileRead>> LinuxLinkedFilePlatform::read(QString location)
{
    const QString key = keyOf(location);
    return runLimited<LinkedFileRead>(&m_reading, key,
                                      [shared = d, location] { return shared->readFile(location); });
}

QCoro::Task<LinkedFileResult<DateTime>> LinuxLinkedFilePlatform::write(QString location, QByteArray bytes)
{
    const QString key = keyOf(location);
    return runLimited<DateTime>(&m_writing, key,
                                [shared = d, location, bytes] { return shared->writeFile(location, bytes); });
}

QCoro::Task<std::optional<LocalFileLink>> LinuxLinkedFilePlatform::linkForPath(QString path)
{
    // Named before co_await: g++ 12 destroys temporaries of the awaited
    // expression twice.
    auto linking = runLimited<LocalFileLink>(nullptr, path,
                                             [shared = d, path] { return shared->linkFor(path); });
    const auto link = co_await linking;
    if (!link)
        co_return std::nullopt;
    co_return *link;
}

QCoro::Task<std::optional<QString>> LinuxLinkedFilePlatform::identify(QString location)
{
    const std::shared_ptr<FileSystem> files = d->files;
    const QFuture<std::optional<QString>> job = QtConcurrent::run([files, location] {
        return posixPathIdentity(*files, location);
    });
    co_return co_await job;
}

LinkedFileProvider LinuxLinkedFilePlatform::providerOf(const QString &path)
{
    return d->providerOf(path);
}

QCoro::Task<> LinuxLinkedFilePlatform::watch(QStringList locations)
{
    struct Watched {
        QString location;
        std::optional<QString> identity;
        std::optional<FileIdentity> state;
    };
    const std::shared_ptr<FileSystem> files = d->files;
    const QPointer<LinuxLinkedFilePlatform> self(this);
    const quint64 call = ++m_watchCalls;
    const QFuture<QList<Watched>> job = QtConcurrent::run([files, locations] {
        QList<Watched> all;
        for (const QString &location : locations) {
            Watched entry{location, posixPathIdentity(*files, location), std::nullopt};
            if (entry.identity)
                if (const auto state = files->identify(*entry.identity))
                    entry.state = *state;
            all.append(entry);
        }
        return all;
    });
    const QList<Watched> found = co_await job;
    if (!self || call != self->m_watchCalls)
        co_return;

    QHash<QString, QStringList> watched;
    QHash<QString, std::optional<FileIdentity>> states;
    QSet<QString> folders;
    for (const Watched &entry : found) {
        if (!entry.identity)
            continue;
        watched[*entry.identity].append(entry.location);
        states.insert(*entry.identity, entry.state);
        folders.insert(parentOf(*entry.identity));
    }
    m_watched = watched;

    // Named first: subtract answers a reference to the set it changed, and a
    // range over a temporary's reference outlives the temporary.
    QSet<QString> dropped = m_subscribed;
    dropped.subtract(folders);
    for (const QString &folder : std::as_const(dropped)) {
        m_watcher->unwatch(folder);
        m_subscribed.remove(folder);
    }
    for (const QString &folder : m_polled.keys()) {
        if (!folders.contains(folder))
            m_polled.remove(folder);
    }
    for (const QString &folder : std::as_const(folders)) {
        if (m_subscribed.contains(folder))
            continue;
        if (!m_polled.contains(folder)) {
            const auto subscribed = m_watcher->watch(folder);
            if (subscribed) {
                m_subscribed.insert(folder);
                continue;
            }
            if (!m_reported.contains(folder)) {
                m_reported.insert(folder);
                Q_EMIT watchUnavailable(folder, QString::fromLocal8Bit(subscribed.error().message().c_str()));
            }
        }
        // The files of this folder as they are now, kept to poll against.
        QHash<QString, std::optional<FileIdentity>> polled;
        for (auto entry = states.cbegin(); entry != states.cend(); ++entry) {
            if (parentOf(entry.key()) == folder)
                polled.insert(entry.key(), m_polled.value(folder).value(entry.key(), entry.value()));
        }
        m_polled.insert(folder, polled);
    }

    if (!m_polled.isEmpty() && !m_pollTimer)
        m_pollTimer = m_timers->periodic(pollInterval, [this] { poll(); });
    if (m_polled.isEmpty() && m_pollTimer) {
        m_timers->cancel(*m_pollTimer);
        m_pollTimer.reset();
    }
}

QStringList LinuxLinkedFilePlatform::watchedFolders() const
{
    QStringList folders(m_subscribed.cbegin(), m_subscribed.cend());
    folders.sort();
    return folders;
}

QStringList LinuxLinkedFilePlatform::polledFolders() const
{
    QStringList folders = m_polled.keys();
    folders.sort();
    return folders;
}

void LinuxLinkedFilePlatform::poll()
{
    if (m_polling)
        return; // a slow disk: the last look has not ended yet
    QStringList identities;
    for (const auto &folder : std::as_const(m_polled))
        identities.append(folder.keys());
    m_polling = true;
    const std::shared_ptr<FileSystem> files = d->files;
    QtConcurrent::run([files, identities] {
        QHash<QString, std::optional<FileIdentity>> states;
        for (const QString &identity : identities) {
            const auto state = files->identify(identity);
            states.insert(identity, state ? std::optional<FileIdentity>(*state) : std::nullopt);
        }
        return states;
    }).then(this, [this](const QHash<QString, std::optional<FileIdentity>> &states) {
        m_polling = false;
        for (auto state = states.cbegin(); state != states.cend(); ++state) {
            auto folder = m_polled.find(parentOf(state.key()));
            if (folder == m_polled.end() || !folder->contains(state.key()))
                continue;
            if (folder->value(state.key()) == state.value())
                continue;
            folder->insert(state.key(), state.value());
            onEntryChanged(state.key());
        }
    });
}

void LinuxLinkedFilePlatform::onEntryChanged(const QString &path)
{
    for (const QString &location : m_watched.value(path))
        debounce(location);
}

void LinuxLinkedFilePlatform::onFolderGone(const QString &folder)
{
    m_subscribed.remove(folder);
    for (auto entry = m_watched.cbegin(); entry != m_watched.cend(); ++entry) {
        if (parentOf(entry.key()) == folder)
            for (const QString &location : entry.value())
                debounce(location);
    }
}

void LinuxLinkedFilePlatform::onEventsLost()
{
    for (const QStringList &locations : std::as_const(m_watched))
        for (const QString &location : locations)
            debounce(location);
}

void LinuxLinkedFilePlatform::debounce(const QString &location)
{
    if (const auto pending = m_debounce.find(location); pending != m_debounce.end())
        m_timers->cancel(pending.value());
    m_debounce.insert(location, m_timers->singleShot(debounceDelay, [this, location] {
        m_debounce.remove(location);
        Q_EMIT fileChanged(LinkedFileEvent{location});
    }));
}

} // namespace kestrovale
