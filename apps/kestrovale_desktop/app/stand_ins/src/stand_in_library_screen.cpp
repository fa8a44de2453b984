/*
 * Shows the library of texts and media and connects the actions on it to the services that perform
 * them. The constructor looks the services up, puts them in a shared binding and hands the library
 * widget a set of callbacks; many of these start a detached coroutine that holds the binding and
 * may outlive the screen. Services can be absent, and the coroutines end quietly without the ones
 * they check for. Data flows the other way through rebuild, which pours the script list, query,
 * source states and app state into the widget's parameters when one of them changes.
 */
#include "kestrovale/stand_ins/stand_in_library_screen.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/dictation_view/show_dictation_panel.h"
#include "kestrovale/device_actions/device_actions.h"
#include "kestrovale/devices/promote_device.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/pdf_text_extractor.h"
#include "kestrovale/library/source_pickers.h"
#include "kestrovale/library_model/file_import.h"
#include "kestrovale/library_model/written_text.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"
#include "kestrovale/library_view/file_import_message.h"
#include "kestrovale/library_view/library_drop_zone.h"
#include "kestrovale/library_view/library_fault_notices.h"
#include "kestrovale/library_view/new_text_chooser.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/library_view/write_with_ai_dialog.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/media_library/media_file_actions.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

/// What the callbacks reach; held by each running task, so that work may
/// end after the screen.
struct StandInLibraryScreen::Binding {
    // Becomes null by itself when the screen is destroyed, so a task can test it after a wait
    // before it shows anything.
    QPointer<QWidget> screen;
    // Null when the app has no such service; the tasks that need it then end at once.
    std::shared_ptr<ScriptRepository> repository;
    std::shared_ptr<DesktopAppState> state;
    std::shared_ptr<DesktopScriptSources> scriptSources;
    std::shared_ptr<DesktopConnectivity> hub;
    std::shared_ptr<DeviceAliasStore> aliases;
    std::shared_ptr<ProjectRepository> projects;
    /// Renaming, forgetting, setting up and calling back devices, and the
    /// texts moving between them and this computer.
    std::unique_ptr<DeviceActions> deviceActions;
    // Set in the constructor and called without a check; its lines go to the engine while that
    // lives.
    std::function<void(const QString &)> diagnostic;

    QString language() const
    {
        // With the screen gone, or no locale scope for it, new texts get English.
        const l10n::LocalizationScope *scope = screen ? l10n::LocalizationScope::of(screen) : nullptr;
        return scope ? scope->locale().language : u"en"_s;
    }
    void open(const QString &scriptId, OpenEditorOptions options = {}) const
    {
        // Needs only the app state, so a text made by a task can still open after this screen is
        // gone.
        if (state)
            state->openEditor(scriptId, std::move(options));
    }
    void error(const QString &message) const
    {
        // Nothing is said once there is no screen to say it on.
        if (screen)
            showKestrovaleNotice(screen, message, NoticeTone::error);
    }
    void notice(const QString &message) const
    {
        if (screen)
            showKestrovaleNotice(screen, message);
    }
};

namespace {

// The task takes the binding by value, so its frame keeps the services alive until the new script
// is stored. The same holds for the other tasks here.
QCoro::Task<void> createBlank(std::shared_ptr<StandInLibraryScreen::Binding> binding)
{
    if (!binding->repository)
        co_return;
    const auto creating = binding->repository->createScript(binding->language());
    const RepositoryResult<Script> created = co_await creating;
    if (!created) {
        // Only logged, without a notice; the editor is not opened.
        binding->diagnostic(u"[library] a new text could not be made: "_s + created.error().message);
        co_return;
    }
    binding->open(created->id());
}

/// A new text dictated in the panel, opened in the editor once stored.
QCoro::Task<void> dictateNew(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                             QPointer<AppEngine> engine, DictationSetup setup)
{
    // Screen and engine may have gone between the offer and the choice, as the callback holds them
    // weakly.
    if (!binding->screen || !engine)
        co_return;
    const std::shared_ptr<AutoTitles> titles = engine->services().find<AutoTitles>();
    dictateNewText(binding->screen, *engine, std::move(setup),
                   {.openEditor = [binding](const QString &scriptId) { binding->open(scriptId); },
                    .titles = titles.get()});
}

/// The chooser's dictation entry, or none when dictation is not set up here.
std::function<QCoro::Task<void>()> dictationOfferOf(
    const std::shared_ptr<StandInLibraryScreen::Binding> &binding, AppEngine &engine)
{
    if (!binding->repository)
        return {};
    std::optional<DictationSetup> setup = DictationSetup::maybeApp(engine, binding->repository);
    if (!setup)
        return {};
    // The lambda calls the coroutine instead of being one: its captures are copied into the
    // parameters, and so live in the task's frame even if the lambda is destroyed while the task
    // waits.
    return [binding, engine = QPointer<AppEngine>(&engine), setup = *setup] {
        return dictateNew(binding, engine, setup);
    };
}

/// A text the AI drafts in the write dialog; the kept draft becomes a new
/// text, opened in the editor and queued for a title.
QCoro::Task<void> writeNew(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                           std::shared_ptr<DesktopAi> ai, QPointer<AutoTitles> titles)
{
    // Checked again when the entry is chosen, since the offer was made earlier and the AI may have
    // no way to write by now.
    if (!binding->screen || !binding->repository || ai->doorsFor(AiAction::write).isEmpty())
        co_return;
    const auto writing = showWriteWithAiDialog(binding->screen, ai, binding->repository);
    const std::optional<QString> text = co_await writing;
    // No text, or one of spaces alone, makes no script.
    if (!text || text->trimmed().isEmpty())
        co_return;
    const auto creating = createWrittenScript(l10n::canonicalLanguageCode(binding->language()),
                                              binding->repository, *text);
    const RepositoryResult<Script> created = co_await creating;
    if (!created) {
        binding->diagnostic(u"[library] the written text could not be kept: "_s + created.error().message);
        co_return;
    }
    binding->open(created->id());
    // The title service may have gone while the dialog was open; the text is then not queued for a
    // title.
    if (titles)
        titles->enqueue(created->id());
}

/// The chooser's write entry, or none while the AI offers no text tools.
std::function<QCoro::Task<void>()> writeOfferOf(const std::shared_ptr<StandInLibraryScreen::Binding> &binding,
                                                AppEngine &engine)
{
    const std::shared_ptr<DesktopAi> ai = DesktopAi::active(engine.services());
    if (!binding->repository || !ai || !ai->textToolsOffered())
        return {};
    // Held weakly, as the shared pointer from the locator is dropped at the end of this statement.
    QPointer<AutoTitles> titles(engine.services().find<AutoTitles>().get());
    return [binding, ai, titles] { return writeNew(binding, ai, titles); };
}

QCoro::Task<void> importChosenFile(std::shared_ptr<StandInLibraryScreen::Binding> binding)
{
    if (!binding->screen || !binding->repository)
        co_return;
    // This call blocks until the dialog is closed, while events still run, and gives an empty path
    // when cancelled. The language is asked for afterwards through the binding, which copes with a
    // screen that is gone.
    const QString path = QFileDialog::getOpenFileName(
        binding->screen, l10n::l10n(binding->screen).newScriptFromFile(), QString(),
        u"(*.txt *.text *.md *.markdown *.rtf *.docx *.pages *.pdf)"_s);
    if (path.isEmpty())
        co_return;
    const auto importing = importScriptFile(binding->language(), binding->repository,
                                            QFileInfo(path).fileName(), path, &extractPdfText);
    const FileImportOutcome outcome = co_await importing;
    if (outcome.result == FileImportResult::ok) {
        binding->open(outcome.scriptId);
        co_return;
    }
    // An imported text is opened above with or without the screen, but an error needs the screen
    // for its wording. Results that have no message pass silently.
    if (binding->screen)
        if (const std::optional<QString> message = fileImportMessage(l10n::l10n(binding->screen),
                                                                     outcome.result))
            binding->error(*message);
}

/// Links the file the user chooses; the file then mirrors as a text of the
/// linked files.
QCoro::Task<void> linkChosenFile(std::shared_ptr<StandInLibraryScreen::Binding> binding)
{
    if (!binding->screen || !binding->scriptSources)
        co_return;
    const QString path = QFileDialog::getOpenFileName(
        binding->screen, l10n::l10n(binding->screen).sourceFilesLink(), QString(),
        u"(*.txt *.text *.md *.markdown *.rtf *.docx *.pages *.pdf)"_s);
    if (path.isEmpty())
        co_return;
    // The bare file name serves both as the name given to the link and in the notice.
    const QString name = QFileInfo(path).fileName();
    const auto linking = binding->scriptSources->linkFile(path, name);
    const FileLinkResult result = co_await linking;
    // The link is already made or refused by now; without a screen only the notice is dropped.
    if (!binding->screen)
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(binding->screen);
    if (result == FileLinkResult::ok)
        binding->notice(texts.sourceFileLinked(name));
    else
        binding->error(fileLinkMessage(texts, result));
}

/// Signs in to a cloud source; how it ended shows in the source's state.
QCoro::Task<void> connectCloudSource(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                                     ExternalSourceKind kind)
{
    if (!binding->scriptSources)
        co_return;
    // Linked files need no sign-in, so that kind matches neither branch and nothing happens.
    if (kind == ExternalSourceKind::notion) {
        const auto connecting = binding->scriptSources->connectNotion();
        co_await connecting;
    } else if (kind == ExternalSourceKind::gdocs) {
        const auto connecting = binding->scriptSources->connectGoogle();
        co_await connecting;
    }
}

/// The picker of Notion pages or Google documents over the screen; the
/// source syncs its pins after "Done".
QCoro::Task<void> pickFromCloudSource(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                                      ExternalSourceKind kind)
{
    if (!binding->screen || !binding->scriptSources)
        co_return;
    // The picker is given a plain reference; the shared pointer in this frame keeps the sources
    // alive until it closes.
    const std::shared_ptr<DesktopScriptSources> sources = binding->scriptSources;
    if (kind == ExternalSourceKind::notion) {
        const auto picking = showNotionPicker(binding->screen, *sources);
        co_await picking;
    } else if (kind == ExternalSourceKind::gdocs) {
        const auto picking = showGdocsPicker(binding->screen, *sources);
        co_await picking;
    }
}

QCoro::Task<void> syncSource(std::shared_ptr<StandInLibraryScreen::Binding> binding, ExternalSourceKind kind)
{
    const std::shared_ptr<DesktopScriptSources> sources = binding->scriptSources;
    if (!sources)
        co_return;
    // Stays true for linked files, whose refresh reports no outcome here; only the two cloud syncs
    // can clear it.
    bool synced = true;
    switch (kind) {
    case ExternalSourceKind::files: {
        const auto refreshing = sources->refreshFiles();
        co_await refreshing;
        break;
    }
    case ExternalSourceKind::notion: {
        const auto syncing = sources->syncNotion();
        synced = bool(co_await syncing);
        break;
    }
    case ExternalSourceKind::gdocs: {
        const auto syncing = sources->syncGoogle();
        synced = bool(co_await syncing);
        break;
    }
    }
    if (!synced)
        binding->diagnostic(u"[library] "_s + enumName(kind) + u" could not be synced"_s);
}

QCoro::Task<void> disconnectSource(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                                   ExternalSourceKind kind)
{
    if (!binding->scriptSources)
        co_return;
    // There is no branch for linked files, which are removed one by one through onUnlinkFile.
    if (kind == ExternalSourceKind::notion) {
        const auto disconnecting = binding->scriptSources->disconnectNotion();
        co_await disconnecting;
    } else if (kind == ExternalSourceKind::gdocs) {
        const auto disconnecting = binding->scriptSources->disconnectGoogle();
        co_await disconnecting;
    }
}

/// What the rail's device menus do here: renaming, forgetting and the
/// screen set-up through the device actions, linking through its dialog,
/// demoting to a screen and disconnecting.
DeviceMenuCallbacks deviceMenu(const std::shared_ptr<StandInLibraryScreen::Binding> &binding)
{
    // Each callback holds the binding by shared pointer, so the menu can be copied and kept.
    // deviceActions is called unchecked because the constructor makes it before it builds this
    // menu, while the hub can be missing and is checked.
    DeviceMenuCallbacks menu;
    menu.onRename = [binding](const QString &deviceId) {
        detach(binding->deviceActions->renameDevice(deviceId), u"a device renamed"_s);
    };
    menu.onPromote = [binding](const QString &deviceId) {
        // The cast gives null when there is no hub or it is of another kind than ConnectivityHub.
        detach(promoteDevice(binding->screen, dynamic_cast<ConnectivityHub *>(binding->hub.get()),
                             binding->aliases, deviceId),
               u"a device linked"_s);
    };
    menu.onForget = [binding](const QString &deviceId) {
        detach(binding->deviceActions->forgetAsked(deviceId), u"a device forgotten"_s);
    };
    menu.onDemote = [binding](const QString &deviceId) {
        if (binding->hub)
            detach(binding->hub->demoteToScreen(deviceId), u"a device made a screen"_s);
    };
    menu.onDisconnect = [binding](const QString &deviceId) {
        if (binding->hub)
            binding->hub->disconnectDevice(deviceId);
    };
    menu.onScreenRig = [binding](const QString &deviceId) {
        detach(binding->deviceActions->screenRig(deviceId), u"a screen set up"_s);
    };
    return menu;
}

/// The offline banner's redial: the hub dials the device back on the
/// user's behalf.
QCoro::Task<ReverseDialOutcome> redial(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                                       QString deviceId)
{
    const std::shared_ptr<DesktopConnectivity> hub = binding->hub;
    // A missing hub is reported the same way as one that is not hosting.
    if (!hub)
        co_return ReverseDialOutcome::notHosting;
    auto dialling = hub->reconnectDiagnosed(std::move(deviceId));
    co_return co_await dialling;
}

/// The media grid's "Reconnect" of a device it cannot reach: a direct
/// local connection, when the hub is one that can make it.
QCoro::Task<bool> connectDirectly(std::shared_ptr<StandInLibraryScreen::Binding> binding, QString deviceId)
{
    const auto hub = std::dynamic_pointer_cast<ConnectivityHub>(binding->hub);
    // A missing hub and one of another kind both answer false, as for a connection that was not
    // made.
    if (!hub)
        co_return false;
    auto connecting = hub->connectDirectly(std::move(deviceId));
    co_return co_await connecting;
}

/// A new video project seeded with the media file, shown in the editor.
QCoro::Task<void> makeVideo(std::shared_ptr<StandInLibraryScreen::Binding> binding, QString path,
                            std::optional<MediaSourceOrigin> origin)
{
    const std::shared_ptr<ProjectRepository> projects = binding->projects;
    // Both are needed before anything is created: without the app state the new project could not
    // be shown and would be left behind unseen.
    if (!projects || !binding->state)
        co_return;
    const auto creating = projects->create();
    const Result<ProjectDoc, FileError> created = co_await creating;
    if (!created.ok()) {
        binding->diagnostic(u"[library] a video project could not be made: "_s + created.error().message());
        co_return;
    }
    // The project is opened by its id with one seed, the media file; its origin goes along when
    // there is one.
    binding->state->openProject(created.value().id, {EditorSeed{.origin = std::move(origin), .path = path}});
}

QCoro::Task<void> importDropped(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                                QList<ImportFile> files)
{
    if (!binding->repository)
        co_return;
    const auto importing = importScriptFiles(binding->language(), std::move(files), binding->repository,
                                             &extractPdfText);
    const QList<FileImportOutcome> outcomes = co_await importing;
    // By now the files are imported; without a screen neither the notice nor the editor follows.
    if (!binding->screen)
        co_return;
    if (const std::optional<QString> notice = fileImportNotice(l10n::l10n(binding->screen), outcomes))
        binding->error(*notice);
    // The editor opens only when a single text came out of the drop. One success among three files
    // opens that text; two successes open neither, and the library stays in view.
    const qsizetype made = std::count_if(outcomes.cbegin(), outcomes.cend(),
                                         [](const FileImportOutcome &outcome) {
                                             return outcome.result == FileImportResult::ok;
                                         });
    if (made == 1)
        for (const FileImportOutcome &outcome : outcomes)
            if (outcome.result == FileImportResult::ok)
                binding->open(outcome.scriptId);
}

} // namespace

// Order matters here: the binding is filled first, because the device actions, the media pool and
// the callbacks read it; then the library widget is made; the signal connections come last,
// because their slots call rebuild, which needs the widget.
StandInLibraryScreen::StandInLibraryScreen(AppEngine &engine,
                                           std::function<void(QWidget *, const Script &)> prompt,
                                           QWidget *parent)
    : QWidget(parent), m_engine(engine), m_binding(std::make_shared<Binding>())
{
    const ServiceLocator &services = engine.services();
    m_binding->screen = this;
    m_binding->repository = services.find<ScriptRepository>();
    m_binding->state = services.find<DesktopAppState>();
    m_binding->scriptSources = services.find<DesktopScriptSources>();
    m_binding->hub = services.find<DesktopConnectivity>();
    m_binding->aliases = services.find<DeviceAliasStore>();
    m_binding->projects = services.find<ProjectRepository>();
    m_binding->deviceActions = std::make_unique<DeviceActions>(
        DeviceActionsInputs{.page = this,
                            .hub = m_binding->hub,
                            .aliases = m_binding->aliases,
                            .knownDevices = services.find<SecureKnownDevicesStore>(),
                            .promoteDevice = {},
                            .addDeviceSheet = {}});
    m_mediaLibrary = services.find<LocalMediaLibrary>();
    // The pool borrows the hub and the media library by reference; the binding and m_mediaLibrary
    // keep them alive. Without either there is no pool, and rebuild passes null.
    if (m_binding->hub && m_mediaLibrary)
        m_mediaPool = std::make_unique<ConnectivityMediaPool>(
            *m_binding->hub, *m_mediaLibrary,
            MediaFileActions(engine.channel(MediaFileActions::channelName.toString())));
    // Held weakly because a task may still report after the engine is gone.
    m_binding->diagnostic = [held = QPointer<AppEngine>(&engine)](const QString &line) {
        if (held)
            held->diagnostic(line);
    };

    std::shared_ptr<DeskArranger> arranger;
    const auto collections = services.find<CollectionStore>();
    const auto layout = services.find<LibraryLayoutStore>();
    // Arranging needs all three stores; with one missing the library gets a null arranger.
    if (collections && layout && m_binding->repository)
        arranger = std::make_shared<DeskArranger>(m_binding->repository, collections, layout,
                                                  libraryFaultNotices(engine));
    std::shared_ptr<const ConnectivityLibrarySources> sources;
    // With no hub the library widget is given null sources.
    if (const auto hub = services.find<DesktopConnectivity>())
        sources = std::make_shared<const ConnectivityLibrarySources>(hub);

    // The callbacks capture this shared pointer so that the tasks they start can outlast the
    // screen. Those that hold the screen itself as well are called from its child widgets, which
    // do not outlive it.
    const std::shared_ptr<Binding> binding = m_binding;
    m_library = new SourcedLibrary(
        SourcedLibraryParams{
            .sources = sources,
            .scripts = {},
            .content = LibraryContentType::texts,
            .onContent =
                [binding](LibraryContentType content) {
                    // The choice is stored in the app state alone, which is where rebuild reads it
                    // from.
                    if (binding->state)
                        binding->state->setLibraryContent(content);
                },
            .railOpen = true,
            .query = {},
            .onQuery =
                [this](const QString &query) {
                    // Stored before the rebuild, which copies m_query into the widget's
                    // parameters.
                    m_query = query;
                    rebuild();
                },
            // The card's source says where the text lives: a linked
            // device's texts open in the remote editor.
            .onOpen =
                [binding](const Script &script, const std::optional<QString> &sourceId) {
                    // A script without a source id is opened with an empty one.
                    binding->open(script.id(), {.sourceId = sourceId.value_or(QString())});
                },
            .onVersions =
                [binding](const Script &script, const std::optional<QString> &sourceId) {
                    binding->open(script.id(), {.sourceId = sourceId.value_or(QString()), .versions = true});
                },
            .onPrompt =
                [this, prompt = std::move(prompt)](const Script &script) {
                    if (prompt)
                        prompt(this, script);
                },
            .onNewText =
                [this, binding] {
                    // The AI and the offers are looked up at each request, so the chooser reflects
                    // the services as they are at that moment.
                    const std::shared_ptr<DesktopAi> ai = DesktopAi::active(m_engine.services());
                    detach(chooseNewText(
                               QPointer<QWidget>(this),
                               NewTextActions{.blank = [binding] { return createBlank(binding); },
                                              .dictate = dictationOfferOf(binding, m_engine),
                                              .import = [binding] { return importChosenFile(binding); },
                                              .link = []() -> QCoro::Task<void> { co_return; },
                                              .write = writeOfferOf(binding, m_engine),
                                              .writeOnDevice = !ai || deskWriteRunsOnDevice(*ai)}),
                           u"a new text"_s);
                },
            .onAddDevice = [binding] { detach(binding->deviceActions->addDevice(), u"a device added"_s); },
            .onReachDevice =
                [binding](const QString &deviceId) {
                    detach(binding->deviceActions->reverseDial(deviceId), u"a device called back"_s);
                },
            .onSendScript =
                [binding](const QString &deviceId, const Script &script) {
                    binding->deviceActions->sendScriptToDevice(deviceId, script);
                },
            .onGiveScript =
                [binding](const QString &deviceId, const Script &script) {
                    detach(binding->deviceActions->giveScriptToDevice(deviceId, script), u"a text given"_s);
                },
            .onCopyHere =
                [binding](const Script &script) {
                    detach(binding->deviceActions->copyScriptToThisMac(script), u"a text copied here"_s);
                },
            .onTakeHere =
                [binding](const QString &deviceId, const Script &script) {
                    detach(binding->deviceActions->takeScriptToThisMac(deviceId, script),
                           u"a text taken here"_s);
                },
            .movesTextsWith =
                [binding](const QString &deviceId) {
                    // False without a hub, as there is then nothing to move texts through.
                    return binding->hub && binding->hub->movesTextsWith(deviceId);
                },
            .onRedial = [binding](const QString &deviceId) { return redial(binding, deviceId); },
            .deviceMenu = deviceMenu(binding),
            .sourceScripts =
                [sources = m_binding->scriptSources](ExternalSourceKind kind) {
                    // Without external sources each kind has an empty list.
                    return sources ? sources->scriptsFor(kind) : QList<Script>();
                },
            .onConnectSource =
                [binding](ExternalSourceKind kind) {
                    // Connecting the files source means choosing a file to link; the cloud sources
                    // are signed in to.
                    if (kind == ExternalSourceKind::files)
                        detach(linkChosenFile(binding), u"a file linked"_s);
                    else
                        detach(connectCloudSource(binding, kind), u"a source connected"_s);
                },
            .onSourceAdd =
                [binding](ExternalSourceKind kind) {
                    // For files, adding is the same as connecting; for a cloud source it opens the
                    // picker instead of the sign-in.
                    if (kind == ExternalSourceKind::files)
                        detach(linkChosenFile(binding), u"a file linked"_s);
                    else
                        detach(pickFromCloudSource(binding, kind), u"a source's picker"_s);
                },
            .onSyncSource
            = [binding](ExternalSourceKind kind) { detach(syncSource(binding, kind), u"a source synced"_s); },
            .onDisconnectSource =
                [binding](ExternalSourceKind kind) {
                    detach(disconnectSource(binding, kind), u"a source disconnected"_s);
                },
            .onUnlinkFile =
                [binding](const Script &script) {
                    if (binding->scriptSources)
                        detach(binding->scriptSources->removeFromLibrary(ExternalSourceKind::files,
                                                                         script.id()),
                               u"a linked file removed"_s);
                },
            .arranger = std::move(arranger),
            .onOverlay =
                [held = QPointer<AppEngine>(&engine)](const Script &script) {
                    if (held)
                        detach(showOverlayWindow(*held, script), u"the overlay strip"_s);
                },
        },
        this);
    // The library is shown inside the drop zone, so only the zone is added to the layout below.
    auto *zone = new LibraryDropZone(
        m_library,
        [binding](QList<ImportFile> files) {
            detach(importDropped(binding, std::move(files)), u"dropped files"_s);
        },
        this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(zone);

    // Without a repository there is no stream, and the list of texts stays empty.
    if (m_binding->repository) {
        m_stream = m_binding->repository->watchScripts();
        connect(m_stream.get(), &ScriptStream::scriptsChanged, this, &StandInLibraryScreen::showScripts);
        connect(m_stream.get(), &ScriptStream::failed, this, [this](const RepositoryError &error) {
            m_engine.diagnostic(u"[library] the list of texts could not be read: "_s + error.message);
        });
        // Started after both connections, so that the first list or error cannot be missed.
        m_stream->listen();
    }
    // The content type and the montage lab live in the app state.
    if (m_binding->state)
        connect(m_binding->state.get(), &Observable::changed, this, &StandInLibraryScreen::rebuild);
    if (m_binding->scriptSources) {
        // Connected before the restore starts, so that changes signalled by it reach the library.
        connect(m_binding->scriptSources.get(), &Observable::changed, this, &StandInLibraryScreen::rebuild);
        detach(m_binding->scriptSources->ensureRestored(), u"the external sources restored"_s);
    }
    // Fills in what the parameters above leave out, such as the media pool, and covers the case
    // where no signal comes.
    rebuild();
}

// The screen's widgets, the media grids among them, go before the pool
// they show, which the members hold.
StandInLibraryScreen::~StandInLibraryScreen()
{
    // The children are deleted here by hand because members are destroyed right after this body,
    // and QWidget would delete the children only after that. The pointer is cleared first, so that
    // it does not dangle while they go.
    m_library = nullptr;
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void StandInLibraryScreen::showScripts(QList<Script> scripts)
{
    // Newest first by time of change; texts with equal times keep the order in which they came.
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const Script &a, const Script &b) { return b.updatedAt().isBefore(a.updatedAt()); });
    m_scripts = std::move(scripts);
    rebuild();
    // Sent after m_scripts is replaced, so that listeners reading the list back get the new one.
    Q_EMIT scriptsShown();
}

void StandInLibraryScreen::rebuild()
{
    // Starts from the widget's current parameters, so the callbacks set in the constructor are
    // kept and only the fields below are replaced.
    SourcedLibraryParams params = m_library->params();
    params.scripts = m_scripts;
    params.query = m_query;
    params.sourceStates = m_binding->scriptSources ? m_binding->scriptSources->states()
                                                   : QList<ExternalSourceState>();
    const std::shared_ptr<DesktopAppState> &state = m_binding->state;
    // Without an app state the library stays on texts.
    params.content = state ? state->libraryContent() : LibraryContentType::texts;
    // The widget gets a plain pointer; the screen owns the pool and may have none.
    params.mediaPool = m_mediaPool.get();
    params.onConnectDirectly = [binding = m_binding](const QString &deviceId) {
        return connectDirectly(binding, deviceId);
    };
    // Cleared first because the parameters are a copy of the last ones: when the montage lab is
    // switched off, the earlier callback would otherwise stay.
    params.onMakeVideo = {};
    if (state && state->labsMontage())
        params.onMakeVideo = [binding = m_binding](const QString &path,
                                                   const std::optional<MediaSourceOrigin> &origin) {
            detach(makeVideo(binding, path, origin), u"a video project from a media file"_s);
        };
    m_library->setParams(std::move(params));
}

} // namespace kestrovale
