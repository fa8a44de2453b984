#include "kestrovale/library/desktop_script_sources.h"

#include "kestrovale/library/secure_gdocs_auth_store.h"
#include "kestrovale/library/secure_notion_auth_store.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/files/same_file.h"

#include "kestrovale/engine/detach.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace kestrovale {
namespace {

QCoro::Task<> replaceIn(std::shared_ptr<LinkedFilesStore> store, LinkedFileRef ref)
{
    auto replacing = store->replace(std::move(ref));
    co_await replacing;
}

QString withoutPrefix(const QString &id, QStringView prefix)
{
    return id.startsWith(prefix) ? id.sliced(prefix.size()) : id;
}

QCoro::Task<> finishing(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        // The editor's last save failed: the editor is closed all the same.
    }
}

/// How long the hub's end waits for the work it started; a sync ends in
/// moments, and a file stuck past its own time limit is not waited for.
constexpr int kEndWaitMs = 5'000;

} // namespace

template <typename T>
QCoro::Task<> DesktopScriptSources::counted(QCoro::Task<T> task, std::shared_ptr<OwnWork> work)
{
    struct Ended {
        OwnWork &work;
        ~Ended()
        {
            if (--work.running == 0 && work.onAllEnded)
                work.onAllEnded();
        }
    };
    ++work->running;
    const Ended ended{*work};
    co_await task;
}

template <typename T>
void DesktopScriptSources::runOnItsOwn(QCoro::Task<T> task)
{
    detach(counted(std::move(task), m_ownWork), QStringLiteral("[library] sources"));
}

bool isSupportedLinkedFileName(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = fileName.sliced(dot + 1).toString().toLower();
    static const QStringList supported{QStringLiteral("txt"),   QStringLiteral("text"),
                                       QStringLiteral("md"),    QStringLiteral("markdown"),
                                       QStringLiteral("rtf"),   QStringLiteral("docx"),
                                       QStringLiteral("pages"), QStringLiteral("pdf")};
    return supported.contains(extension);
}

DesktopScriptSources::DesktopScriptSources(DesktopScriptSourcesInputs inputs, QObject *parent)
    : Observable(parent), m_in(std::move(inputs))
{
    if (!m_in.files)
        m_in.files = FileSystem::system();
    if (!m_in.timers)
        m_in.timers = TimerSource::system();
    if (!m_in.wallClock)
        m_in.wallClock = WallClock::system();
    if (!m_in.defaultLanguage)
        m_in.defaultLanguage = [] { return QStringLiteral("en"); };

    FileScriptRepositorySettings cacheSettings = FileScriptRepositorySettings::sourceCache(m_in.stamp);
    cacheSettings.files = m_in.files;
    cacheSettings.wallClock = m_in.wallClock;
    m_filesCache = std::make_shared<FileScriptRepository>(m_in.sourcesFolder + u"/files", cacheSettings);
    const std::shared_ptr<LinkedFilesStore> store = m_in.filesStore;
    m_fileGateway = std::make_shared<LinkedFileGateway>(
        *m_in.bookmarks, [store] { return store->refs(); },
        LinkedFileGatewaySettings{.files = m_in.files, .timers = m_in.timers, .pdf = m_in.pdf});

    const QPointer<DesktopScriptSources> guard(this);
    m_fileSync = std::make_shared<LinkedFileSyncRepository>(LinkedFileSyncInputs{
        .cache = m_filesCache,
        .gateway = m_fileGateway,
        .replace = [store](LinkedFileRef ref) { return replaceIn(store, std::move(ref)); },
        .holds = [guard](const QString &scriptId) { return guard && guard->holds(scriptId); },
        .languageCode = m_in.defaultLanguage,
        .library = m_in.library,
        .wallClock = m_in.wallClock});

    connect(m_in.bookmarks.get(), &FileBookmarks::fileChanged, this, &DesktopScriptSources::onFileEvent);
    connect(m_in.bookmarks.get(), &FileBookmarks::channelEvent, this, &DesktopScriptSources::onFileEvent);
    connect(store.get(), &LinkedFileRecords::changed, this, [this] {
        rewatchFiles();
        Q_EMIT changed();
    });
    rewatchFiles();
    if (m_in.observeReads)
        m_connections.push_back(m_in.observeReads([guard] {
            if (guard)
                guard->onReadsChanged();
        }));

    m_fileFeed = m_filesCache->watchScripts();
    connect(m_fileFeed.get(), &ScriptStream::scriptsChanged, this, [this](const QList<Script> &scripts) {
        m_fileScripts = scripts;
        Q_EMIT changed();
    });
    // A failed listing keeps the last good list.
    m_fileFeed->listen();
    if (m_in.appState)
        m_connections.push_back(m_in.appState->observe([this] { Q_EMIT changed(); }));
    buildNotion();
    buildGoogleDocs();

    runOnItsOwn(begin());
}

DesktopScriptSources::~DesktopScriptSources()
{
    // The work started here waits on background jobs whose answers come
    // through the event loop. The program's loop has stopped by now, so
    // without this a sync under way would never resume and its frames
    // would never be freed; they end here instead, and start nothing new.
    m_ending = true;
    if (m_ownWork->running == 0 || !QCoreApplication::instance())
        return;
    QEventLoop loop;
    m_ownWork->onAllEnded = [&loop] { loop.quit(); };
    QTimer::singleShot(kEndWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_ownWork->onAllEnded = {};
}

const std::shared_ptr<LinkedFilesStore> &DesktopScriptSources::filesStore() const
{
    return m_in.filesStore;
}

const std::shared_ptr<LinkedFileSyncRepository> &DesktopScriptSources::fileSync() const
{
    return m_fileSync;
}

QCoro::Task<> DesktopScriptSources::begin()
{
    const QPointer<DesktopScriptSources> guard(this);
    const std::shared_ptr<LinkedFilesStore> store = m_in.filesStore;
    QStringList paths;
    for (const LinkedFileRef &ref : store->refs()) {
        if (ref.kind == LinkedFileKind::path)
            paths.append(ref.location);
    }
    if (!paths.isEmpty()) {
        // The providers come from the disk: asked in a background job, so
        // that start-up never waits for a slow or network folder.
        auto asking = providersOfPaths(m_in.bookmarks, paths);
        const QHash<QString, LinkedFileProvider> providers = co_await asking;
        auto adopting = store->adoptPathLinks([providers](const QString &path) {
            return providers.value(path, LinkedFileProvider::local);
        });
        co_await adopting;
        // The adoption notifies nobody, and its bookmarks are to be watched.
        if (guard)
            guard->rewatchFiles();
    }
    if (guard)
        guard->startFileSync(std::nullopt);
}

void DesktopScriptSources::startFileSync(std::optional<QString> only)
{
    if (!m_ending)
        runOnItsOwn(m_fileSync->sync(false, std::move(only)));
}

void DesktopScriptSources::buildNotion()
{
    if (!m_in.preferences || !m_in.secrets)
        return;
    const NotionConfig config = m_in.notionConfig.value_or(NotionConfig::ofBuild());
    const auto tokens = std::make_shared<SecureNotionAuthStore>(m_in.secrets);
    m_notionPinned = std::make_shared<NotionPinnedPagesStore>(m_in.preferences);
    const std::shared_ptr<NotionPinnedPagesStore> pinned = m_notionPinned;
    m_notionGateway = std::make_shared<NotionScriptGateway>(
        NotionGatewaySettings{.tokens = tokens,
                              .apiBase = config.apiBase,
                              .pinnedIds = [pinned] { return pinned->pinnedIds(); },
                              .timers = m_in.timers});
    FileScriptRepositorySettings cacheSettings = FileScriptRepositorySettings::sourceCache();
    cacheSettings.files = m_in.files;
    cacheSettings.wallClock = m_in.wallClock;
    m_notionCache = std::make_shared<FileScriptRepository>(m_in.sourcesFolder + u"/notion", cacheSettings);
    m_notionSync = std::make_shared<SyncingScriptRepository>(
        SyncingScriptInputs{.cache = m_notionCache,
                            .gateway = m_notionGateway,
                            .languageCode = m_in.defaultLanguage});
    m_notion = std::make_shared<NotionConnection>(NotionConnectionInputs{.pinned = m_notionPinned,
                                                                         .mirror = m_notionSync,
                                                                         .tokens = tokens,
                                                                         .config = config,
                                                                         .browser = m_in.browser});

    // The cache feeds the list from the start, so earlier copies stay in
    // sight before the connection is restored.
    m_notionFeed = m_notionCache->watchScripts();
    connect(m_notionFeed.get(), &ScriptStream::scriptsChanged, this, [this](const QList<Script> &scripts) {
        m_notionScripts = scripts;
        Q_EMIT changed();
    });
    m_notionFeed->listen();
    m_connections.push_back(m_notion->observe([this] { Q_EMIT changed(); }));
}

void DesktopScriptSources::startNotionSync()
{
    if (m_notionSync && !m_ending)
        runOnItsOwn(m_notionSync->sync());
}

SourceIssue DesktopScriptSources::notionIssue() const
{
    if (m_notion->status() == NotionStatus::error) {
        switch (m_notion->lastError().value_or(NotionConnectError::denied)) {
        case NotionConnectError::notConfigured:
            return SourceIssue::notConfigured;
        case NotionConnectError::cancelled:
            return SourceIssue::cancelled;
        case NotionConnectError::stateMismatch:
        case NotionConnectError::denied:
            return SourceIssue::failed;
        }
    }
    // A sync that could not read Notion is a failure the rail shows.
    if (m_notion->status() == NotionStatus::connected && m_notion->lastSyncError())
        return SourceIssue::failed;
    return SourceIssue::none;
}

void DesktopScriptSources::buildGoogleDocs()
{
    if (!m_in.preferences || !m_in.secrets)
        return;
    const GdocsConfig config = m_in.gdocsConfig.value_or(GdocsConfig::ofBuild());
    const auto tokens = std::make_shared<SecureGdocsAuthStore>(m_in.secrets);
    m_gdocsPinned = std::make_shared<GoogleDocsPinnedStore>(m_in.preferences);
    const std::shared_ptr<GoogleDocsPinnedStore> pinned = m_gdocsPinned;
    m_gdocsGateway = std::make_shared<GoogleDocsScriptGateway>(
        GoogleDocsGatewaySettings{.tokens = tokens,
                                  .config = config,
                                  .pinnedIds = [pinned] { return pinned->pinnedIds(); },
                                  .wallClock = m_in.wallClock,
                                  .timers = m_in.timers});
    FileScriptRepositorySettings cacheSettings = FileScriptRepositorySettings::sourceCache();
    cacheSettings.files = m_in.files;
    cacheSettings.wallClock = m_in.wallClock;
    m_gdocsCache = std::make_shared<FileScriptRepository>(m_in.sourcesFolder + u"/gdocs", cacheSettings);
    m_gdocsSync = std::make_shared<GoogleDocsSyncRepository>(
        GoogleDocsSyncInputs{.cache = m_gdocsCache,
                             .gateway = m_gdocsGateway,
                             .languageCode = m_in.defaultLanguage});
    m_gdocs = std::make_shared<GoogleConnection>(GoogleConnectionInputs{.pinned = m_gdocsPinned,
                                                                        .mirror = m_gdocsSync,
                                                                        .tokens = tokens,
                                                                        .auth = {.config = config,
                                                                                 .wallClock = m_in.wallClock},
                                                                        .browser = m_in.browser});

    // The cache feeds the list from the start, so earlier copies stay in
    // sight before the connection is restored.
    m_gdocsFeed = m_gdocsCache->watchScripts();
    connect(m_gdocsFeed.get(), &ScriptStream::scriptsChanged, this, [this](const QList<Script> &scripts) {
        m_gdocsScripts = scripts;
        Q_EMIT changed();
    });
    m_gdocsFeed->listen();
    m_connections.push_back(m_gdocs->observe([this] { Q_EMIT changed(); }));
}

void DesktopScriptSources::startGoogleSync()
{
    if (!m_gdocsSync)
        return;
    auto syncing = m_gdocsSync->sync(); // runs on by itself
    Q_UNUSED(syncing);
}

QList<Script> DesktopScriptSources::scriptsFor(ExternalSourceKind kind) const
{
    switch (kind) {
    case ExternalSourceKind::files:
        return m_fileScripts;
    case ExternalSourceKind::gdocs:
        return m_gdocsScripts;
    case ExternalSourceKind::notion:
        return m_notionScripts;
    }
    return {};
}

QList<ExternalSourceState> DesktopScriptSources::states() const
{
    QList<ExternalSourceState> states{ExternalSourceState{.kind = ExternalSourceKind::files,
                                                          .connected = true,
                                                          .count = m_fileScripts.size(),
                                                          .busy = m_linking,
                                                          .account = QString(),
                                                          .issue = SourceIssue::none}};
    if (m_notion && m_in.notionEnabled && m_in.notionEnabled())
        states.append(ExternalSourceState{.kind = ExternalSourceKind::notion,
                                          .connected = m_notion->status() == NotionStatus::connected,
                                          .count = m_notionScripts.size(),
                                          .busy = m_notion->status() == NotionStatus::connecting
                                              || m_notion->syncing(),
                                          .account = m_notion->workspaceName(),
                                          .issue = notionIssue()});
    if (m_gdocs && m_in.gdocsEnabled && m_in.gdocsEnabled())
        states.append(ExternalSourceState{
            .kind = ExternalSourceKind::gdocs,
            .connected = m_gdocs->status() == GoogleStatus::connected,
            .count = m_gdocsScripts.size(),
            .busy = m_gdocs->status() == GoogleStatus::connecting || m_gdocs->syncing(),
            .account = QString(),
            .issue = m_gdocs->status() == GoogleStatus::error ? SourceIssue::failed : SourceIssue::none});
    return states;
}

QCoro::Task<> DesktopScriptSources::ensureRestored()
{
    if (m_restored)
        co_return;
    m_restored = true;
    const QPointer<DesktopScriptSources> guard(this);
    if (const std::shared_ptr<NotionConnection> notion = m_notion) {
        auto restoring = notion->restore();
        co_await restoring;
        if (guard && notion->status() == NotionStatus::connected)
            guard->startNotionSync();
    }
    if (!guard || !m_gdocs)
        co_return;
    const std::shared_ptr<GoogleConnection> gdocs = m_gdocs;
    auto restoring = gdocs->restore();
    co_await restoring;
    if (guard && gdocs->status() == GoogleStatus::connected)
        guard->startGoogleSync();
}

QCoro::Task<Result<void, NotionError>> DesktopScriptSources::connectNotion()
{
    const QPointer<DesktopScriptSources> guard(this);
    auto restoring = ensureRestored();
    co_await restoring;
    if (!guard || !m_notion)
        co_return NotionError{.kind = NotionError::Kind::storage,
                              .message = QStringLiteral("no secure storage")};
    const std::shared_ptr<NotionConnection> notion = m_notion;
    auto connecting = notion->connect();
    const auto connected = co_await connecting;
    if (guard && notion->status() == NotionStatus::connected)
        guard->startNotionSync();
    co_return connected;
}

QCoro::Task<Result<void, NotionError>> DesktopScriptSources::syncNotion()
{
    if (!m_notion)
        co_return Result<void, NotionError>();
    const std::shared_ptr<NotionConnection> notion = m_notion;
    auto syncing = notion->syncNow();
    co_return co_await syncing;
}

QCoro::Task<> DesktopScriptSources::disconnectNotion()
{
    if (!m_notion)
        co_return;
    const std::shared_ptr<NotionConnection> notion = m_notion;
    auto disconnecting = notion->disconnect();
    co_await disconnecting;
}

QCoro::Task<Result<void, GdocsError>> DesktopScriptSources::connectGoogle()
{
    const QPointer<DesktopScriptSources> guard(this);
    auto restoring = ensureRestored();
    co_await restoring;
    if (!guard || !m_gdocs)
        co_return GdocsError{.kind = GdocsError::Kind::storage,
                             .message = QStringLiteral("no secure storage")};
    const std::shared_ptr<GoogleConnection> gdocs = m_gdocs;
    auto connecting = gdocs->connect();
    const auto connected = co_await connecting;
    if (guard && gdocs->status() == GoogleStatus::connected)
        guard->startGoogleSync();
    co_return connected;
}

QCoro::Task<Result<void, GdocsError>> DesktopScriptSources::syncGoogle()
{
    if (!m_gdocs)
        co_return Result<void, GdocsError>();
    const std::shared_ptr<GoogleConnection> gdocs = m_gdocs;
    auto syncing = gdocs->syncNow();
    co_return co_await syncing;
}

QCoro::Task<> DesktopScriptSources::disconnectGoogle()
{
    if (!m_gdocs)
        co_return;
    const std::shared_ptr<GoogleConnection> gdocs = m_gdocs;
    auto disconnecting = gdocs->disconnect();
    co_await disconnecting;
}

QCoro::Task<FileLinkResult> DesktopScriptSources::linkFile(QString path, QString fileName,
                                                           std::function<void(const QString &)> onExisting,
                                                           std::optional<QString> relinkId)
{
    if (!isSupportedLinkedFileName(fileName))
        co_return FileLinkResult::unsupported;
    m_linking = true;
    Q_EMIT changed();
    FileLinkResult result = FileLinkResult::failed;
    std::exception_ptr failure;
    try {
        auto linking = link(std::move(path), std::move(fileName), std::move(onExisting), std::move(relinkId));
        result = co_await linking;
    } catch (...) {
        failure = std::current_exception();
    }
    m_linking = false;
    Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<FileLinkResult> DesktopScriptSources::link(QString path, QString fileName,
                                                       std::function<void(const QString &)> onExisting,
                                                       std::optional<QString> relinkId)
{
    const std::shared_ptr<LinkedFilesStore> store = m_in.filesStore;
    auto bookmarking = m_in.bookmarks->bookmarkForPath(path);
    const std::optional<MacBookmark> bookmark = co_await bookmarking;

    std::optional<LinkedFileRef> existing;
    if (relinkId) {
        existing = store->byId(*relinkId);
    } else {
        std::optional<QString> identity = path;
        if (bookmark) {
            auto identifying = linkedFileIdentity(*m_in.bookmarks, *m_in.timers, LinkedFileKind::bookmark,
                                                  bookmark->bookmark);
            identity = co_await identifying;
        }
        auto finding = linkOfSameFile(identity, *m_in.bookmarks, *m_in.timers, store->refs());
        existing = co_await finding;
    }
    const QString refId = existing ? existing->id : newRefId();

    auto asking = providersOfPaths(m_in.bookmarks, {path});
    const QHash<QString, LinkedFileProvider> providers = co_await asking;
    const LinkedFileRef ref{.id = refId,
                            .displayName = fileName,
                            .location = bookmark ? bookmark->bookmark : path,
                            .kind = bookmark ? LinkedFileKind::bookmark : LinkedFileKind::path,
                            .writable = bookmark && bookmark->writable,
                            .bom = false,
                            .crlf = false,
                            .writePending = existing && existing->writePending,
                            .resolvedName = std::nullopt,
                            .provider = providers.value(path, LinkedFileProvider::local)};

    auto fetching = m_fileGateway->fetch(ref);
    const LinkedFileFetch fetched = co_await fetching;
    if (!fetched.content)
        co_return FileLinkResult::failed;
    if (trimText(fetched.content->text).isEmpty())
        co_return FileLinkResult::empty;

    if (!existing) {
        auto adding = store->add(fetched.ref);
        const PreferenceWrite added = co_await adding;
        if (!added)
            co_return FileLinkResult::failed;
    } else {
        // No write-back may run against the reference while it changes.
        auto flushing = m_fileSync->flushWrites();
        co_await flushing;
        // Whether an edit still waits for the file is known only now: the
        // flush may have written it, or failed and marked it.
        LinkedFileRef next = fetched.ref;
        const std::optional<LinkedFileRef> stored = store->byId(refId);
        next.writePending = stored && stored->writePending;
        auto replacing = store->replace(next);
        const PreferenceWrite replaced = co_await replacing;
        if (!replaced)
            co_return FileLinkResult::failed;
    }
    auto syncing = m_fileSync->sync(false, refId);
    co_await syncing;
    if (existing && !relinkId && onExisting)
        onExisting(LinkedFileSyncRepository::idFor(refId));
    co_return FileLinkResult::ok;
}

QString DesktopScriptSources::newRefId()
{
    // Never the id of a link made a moment ago (a fast repeat, a clock set
    // back), nor of one in the store: a second link must not replace the first.
    qint64 micros = std::max(m_in.wallClock->currentUtc().microsecondsSinceEpoch(), m_lastRefMicros + 1);
    const auto idOf = [](qint64 value) -> QString { return u'f' + QString::number(value, 36); };
    while (m_in.filesStore->byId(idOf(micros)))
        ++micros;
    m_lastRefMicros = micros;
    return idOf(micros);
}

QCoro::Task<> DesktopScriptSources::unlinkFile(QString id)
{
    const QString refId = withoutPrefix(id, LinkedFileSyncRepository::scriptIdPrefix);
    const std::shared_ptr<LinkedFilesStore> store = m_in.filesStore;
    const std::shared_ptr<LinkedFileSyncRepository> mirror = m_fileSync;
    {
        auto flushing = mirror->flushWrites();
        co_await flushing;
    }
    if (const auto ref = store->byId(refId); ref && ref->writePending) {
        auto writing = mirror->sync(false, refId);
        co_await writing;
        if (const auto after = store->byId(refId); after && after->writePending) {
            auto keeping = mirror->keepEditAsCopy(refId);
            co_await keeping;
        }
    }
    {
        auto removing = store->remove(refId);
        co_await removing;
    }
    auto sweeping = mirror->sync();
    co_await sweeping;
}

QCoro::Task<> DesktopScriptSources::removeFromLibrary(ExternalSourceKind kind, QString scriptId)
{
    if (kind == ExternalSourceKind::files) {
        auto unlinking = unlinkFile(std::move(scriptId));
        co_await unlinking;
    } else if (kind == ExternalSourceKind::notion && m_notion) {
        const QString pageId = SyncingScriptRepository::remoteIdOf(scriptId).value_or(scriptId);
        const std::shared_ptr<SyncingScriptRepository> mirror = m_notionSync;
        auto unpinning = m_notionPinned->unpin(pageId);
        co_await unpinning;
        auto syncing = mirror->sync();
        co_await syncing;
    } else if (kind == ExternalSourceKind::gdocs && m_gdocs) {
        const QString documentId = GoogleDocsSyncRepository::remoteIdOf(scriptId).value_or(scriptId);
        const std::shared_ptr<GoogleDocsSyncRepository> mirror = m_gdocsSync;
        auto unpinning = m_gdocsPinned->unpin(documentId);
        co_await unpinning;
        auto syncing = mirror->sync();
        co_await syncing;
    }
}

QCoro::Task<LinkedFileSyncReport> DesktopScriptSources::refreshFiles()
{
    return m_fileSync->sync(true);
}

std::unique_ptr<ScriptStream> DesktopScriptSources::watchLinkedFiles()
{
    struct Listening {
        ScopedConnection connection;
        QList<Script> last;
    };
    const auto listening = std::make_shared<Listening>();
    const QPointer<DesktopScriptSources> guard(this);
    return std::make_unique<ScriptStream>(
        ScriptStream::Producer{.onListen =
                                   [guard, listening](ScriptStream &stream) {
                                       if (!guard) {
                                           stream.add({});
                                           return;
                                       }
                                       listening->last = guard->scriptsFor(ExternalSourceKind::files);
                                       stream.add(listening->last);
                                       listening->connection = guard->observe([guard, listening, &stream] {
                                           QList<Script> now = guard->scriptsFor(ExternalSourceKind::files);
                                           if (now == listening->last)
                                               return;
                                           listening->last = now;
                                           stream.add(now);
                                       });
                                   },
                               .onCancel = [listening] { listening->connection.disconnect(); }});
}

void DesktopScriptSources::editorOpened(const QString &scriptId)
{
    ++m_openEditors[scriptId];
}

QCoro::Task<> DesktopScriptSources::editorClosed(QString scriptId, QCoro::Task<> lastSave)
{
    const QPointer<DesktopScriptSources> guard(this);
    auto saving = finishing(std::move(lastSave));
    co_await saving;
    if (!guard)
        co_return;
    const auto open = guard->m_openEditors.find(scriptId);
    if (open == guard->m_openEditors.end())
        co_return;
    if (*open <= 1)
        guard->m_openEditors.erase(open);
    else
        --*open;
}

void DesktopScriptSources::setUnsaved(const QString &scriptId, bool unsaved)
{
    if (unsaved) {
        m_unsaved.insert(scriptId);
        return;
    }
    if (!m_unsaved.remove(scriptId))
        return;
    if (const auto refId = LinkedFileSyncRepository::refIdOf(scriptId))
        startFileSync(*refId);
}

QCoro::Task<std::optional<QString>> DesktopScriptSources::saveCopy(QString scriptId)
{
    return m_fileSync->saveCopy(std::move(scriptId));
}

bool DesktopScriptSources::holds(const QString &scriptId)
{
    if (m_unsaved.contains(scriptId))
        return true;
    if (m_in.isBeingRead && m_in.isBeingRead(scriptId)) {
        m_deferredByRead.insert(scriptId);
        return true;
    }
    return false;
}

void DesktopScriptSources::onReadsChanged()
{
    const QSet<QString> deferred = m_deferredByRead;
    for (const QString &scriptId : deferred) {
        if (m_in.isBeingRead && m_in.isBeingRead(scriptId))
            continue;
        m_deferredByRead.remove(scriptId);
        if (m_unsaved.contains(scriptId))
            continue; // its setUnsaved(false) brings the file in
        if (const auto refId = LinkedFileSyncRepository::refIdOf(scriptId))
            startFileSync(*refId);
    }
}

void DesktopScriptSources::rewatchFiles()
{
    QStringList locations;
    for (const LinkedFileRef &ref : m_in.filesStore->refs()) {
        if (ref.kind == LinkedFileKind::bookmark)
            locations.append(ref.location);
    }
    auto watching = m_in.bookmarks->watch(locations); // runs on by itself
    Q_UNUSED(watching);
}

void DesktopScriptSources::onFileEvent(const LinkedFileEvent &event)
{
    for (const LinkedFileRef &ref : m_in.filesStore->refs()) {
        if (ref.location == event.token) {
            startFileSync(ref.id);
            return;
        }
    }
    startFileSync(std::nullopt);
}

} // namespace kestrovale
