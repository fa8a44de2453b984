// The library's fields of the page, this computer's texts as the repository
// lists them, and the library screen's inputs bound to the page's actions.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/device_actions/device_actions.h"
#include "kestrovale/devices/promote_device.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library_model/connectivity_library_sources.h"
#include "kestrovale/library_model/desk_arranger.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"
#include "kestrovale/library_view/library_fault_notices.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/media_library/media_file_actions.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The send and receive sheet over the page, with a device chosen or none.
void openHandoff(const QPointer<QWidget> &page, const std::shared_ptr<DesktopConnectivity> &connectivity,
                 const ServiceLocator &services, HandoffMode mode, const std::optional<QString> &deviceId)
{
    // A null connectivity and one that is not a `ConnectivityHub` both come out of this cast as
    // null, so in either case, as with a page that has gone, the tap ends here and no sheet opens.
    auto *hub = dynamic_cast<ConnectivityHub *>(connectivity.get());
    if (!page || !hub)
        return;
    detach(showHandoffModal(page,
                            HandoffServices{.hub = hub,
                                            .scripts = services.find<ScriptRepository>(),
                                            .media = services.find<LocalMediaLibrary>()},
                            mode, deviceId),
           u"the send and receive sheet"_s);
}

/// A new video project seeded with the media file, opened once written.
QCoro::Task<void> makeVideo(QPointer<ShellPageState> self, std::shared_ptr<ProjectRepository> projects,
                            std::shared_ptr<DesktopAppState> state, QPointer<AppEngine> engine, QString path,
                            std::optional<MediaSourceOrigin> origin)
{
    // The coroutine takes its arguments by value, so its frame holds its own share of the
    // repository and the app state across the wait. The page and the engine are weak pointers
    // instead and are tested again after it.
    const auto creating = projects->create();
    const Result<ProjectDoc, FileError> created = co_await creating;
    // A failed creation is reported to the engine's diagnostics alone; nothing shows on the page
    // and no project is opened.
    if (!created.ok()) {
        if (engine)
            engine->diagnostic(u"[library] a video project could not be made: "_s
                               + created.error().message());
        co_return;
    }
    // The project is already written at this point. If the page went during the wait, the project
    // stays in the repository and is just not opened. `state` needs no test because
    // `libraryParams` offers this action only when there is an app state.
    if (self)
        state->openProject(created.value().id, {EditorSeed{.origin = std::move(origin), .path = path}});
}

} // namespace

// Fills the fields of `d` that the rest of the library code reads. `d->connectivity` must be set
// before this runs, and `watchLocalScripts` and `libraryParams` must come after it, since they
// take the repository and the sources from `d` rather than looking them up again.
void ShellPageState::makeLibraryFields()
{
    const ServiceLocator &services = m_engine.services();
    d->scripts = services.find<ScriptRepository>();
    d->projects = services.find<ProjectRepository>();
    // The media library is looked up inside this branch, so without connectivity both it and the
    // pool stay null even when a media library is registered.
    if (d->connectivity) {
        d->librarySources = std::make_shared<const ConnectivityLibrarySources>(d->connectivity);
        d->mediaLibrary = services.find<LocalMediaLibrary>();
        // The pool is handed the connectivity and the media library as dereferenced objects, so it
        // gets no share in owning them. The pointers in `d` keep both alive and must not be
        // released before the pool.
        if (d->mediaLibrary)
            d->mediaPool = std::make_unique<ConnectivityMediaPool>(
                *d->connectivity, *d->mediaLibrary,
                MediaFileActions(m_engine.channel(MediaFileActions::channelName.toString())));
    }
    d->aliases = services.find<DeviceAliasStore>();
    d->scriptSources = services.find<DesktopScriptSources>();
    // Only the answer is kept, not the service: whether the overlay is offered is settled here and
    // does not follow a later registration.
    d->overlaySupported = services.has<DesktopWindows>();
}

void ShellPageState::watchLocalScripts()
{
    // The connection is made before the restoring starts, so a change announced while the sources
    // are being restored already leads to a rebuild.
    if (d->scriptSources) {
        // A mirrored text's editor and the sources rail show what changed.
        d->sourcesWatch = connect(d->scriptSources.get(), &Observable::changed, this,
                                  &ShellPageState::askRebuild);
        detach(d->scriptSources->ensureRestored(), u"the external sources restored"_s);
    }
    // Without a script repository there is no stream, and `localScripts` stays an empty list.
    if (!d->scripts)
        return;
    d->localScriptStream = d->scripts->watchScripts();
    // Both handlers are connected before `listen`, so a list or an error delivered as soon as
    // listening begins is not missed. Having `this` as the context ends the connections with the
    // page's state.
    connect(d->localScriptStream.get(), &ScriptStream::scriptsChanged, this,
            &ShellPageState::showLocalScripts);
    // A failure leaves `d->localScripts` untouched: the library goes on showing the last list that
    // arrived, and the error goes to the diagnostics.
    connect(d->localScriptStream.get(), &ScriptStream::failed, this, [this](const RepositoryError &error) {
        m_engine.diagnostic(u"[library] the list of texts could not be read: "_s + error.message);
    });
    d->localScriptStream->listen();
}

void ShellPageState::showLocalScripts(QList<Script> scripts)
{
    // The comparison is turned round to put the newest first: with `a` updated at 10:00 and `b` at
    // 09:00, `b` is before `a`, so `a` sorts ahead. Texts with equal times keep the order the
    // repository gave them, because the sort is stable.
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const Script &a, const Script &b) { return b.updatedAt().isBefore(a.updatedAt()); });
    // The new list must be in place before the rebuild is asked for, as the rebuilt surface reads
    // it through `libraryParams`.
    d->localScripts = std::move(scripts);
    askRebuild();
}

// The reference is to the live field, whose contents the next delivery from the repository
// replaces. A caller that keeps the list across a wait needs its own copy.
const QList<Script> &ShellPageState::localScripts() const
{
    return d->localScripts;
}

const std::shared_ptr<const ConnectivityLibrarySources> &ShellPageState::librarySources() const
{
    return d->librarySources;
}

ConnectivityMediaPool *ShellPageState::mediaPool() const
{
    return d->mediaPool.get();
}

const std::shared_ptr<DesktopScriptSources> &ShellPageState::scriptSources() const
{
    return d->scriptSources;
}

// Makes the arranger at the first call that finds all it needs and returns that same one
// afterwards. While a store is missing nothing is remembered, so a later call looks again. The
// method can be const and still store the result because `d` is a pointer, and constness does not
// reach what it points to.
std::shared_ptr<DeskArranger> ShellPageState::arranger() const
{
    if (d->arranger || !d->scripts)
        return d->arranger;
    const ServiceLocator &services = m_engine.services();
    const auto collections = services.find<CollectionStore>();
    const auto layout = services.find<LibraryLayoutStore>();
    if (collections && layout)
        d->arranger = std::make_shared<DeskArranger>(d->scripts, collections, layout,
                                                     libraryFaultNotices(m_engine));
    return d->arranger;
}

bool ShellPageState::overlaySupported() const
{
    return d->overlaySupported;
}

const QString &ShellPageState::libraryQuery() const
{
    return d->libraryQuery;
}

// The query is not compared with the one before, so setting the same text again also asks for a
// rebuild.
void ShellPageState::setLibraryQuery(const QString &query)
{
    d->libraryQuery = query;
    askRebuild();
}

// Gives a snapshot for one build of the library screen. The texts, the query, the content type and
// the rail are copied as they are now, so a later change shows once the surface rebuilds and calls
// this again. The callbacks may be called later than that, so they capture weak pointers or shared
// owners and never `this`.
SourcedLibraryParams ShellPageState::libraryParams() const
{
    // The callbacks run actions that are not const, hence the cast. The `QPointer` turns null when
    // the state is destroyed, and the callbacks that use it test it first.
    const QPointer<ShellPageState> self(const_cast<ShellPageState *>(this));
    const std::shared_ptr<DesktopAppState> state = d->appState;
    const std::shared_ptr<DesktopConnectivity> hub = d->connectivity;
    const std::shared_ptr<const DeviceActions> devices = d->devices;
    const std::shared_ptr<DesktopScriptSources> sources = d->scriptSources;
    const QPointer<QWidget> page = m_page;
    const QPointer<AppEngine> engine(&m_engine);
    const auto open = [state](const Script &script, const std::optional<QString> &sourceId, bool versions) {
        if (state)
            state->openEditor(script.id(), {.sourceId = sourceId.value_or(QString()), .versions = versions});
    };
    // The services are fetched when the user taps, not when the parameters are built.
    // `std::nullopt` as the device opens the sheet with none chosen.
    const auto handoff = [page, hub, engine](HandoffMode mode, const std::optional<QString> &deviceId) {
        if (engine)
            openHandoff(page, hub, engine->services(), mode, deviceId);
    };
    // Turns a member function that takes a source kind into a callback. For example,
    // `onSyncSource` called with `files` runs `self->syncSource(files)` as a detached task
    // labelled "a source synced", or does nothing once the state is gone.
    const auto run = [self](auto action, const QString &what) {
        return [self, action, what](ExternalSourceKind kind) {
            if (self)
                detach(((*self).*action)(kind), what);
        };
    };

    SourcedLibraryParams params;
    params.sources = d->librarySources;
    params.scripts = d->localScripts;
    params.content = state ? state->libraryContent() : LibraryContentType::texts;
    params.onContent = [state](LibraryContentType content) {
        if (state)
            state->setLibraryContent(content);
    };
    // Without an app state to ask, the rail counts as open, just as the content above falls back
    // to texts.
    params.railOpen = !state || state->sidebarOpen();
    params.query = d->libraryQuery;
    params.onQuery = [self](const QString &query) {
        if (self)
            self->setLibraryQuery(query);
    };
    params.onOpen = [open](const Script &script, const std::optional<QString> &sourceId) {
        open(script, sourceId, false);
    };
    params.onVersions = [open](const Script &script, const std::optional<QString> &sourceId) {
        open(script, sourceId, true);
    };
    params.onPrompt = [self](const Script &script) {
        if (self)
            self->launchPrompter(script);
    };
    // The strip opens in a native window of its own.
    if (d->overlaySupported)
        params.onOverlay = [engine](const Script &script) {
            if (engine)
                detach(showOverlayWindow(*engine, script), u"the overlay strip"_s);
        };
    params.onNewText = [self] {
        if (self)
            detach(self->newText(), u"a new text"_s);
    };
    params.onSendAll = [handoff] { handoff(HandoffMode::send, std::nullopt); };

    // What the library does to linked devices, as the show and the title
    // bar's device menu do.
    params.onAddDevice = [self] {
        if (self)
            self->addDevice(std::nullopt);
    };
    params.onReachDevice = [devices](const QString &deviceId) {
        detach(devices->reverseDial(deviceId), u"a device called back"_s);
    };
    params.onReceiveFrom = [handoff](const QString &deviceId) { handoff(HandoffMode::receive, deviceId); };
    params.onSendTo = [handoff](const QString &deviceId) { handoff(HandoffMode::send, deviceId); };
    // This is a plain pointer to an object `d` owns, unlike the shared sources above, so the
    // screen must not use it after the page's state has let go of the pool.
    params.mediaPool = d->mediaPool.get();
    params.deviceMenu.onRename = [devices](const QString &deviceId) {
        detach(devices->renameDevice(deviceId), u"a device renamed"_s);
    };
    params.deviceMenu.onPromote = [page, hub, aliases = d->aliases](const QString &deviceId) {
        detach(promoteDevice(page, dynamic_cast<ConnectivityHub *>(hub.get()), aliases, deviceId),
               u"a device added to my devices"_s);
    };
    params.deviceMenu.onDemote = [hub](const QString &deviceId) {
        if (hub)
            detach(hub->demoteToScreen(deviceId), u"a device made a screen"_s);
    };
    params.deviceMenu.onForget = [devices](const QString &deviceId) {
        detach(devices->forgetAsked(deviceId), u"a device forgotten"_s);
    };
    params.deviceMenu.onDisconnect = [hub](const QString &deviceId) {
        if (hub)
            hub->disconnectDevice(deviceId);
    };
    params.deviceMenu.onScreenRig = [devices](const QString &deviceId) {
        detach(devices->screenRig(deviceId), u"a screen set up"_s);
    };
    params.deviceStatus = [self](const QString &deviceId) {
        return self ? self->deviceStatus(deviceId) : std::nullopt;
    };
    params.onSendScript = [devices](const QString &deviceId, const Script &script) {
        devices->sendScriptToDevice(deviceId, script);
    };
    params.onCopyHere = [devices](const Script &script) {
        detach(devices->copyScriptToThisMac(script), u"a text copied here"_s);
    };
    params.onGiveScript = [devices](const QString &deviceId, const Script &script) {
        detach(devices->giveScriptToDevice(deviceId, script), u"a text given"_s);
    };
    params.onTakeHere = [devices](const QString &deviceId, const Script &script) {
        detach(devices->takeScriptToThisMac(deviceId, script), u"a text taken here"_s);
    };
    params.movesTextsWith = [hub](const QString &deviceId) { return hub && hub->movesTextsWith(deviceId); };
    params.onRedial = [hub](const QString &deviceId) -> QCoro::Task<ReverseDialOutcome> {
        if (!hub)
            co_return ReverseDialOutcome::notHosting;
        // A lambda's captures live in the lambda object, not in the coroutine's frame. A rebuild
        // may replace these parameters while the dialling still waits, so the hub is copied into a
        // local that the frame keeps alive until the answer comes.
        const std::shared_ptr<DesktopConnectivity> held = hub;
        auto dialling = held->reconnectDiagnosed(deviceId);
        co_return co_await dialling;
    };
    params.onConnectDirectly = [hub](const QString &deviceId) -> QCoro::Task<bool> {
        // The cast yields a new shared pointer held in the coroutine's frame, which keeps the hub
        // alive across the wait. It is null both without a hub and with another kind of
        // connectivity, and the answer is then false.
        const auto direct = std::dynamic_pointer_cast<ConnectivityHub>(hub);
        if (!direct)
            co_return false;
        auto connecting = direct->connectDirectly(deviceId);
        co_return co_await connecting;
    };
    // The conditions are read while building, so switching the labs option takes effect with the
    // next call of `libraryParams`. If one of them fails the callback stays unset.
    if (state && state->labsMontage() && d->projects)
        params.onMakeVideo = [self, projects = d->projects, state,
                              engine](const QString &path, const std::optional<MediaSourceOrigin> &origin) {
            // `path` and `origin` arrive as references, but `makeVideo` takes them by value, so
            // they are copied before its first wait and may go once this call returns.
            detach(makeVideo(self, projects, state, engine, path, origin),
                   u"a video project from a media file"_s);
        };

    // The external sources.
    if (sources) {
        // The states are copied for this build, whereas `sourceScripts` asks the sources afresh at
        // each call.
        params.sourceStates = sources->states();
        params.sourceScripts = [sources](ExternalSourceKind kind) { return sources->scriptsFor(kind); };
        params.onUnlinkFile = [sources](const Script &script) {
            detach(sources->removeFromLibrary(ExternalSourceKind::files, script.id()),
                   u"a linked file removed"_s);
        };
    }
    // These four are set even when no external sources are registered; what happens then is up to
    // the page's own methods.
    params.onConnectSource = run(&ShellPageState::connectSource, u"a source connected"_s);
    params.onSourceAdd = run(&ShellPageState::sourcePrimary, u"a source's main action"_s);
    params.onSyncSource = run(&ShellPageState::syncSource, u"a source synced"_s);
    params.onDisconnectSource = run(&ShellPageState::disconnectSource, u"a source disconnected"_s);
    // The first build may create the arranger here, and later builds get the same object, so it
    // outlasts the rebuilds of the library screen.
    params.arranger = arranger();
    return params;
}

} // namespace kestrovale
