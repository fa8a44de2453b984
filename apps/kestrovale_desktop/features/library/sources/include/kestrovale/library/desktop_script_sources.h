#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/data/external_source_kind.h"
#include "kestrovale/data/external_source_state.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/google_docs_sync_repository.h"
#include "kestrovale/data/linked_file_sync_repository.h"
#include "kestrovale/data/syncing_script_repository.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/secret_store.h"
#include "kestrovale/files/file_script_source.h"
#include "kestrovale/library/browser_sign_in.h"
#include "kestrovale/library/file_bookmarks.h"
#include "kestrovale/library/google_connection.h"
#include "kestrovale/library/google_docs_pinned_store.h"
#include "kestrovale/library/linked_files_store.h"
#include "kestrovale/library/notion_connection.h"
#include "kestrovale/library/notion_pinned_pages_store.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// What the hub is made over; everything here is made before it and
/// outlives it.
struct DesktopScriptSourcesInputs {
    std::shared_ptr<FileBookmarks> bookmarks;
    std::shared_ptr<LinkedFilesStore> filesStore;
    /// The user's library, which receives the copies of refused edits.
    std::shared_ptr<FileScriptRepository> library;
    /// The folder "sources" of the application support folder.
    QString sourcesFolder;
    /// The language code of new scripts.
    std::function<QString()> defaultLanguage;
    /// The library's stamp of saves, given to the files cache.
    std::function<std::optional<ScriptStamp>()> stamp;
    /// The Labs switch of Notion; off when not given.
    std::function<bool()> notionEnabled;
    /// The main window's state, only listened to; may be null.
    Observable *appState = nullptr;
    /// The prompter's answer whether a script is being read now.
    std::function<bool(const QString &scriptId)> isBeingRead;
    /// Subscribes a listener to the start and end of reads.
    std::function<ScopedConnection(std::function<void()> listener)> observeReads;
    /// PDF files give no text without one.
    PdfTextExtractor pdf;
    /// The machine's own when not given.
    std::shared_ptr<FileSystem> files;
    /// Qt's timers when not given: the gateway's limits, identity look-ups.
    std::shared_ptr<TimerSource> timers;
    /// The computer's clock when not given: link ids and edit times.
    std::shared_ptr<WallClock> wallClock;
    /// Notion and Google Docs are built only with both: the pins live in
    /// the preferences, the tokens in the secure storage and nowhere else.
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<SecretStore> secrets;
    /// The build's Google settings when not given.
    std::optional<GdocsConfig> gdocsConfig;
    /// The build's Notion settings when not given.
    std::optional<NotionConfig> notionConfig;
    /// The browser sign-in (`BrowserSignIn::signIn` in the app).
    std::function<QCoro::Task<BrowserSignInResult>(QUrl address, QString callbackScheme)> browser;
    /// The Google Docs switch of the rail; off when not given.
    std::function<bool()> gdocsEnabled;
};

/// The one object through which the desktop reaches the library's external
/// sources. For linked files it builds the cache "sources/files", the
/// gateway and the mirror over the links store and the bookmark service,
/// keeps the latest list of linked scripts, links, unlinks and watches the
/// files, and holds back a file's refresh while its script has unsaved
/// edits or is being read. Notifies `changed` whenever anything it shows
/// changes. Lives as long as the app, on the event loop.
class DesktopScriptSources final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopScriptSources";

    explicit DesktopScriptSources(DesktopScriptSourcesInputs inputs, QObject *parent = nullptr);
    ~DesktopScriptSources() override;

    const std::shared_ptr<LinkedFilesStore> &filesStore() const;
    /// The repository of linked scripts, for the editor and dictation.
    const std::shared_ptr<LinkedFileSyncRepository> &fileSync() const;

    /// Google Docs' connection, pins and mirror; null without preferences
    /// and secure storage.
    const std::shared_ptr<GoogleConnection> &gdocs() const { return m_gdocs; }
    const std::shared_ptr<GoogleDocsPinnedStore> &gdocsPinned() const { return m_gdocsPinned; }
    const std::shared_ptr<GoogleDocsScriptGateway> &gdocsGateway() const { return m_gdocsGateway; }

    /// Notion's connection, pins and gateway; null without preferences and
    /// secure storage.
    const std::shared_ptr<NotionConnection> &notion() const { return m_notion; }
    const std::shared_ptr<NotionPinnedPagesStore> &notionPinned() const { return m_notionPinned; }
    const std::shared_ptr<NotionScriptGateway> &notionGateway() const { return m_notionGateway; }

    /// The first call restores the cloud connections from their stored
    /// tokens and syncs those that are connected; later calls do nothing.
    QCoro::Task<> ensureRestored();
    /// Signs in to Google and syncs; the connection's status tells how it ended.
    QCoro::Task<Result<void, GdocsError>> connectGoogle();
    /// Fails when Drive could not be read or the copies not written.
    QCoro::Task<Result<void, GdocsError>> syncGoogle();
    QCoro::Task<> disconnectGoogle();
    /// Signs in to Notion and syncs; the connection's status tells how it ended.
    QCoro::Task<Result<void, NotionError>> connectNotion();
    /// Fails when Notion could not be read or the copies not written.
    QCoro::Task<Result<void, NotionError>> syncNotion();
    /// Removes the tokens, the copies and the pins.
    QCoro::Task<> disconnectNotion();

    /// The latest list of that source's mirrored scripts.
    QList<Script> scriptsFor(ExternalSourceKind kind) const;
    /// The rail's entries: files always, Notion while its switch is on.
    QList<ExternalSourceState> states() const;

    /// Links the file at `path` named `fileName`. A file already linked keeps
    /// its link's id, and `onExisting` hears its script id; `relinkId`
    /// points an existing link at the file instead.
    QCoro::Task<FileLinkResult> linkFile(QString path, QString fileName,
                                         std::function<void(const QString &scriptId)> onExisting = {},
                                         std::optional<QString> relinkId = std::nullopt);
    /// Takes the script id ("file_" and the ref id) or the bare ref id. An
    /// edit that could not be written is kept as a library script first.
    QCoro::Task<> unlinkFile(QString id);
    /// Completes when the source has been synced without the script.
    QCoro::Task<> removeFromLibrary(ExternalSourceKind kind, QString scriptId);
    /// A fresh pass over every linked file.
    QCoro::Task<LinkedFileSyncReport> refreshFiles();
    /// The list of linked scripts at once, then again whenever it changes.
    std::unique_ptr<ScriptStream> watchLinkedFiles();

    void editorOpened(const QString &scriptId);
    /// Lowers the count once the editor's last save has ended.
    QCoro::Task<> editorClosed(QString scriptId, QCoro::Task<> lastSave);
    /// While set, a changed file does not replace its script; clearing it
    /// brings the file's newer content in.
    void setUnsaved(const QString &scriptId, bool unsaved);
    /// Any mirrored script as a new library script.
    QCoro::Task<std::optional<QString>> saveCopy(QString scriptId);

    /// The count of editors open on the script.
    int openEditors(const QString &scriptId) const { return m_openEditors.value(scriptId); }

private:
    bool holds(const QString &scriptId);
    void onReadsChanged();
    void rewatchFiles();
    void onFileEvent(const LinkedFileEvent &event);
    QString newRefId();
    QCoro::Task<> begin();
    QCoro::Task<FileLinkResult> link(QString path, QString fileName,
                                     std::function<void(const QString &scriptId)> onExisting,
                                     std::optional<QString> relinkId);
    void startFileSync(std::optional<QString> only);
    void buildGoogleDocs();
    void buildNotion();
    void startNotionSync();
    SourceIssue notionIssue() const;
    void startGoogleSync();
    /// The work the hub started on its own and still running.
    struct OwnWork {
        int running = 0;
        std::function<void()> onAllEnded;
    };
    /// Starts work nobody waits for, counted until it ends.
    template <typename T>
    void runOnItsOwn(QCoro::Task<T> task);
    template <typename T>
    static QCoro::Task<> counted(QCoro::Task<T> task, std::shared_ptr<OwnWork> work);

    DesktopScriptSourcesInputs m_in;
    std::shared_ptr<FileScriptRepository> m_filesCache;
    std::shared_ptr<LinkedFileGateway> m_fileGateway;
    std::shared_ptr<LinkedFileSyncRepository> m_fileSync;
    std::unique_ptr<ScriptStream> m_fileFeed;
    QList<Script> m_fileScripts;
    std::shared_ptr<NotionPinnedPagesStore> m_notionPinned;
    std::shared_ptr<NotionScriptGateway> m_notionGateway;
    std::shared_ptr<FileScriptRepository> m_notionCache;
    std::shared_ptr<SyncingScriptRepository> m_notionSync;
    std::shared_ptr<NotionConnection> m_notion;
    std::unique_ptr<ScriptStream> m_notionFeed;
    QList<Script> m_notionScripts;
    std::shared_ptr<GoogleDocsPinnedStore> m_gdocsPinned;
    std::shared_ptr<GoogleDocsScriptGateway> m_gdocsGateway;
    std::shared_ptr<FileScriptRepository> m_gdocsCache;
    std::shared_ptr<GoogleDocsSyncRepository> m_gdocsSync;
    std::shared_ptr<GoogleConnection> m_gdocs;
    std::unique_ptr<ScriptStream> m_gdocsFeed;
    QList<Script> m_gdocsScripts;
    bool m_restored = false;
    QSet<QString> m_unsaved;
    QSet<QString> m_deferredByRead;
    QHash<QString, int> m_openEditors;
    bool m_linking = false;
    qint64 m_lastRefMicros = 0;
    std::vector<ScopedConnection> m_connections;
    std::shared_ptr<OwnWork> m_ownWork = std::make_shared<OwnWork>();
    bool m_ending = false;
};

/// The files that can be linked, by the extension after the last dot in
/// any case: txt, text, md, markdown, rtf, docx, pages and pdf. A name
/// without a dot, or ending in one, is not supported.
bool isSupportedLinkedFileName(QStringView fileName);

} // namespace kestrovale
