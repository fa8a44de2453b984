/*
 * Hosts one editor screen at a time and keeps the saves that outlive it. A request reads the
 * script from the repository and builds the screen, or updates the one already there, with
 * callbacks for saving, live edits, dictation, AI and deletion. The repository's stream then feeds
 * newer versions in, and a script gone from it sends the user back to the library. When a screen
 * closes, its saver moves into the kept list until its draft lands, and both deletion and the
 * host's destruction wait a bounded time on that list. Late work checks guarded pointers, since
 * the host or screen may be gone.
 */
#include "kestrovale/shell_surface/shell_editor_host.h"

#include "shell_editor_host_parts.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/data/google_docs_sync_repository.h"
#include "kestrovale/data/linked_file_sync_repository.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/data/syncing_script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_dictation/desktop_dictation_pen.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/dictation_view/editor_dictation_door.h"
#include "kestrovale/dictation_view/show_dictation_panel.h"
#include "kestrovale/editor_versions/show_versions_editor.h"
#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_ai/desktop_ai_ways.h"
#include "kestrovale/editor_ai/editor_ai_panel.h"
#include "kestrovale/platform/keychain_secret_store.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/editor_live_read/desktop_editor_live_views.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library_model/library_item_key.h"
#include "kestrovale/library_model/library_selection.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The new script is created first to get an id of its own; the other text is then saved under that
// id with the given title and its collections. If the creation fails, nothing is saved. The
// arguments are taken by value, as the coroutine may run on after its caller has returned.
QCoro::Task<void> keepCopyIn(std::shared_ptr<ScriptRepository> repository, Script other, QString title)
{
    const RepositoryResult<Script> created = co_await repository->createScript(other.languageCode());
    if (!created)
        co_return;
    co_await repository->saveScript(other.withId(created.value().id())
                                        .copyWith({.title = title, .collectionIds = other.collectionIds()}));
}

/// Ends once the saver has nothing left to store.
QCoro::Task<> untilIdle(std::shared_ptr<ScriptSaver> saver)
{
    // A change of state need not mean that the saver is idle, so the question is asked again after
    // each signal. The shared pointer in the coroutine keeps the saver alive meanwhile.
    while (!saver->isIdle()) {
        const auto changed = qCoro(saver.get(), &ScriptSaver::stateChanged);
        co_await changed;
    }
}

/// The versions editor over the host's window, while the host is there.
QCoro::Task<void> versionsOver(QPointer<QWidget> host, VersionsEditorInputs inputs)
{
    if (host)
        co_await showVersionsEditor(host, std::move(inputs));
}

} // namespace

namespace editor_host {

// Translates the repository's result into what the saver understands: a failure carries the
// repository's message, and a default outcome means the draft was stored.
QCoro::Task<SaveOutcome> storeIn(std::shared_ptr<ScriptRepository> repository, Script draft)
{
    const RepositoryResult<void> result = co_await repository->saveScript(std::move(draft));
    if (!result)
        co_return SaveFailure{result.error().message};
    co_return SaveOutcome{};
}

namespace {

/// What the editor is told of a dictation panel's outcome.
EditorDictationOutcome editorOutcomeOf(const std::optional<DictationOutcome> &outcome)
{
    if (!outcome)
        return {};
    if (const auto *edited = std::get_if<DictationEdited>(&*outcome))
        return {.kind = EditorDictationOutcome::Kind::edited,
                .script = edited->script,
                .caret = edited->caret};
    // A title panel closed without words falls through to the empty outcome, just like a panel
    // that reported nothing.
    if (const auto *title = std::get_if<DictationTitleWords>(&*outcome); title && title->words)
        return {.kind = EditorDictationOutcome::Kind::titleWords, .words = *title->words};
    return {};
}

/// The panel's close, awaited: the panel reports it through a callback.
class PanelClosed
{
public:
    // Shared by the awaiter and the panel's callback, so it stays valid whichever of them goes
    // first.
    struct State {
        std::optional<EditorDictationOutcome> outcome;
        std::coroutine_handle<> waiting;
    };

    PanelClosed(QWidget *context, DictationPanelInputs inputs) : m_state(std::make_shared<State>())
    {
        showDictationPanel(context, std::move(inputs),
                           [state = m_state](std::optional<DictationOutcome> outcome) {
                               state->outcome = editorOutcomeOf(outcome);
                               // The handle is taken out before resuming, so a second report
                               // cannot resume the same coroutine again. It is empty when the
                               // panel reports before anyone waits; the stored outcome then serves
                               // instead.
                               if (auto waiting = std::exchange(state->waiting, {}))
                                   waiting.resume();
                           });
    }
    // A panel that reported while it was being opened leaves its outcome here already, and the
    // coroutine goes on without suspending.
    bool await_ready() const noexcept { return m_state->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> waiting) { m_state->waiting = waiting; }
    EditorDictationOutcome await_resume() { return *m_state->outcome; }

private:
    std::shared_ptr<State> m_state;
};

QCoro::Task<EditorDictationOutcome> dictateIn(QWidget *context, AppEngine *engine, DictationSetup setup,
                                              QString scriptId, std::optional<qsizetype> offset, bool title)
{
    co_return co_await PanelClosed(context,
                                   {.engine = engine,
                                    .setup = std::move(setup),
                                    .scriptId = std::move(scriptId),
                                    .offset = offset,
                                    .title = title,
                                    .notices = KestrovaleNotices::of(context)});
}

/// Mirrors of outside documents (linked files, Notion pages, Google
/// documents) are no device's to lend, so dictating into them takes no pen.
bool isMirrorId(const QString &scriptId)
{
    return scriptId.startsWith(LinkedFileSyncRepository::scriptIdPrefix)
        || scriptId.startsWith(NotionMirrorSource::scriptIdPrefix)
        || scriptId.startsWith(GoogleDocsMirrorSource::scriptIdPrefix);
}

} // namespace

// Prepares two setups, one with the pen and one without, and picks between them by script id at
// each dictation. There is no dictation at all without a repository or when either setup cannot be
// made. Without a connectivity service the pen is null, and both are made without one.
std::optional<EditorDictation> dictationOf(AppEngine &engine, std::shared_ptr<ScriptRepository> repository)
{
    if (!repository)
        return std::nullopt;
    std::shared_ptr<DesktopDictationPen> pen;
    if (const std::shared_ptr<DesktopConnectivity> hub = engine.services().find<DesktopConnectivity>())
        pen = std::make_shared<DesktopDictationPen>(hub);
    std::optional<DictationSetup> penned = DictationSetup::maybeApp(engine, repository, pen);
    std::optional<DictationSetup> unpenned = DictationSetup::maybeApp(engine, repository);
    if (!penned || !unpenned)
        return std::nullopt;
    // The callbacks hold the engine as a plain pointer, so it has to outlive every screen that was
    // given them.
    AppEngine *owner = &engine;
    const auto setupFor = [penned = *penned, unpenned = *unpenned](const QString &scriptId) {
        return isMirrorId(scriptId) ? unpenned : penned;
    };
    return EditorDictation{
        .dictateText =
            [owner, setupFor](QWidget *context, QString scriptId, std::optional<qsizetype> offset) {
                // The setup is chosen in a statement of its own because the id is moved in the
                // call below, and the order in which arguments are evaluated is not fixed.
                DictationSetup setup = setupFor(scriptId);
                return dictateIn(context, owner, std::move(setup), std::move(scriptId), offset, false);
            },
        .dictateTitle =
            [owner, setupFor](QWidget *context, QString scriptId) {
                DictationSetup setup = setupFor(scriptId);
                return dictateIn(context, owner, std::move(setup), std::move(scriptId), std::nullopt, true);
            }};
}

} // namespace editor_host

using editor_host::dictationOf;
using editor_host::storeIn;

ShellEditorHost::ShellEditorHost(AppEngine &engine, LiveReadingSignal &live,
                                 std::optional<StationParts> station, Launch launch, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_repository(engine.services().find<ScriptRepository>()),
      m_state(engine.services().find<DesktopAppState>()), m_liveSignal(&live), m_launch(std::move(launch)),
      m_liveViews(std::make_shared<DesktopEditorLiveViews>(live, std::move(station)))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The engine's reads belong to no single screen, so the connection is made once here and
    // passes the news to whichever screen is up.
    connect(&engine.scope(), &EngineScope::readsChanged, this, [this] {
        if (m_view)
            m_view->readsChanged();
    });
    if (const std::shared_ptr<DesktopConnectivity> hub = engine.services().find<DesktopConnectivity>()) {
        // A new alias or source name of the remote editor's device.
        connect(hub.get(), &DesktopConnectivity::changed, this, [this] {
            if (m_remote)
                m_remote->setDeviceName(deviceNameOf(m_mountedDevice));
        });
    }
    if (m_repository) {
        m_stream = m_repository->watchScripts();
        // Connected before listening starts, so that the first list is not missed.
        connect(m_stream.get(), &ScriptStream::scriptsChanged, this, &ShellEditorHost::follow);
        m_stream->listen();
    }
}

ShellEditorHost::~ShellEditorHost()
{
    // The host tells its listeners nothing more: they may be going first.
    m_ending = true;
    // Closing comes before waiting: the screen's last save has to be among the kept savers for the
    // wait to see it.
    closeScreen();
    if (!waitForSaves(closeWait))
        m_engine.diagnostic(u"[editor] a save had not landed when the window closed"_s);
}

// Runs a nested event loop in slices of 10 ms, because saves finish, and kept savers are let go,
// through the event loop; a plain sleep would block the very work it waits for. The list is
// checked after each slice, so the wait ends soon after the last save lands. A bound of zero only
// reports the present state.
bool ShellEditorHost::waitForSaves(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    QEventLoop loop;
    while (!m_kept.isEmpty() && !deadline.hasExpired()) {
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_kept.isEmpty();
}

void ShellEditorHost::showScript(const QString &scriptId, const QString &sourceId)
{
    // A linked device's id; this computer, its collections and the outside
    // sources ("source:files" and the like) are read from the repository.
    if (const std::optional<ExternalSourceKind> kind = externalKindOfRailId(sourceId)) {
        showExternal(scriptId, *kind);
        return;
    }
    if (!sourceId.isEmpty() && sourceId != LibraryItemKey::thisMac) {
        showRemote(scriptId, sourceId);
        return;
    }
    // Coming from a linked device or an outside source, the old screen cannot be updated in place.
    // This has to precede the next assignment, since closing also clears the wanted id.
    if (m_remote || m_external)
        closeScreen();
    // Set even when the script is already on screen, so that a read still under way for another
    // script is dropped when it lands.
    m_wanted = scriptId;
    if (m_view && m_view->model().script().id() == scriptId)
        return;
    if (!m_repository)
        return;
    // The lambda captures nothing and gets all it needs as arguments: a coroutine keeps its
    // parameters, while captures would go with the lambda object.
    auto read = [](QPointer<ShellEditorHost> self, std::shared_ptr<ScriptRepository> repository,
                   QString id) -> QCoro::Task<void> {
        const RepositoryResult<std::optional<Script>> found = co_await repository->getScript(id);
        // If A is asked for and then B, the read of A may land last; the wanted id is B by then,
        // so A is ignored.
        if (!self || self->m_wanted != id)
            co_return;
        // A failed read and a script that does not exist are treated alike: there is nothing to
        // show.
        if (!found || !found.value()) {
            self->goToLibrary();
            co_return;
        }
        self->build(*found.value());
    };
    detach(read(QPointer(this), m_repository, scriptId), u"an editor's script"_s);
}

void ShellEditorHost::build(const Script &script)
{
    // A screen already up takes the new script with fresh parameters; its hooks stay as they were,
    // as none of them is tied to one script.
    if (m_view) {
        m_view->update(paramsFor(script));
        return;
    }
    EditorViewHooks hooks{
        .onLaunch = [this](qsizetype paragraph) { launchFrom(paragraph); },
        .onDelete =
            [this] {
                if (!m_view || !m_repository)
                    return;
                // The id is copied first, because closing clears the view it is read from. Closing
                // then comes before the deletion, so that a save still running is among the kept
                // savers the deletion waits for.
                const QString id = m_view->model().script().id();
                closeScreen();
                detach(deleteAfterSaves(id), u"a text deleted from the editor"_s);
                goToLibrary();
            },
        .liveViews = m_liveViews,
        .dictation = dictationOf(m_engine, m_repository),
        .dictationDoor = &editorDictationDoor(m_engine),
        .readRunning =
            [scope = &m_engine.scope()] {
                // Asked anew at each call, since the current read comes and goes while the screen
                // stays. No read, or one of another type, gives null and counts as not running.
                const auto *read = qobject_cast<PrompterSession *>(scope->currentRead());
                return read && !read->ended();
            },
        .showVersions = [self = QPointer<QWidget>(this)](
                            VersionsEditorInputs inputs) { return versionsOver(self, std::move(inputs)); },
        .takeVersionsRequest =
            [state = std::weak_ptr<DesktopAppState>(m_state)](const QString &scriptId) {
                const std::shared_ptr<DesktopAppState> alive = state.lock();
                return alive && alive->takeVersionsRequest(scriptId);
            },
    };
    // Has to happen before the hooks are moved into the view.
    addAi(hooks);
    m_view = new EditorView(paramsFor(script), std::move(hooks),
                            EditorScreenClocks{m_engine.sharedTimers(), WallClock::system()}, this);
    layout()->addWidget(m_view);
    m_view->show();
    // No field has the focus at first: Space opens the prompter, a click
    // in the text starts writing.
    m_view->setFocus();
}

// Fills in the AI hooks only when AI is active; otherwise they stay empty. The callbacks guard the
// host with a QPointer, since a settings request or a panel may come after it has gone.
void ShellEditorHost::addAi(EditorViewHooks &hooks)
{
    const std::shared_ptr<DesktopAi> ai = DesktopAi::active(m_engine.services());
    if (!ai)
        return;
    hooks.ai = desktopAiWays(ai, this);
    hooks.autoTitles = m_engine.services().find<AutoTitles>();
    const QPointer<ShellEditorHost> self(this);
    hooks.openAiSettings = [self, ai] {
        if (!self)
            return;
        detach(DeskAiOffer::explain(self, ai,
                                    [self] {
                                        if (self)
                                            showSettingsModal(&self->m_engine, self, SettingsSection::aiKeys);
                                    }),
               u"the AI settings"_s);
    };
    hooks.makeAiPanel = [self, ai](AiPanelEditor editor, QWidget *parent) -> QWidget * {
        if (!self)
            return nullptr;
        // The assistant reads its keys from the keyring at every call.
        auto assistant = std::make_shared<AiAssistantService>(AiAssistantSettings{
            .secrets = std::make_shared<KeychainSecretStore>()});
        // Open or collapsed is the app's, shared with the title bar's
        // assistant button: the panel asks, the state answers.
        const std::weak_ptr<DesktopAppState> state = self->m_state;
        EditorAiPanelHolder *panel = makeEditorAiPanel(
            {.service = AiPanelService::over(std::move(assistant)),
             .consent = ai->chatConsent(),
             .openKeySettings = [self]() -> QCoro::Task<void> {
                 if (self)
                     showSettingsModal(&self->m_engine, self, SettingsSection::aiKeys);
                 co_return;
             },
             .open = self->m_state && self->m_state->aiOpen(),
             .onOpenChanged = state.expired() ? std::function<void(bool)>()
                                              : std::function<void(bool)>([state](bool open) {
                                                    if (const auto alive = state.lock())
                                                        alive->setAiOpen(open);
                                                })},
            std::move(editor), parent);
        if (self->m_state) {
            const QPointer<EditorAiPanelHolder> held(panel);
            // The other half of the exchange: the panel's own toggle goes to the app state, and
            // the state's change comes back here to open or collapse the panel. With the panel as
            // context, the connection ends with it.
            connect(self->m_state.get(), &DesktopAppState::changed, panel, [held, state] {
                const auto alive = state.lock();
                if (held && alive)
                    held->setOpen(alive->aiOpen());
            });
        }
        return panel;
    };
}

// Builds everything the screen needs for one script, both when it is first made and at each newer
// version.
EditorScreenParams ShellEditorHost::paramsFor(const Script &script)
{
    const std::shared_ptr<DesktopConnectivity> hub = m_engine.services().find<DesktopConnectivity>();
    // The connectivity and the sources are held weakly, so a screen's callbacks do not keep them
    // alive; once they are gone, the notes about local edits are simply skipped.
    const std::weak_ptr<DesktopConnectivity> weakHub = hub;
    // Held strongly, unlike the others: a saver can outlive its screen and still has to reach the
    // repository to store its draft.
    const std::shared_ptr<ScriptRepository> repository = m_repository;
    const std::weak_ptr<DesktopScriptSources> weakSources = m_engine.services().find<DesktopScriptSources>();
    return {
        .script = script,
        .onSave = [repository](Script draft) { return storeIn(repository, std::move(draft)); },
        .remoteEditor = hub ? hub->remoteEditorOf(script.id()) : std::nullopt,
        .onLocalEdit =
            [weakHub](const QString &id) {
                if (const auto alive = weakHub.lock())
                    alive->noteLocalEdit(id);
            },
        .onLocalEditEnd =
            [weakHub](const QString &id, const QString &by) {
                if (const auto alive = weakHub.lock())
                    alive->endLocalEdit(id, by);
            },
        // The sources hold back a newer copy from outside while an editor
        // shows the text, until its last save has ended.
        .onOpened =
            [weakSources](const QString &id) {
                if (const auto alive = weakSources.lock())
                    alive->editorOpened(id);
            },
        .onClosed =
            [this, weakSources](const QString &id, std::shared_ptr<ScriptSaver> saver) {
                // The hold ends only when the saver is idle. This line copies the pointer and must
                // precede the next, which moves it away.
                if (const auto alive = weakSources.lock())
                    detach(alive->editorClosed(id, untilIdle(saver)), u"an editor's hold on its text"_s);
                keep(std::move(saver));
            },
        .onLiveEdit = liveEditHook(),
        .onKeepCopy =
            [this, repository](const Script &other) {
                detach(keepCopyIn(repository, other,
                                  l10n::l10n(this).editorOtherCopyTitle(other.titleOrOpening())),
                       u"a text kept as a copy"_s);
            },
        .liveSignal = m_liveSignal.data(),
    };
}

// The current read is looked up at every edit, so the hook follows reads that start or end while
// the screen is open. It answers false when no read takes the edit: none is running, it reads
// another script, or it is not driven from the editor.
std::function<bool(const Script &)> ShellEditorHost::liveEditHook() const
{
    return [scope = &m_engine.scope()](const Script &draft) {
        auto *session = qobject_cast<PrompterSession *>(scope->currentRead());
        if (!session || session->ended() || session->sourceScript().id() != draft.id()
            || !session->drivenFromEditor())
            return false;
        return session->replaceScript(draft);
    };
}

// Plays the draft as it stands in the editor, including edits not yet stored.
void ShellEditorHost::launchFrom(qsizetype paragraph)
{
    if (m_view && m_launch)
        m_launch(m_view->model().currentDraft(), int(paragraph));
}

QCoro::Task<void> ShellEditorHost::deleteAfterSaves(QString id)
{
    // A write of the text still on its way ends first, and no retry follows
    // it: deleting beside them could let a save land after the delete and
    // bring the text back.
    const QPointer<ShellEditorHost> self(this);
    // The repository and the timers are held by the coroutine itself, because the host may be
    // destroyed during a wait and the deletion still has to run.
    const std::shared_ptr<ScriptRepository> repository = m_repository;
    const std::shared_ptr<TimerSource> timers = m_engine.sharedTimers();
    // A saver belongs to the text if either its unstored draft or its last stored version has the
    // id; with nothing left unstored, only the latter tells.
    const auto ofThis = [&id](const std::shared_ptr<ScriptSaver> &saver) {
        const std::optional<Script> draft = saver->unstored();
        return (draft && draft->id() == id) || (saver->lastStored() && saver->lastStored()->id() == id);
    };
    const auto writing = [&] {
        return self && std::any_of(self->m_kept.begin(), self->m_kept.end(), [&](const auto &saver) {
                   return ofThis(saver) && saver->isSaving();
               });
    };
    // Looks again every 20 ms, at most 150 times for the 3000 ms bound. When the host goes away or
    // the time is up, the deletion goes ahead.
    for (int waited = 0; writing() && waited < int(closeWait.count()); waited += 20)
        co_await delay(*timers, std::chrono::milliseconds(20));
    // Drops the host's share of the text's savers, including those that failed and were waiting
    // for another try.
    if (self)
        self->m_kept.removeIf(ofThis);
    co_await repository->deleteScript(id);
}

void ShellEditorHost::keep(std::shared_ptr<ScriptSaver> saver)
{
    // An idle saver has nothing left to store, so it is not kept and the caller's share simply
    // ends.
    if (saver->isIdle())
        return;
    // Taken before the move below empties the shared pointer; the kept list then holds the object
    // it points to.
    ScriptSaver *raw = saver.get();
    m_kept.append(std::move(saver));
    // Let go from the event loop, never inside the saver's own signal; by
    // then another path may have let it go already.
    const std::weak_ptr<ScriptSaver> weak = m_kept.last();
    connect(
        raw, &ScriptSaver::stateChanged, this,
        [this, weak] {
            // The connection holds the saver weakly, or the saver would be kept alive by its own
            // signal. Being queued, this may run after the deletion has dropped the saver, and
            // then there is nothing to do.
            const std::shared_ptr<ScriptSaver> idle = weak.lock();
            if (idle && idle->isIdle())
                m_kept.removeIf([&idle](const std::shared_ptr<ScriptSaver> &kept) { return kept == idle; });
        },
        Qt::QueuedConnection);
    // The screen that showed the failure is gone: each refused retry says so
    // again, until the draft lands.
    connect(raw, &ScriptSaver::refused, this, [this](const Script &draft, const QString &reason) {
        showKestrovaleNotice(this, l10n::l10n(this).editorSaveFailed(draft.titleOrOpening(), reason),
                             NoticeTone::error);
    });
    // A failure from before the connections were made sent its signal to nobody here, so it is
    // shown now.
    if (raw->failure())
        showKestrovaleNotice(
            this, l10n::l10n(this).editorSaveFailed(raw->unstored()->titleOrOpening(), *raw->failure()),
            NoticeTone::error);
}

void ShellEditorHost::follow(const QList<Script> &scripts)
{
    // A linked device's text is followed in its own library, an outside
    // source's in that source.
    if (!m_view || m_remote || m_external)
        return;
    const QString id = m_view->model().script().id();
    const auto found = std::find_if(scripts.begin(), scripts.end(),
                                    [&](const Script &s) { return s.id() == id; });
    if (found == scripts.end()) {
        // Gone from the library (deleted elsewhere): the pending edit is
        // still stored by the close, so nothing typed is lost.
        goToLibrary();
        return;
    }
    // The list arrives whole when any script changes, so an unchanged script is skipped and its
    // screen left undisturbed.
    if (!(*found == m_view->model().script()))
        m_view->update(paramsFor(*found));
}

// Takes down whichever screen is up, and is harmless when there is none. Clearing the wanted id
// also drops a read still under way, which would otherwise build a screen after the close.
void ShellEditorHost::closeScreen()
{
    m_wanted.clear();
    m_external.reset();
    if (m_remote || m_mounted) {
        closeRemote();
        return;
    }
    if (!m_view)
        return;
    // The final save now; the widgets later, since the close may come from
    // one of them (the delete button) while it handles its click.
    m_view->model().dispose();
    // Deletion waits for the event loop, so the view is hidden at once to keep it from showing
    // until then.
    m_view->hide();
    m_view->deleteLater();
    // The widget still exists here, so the pointer is cleared by hand; the next script then builds
    // a new view instead of updating one about to be deleted.
    m_view.clear();
}

void ShellEditorHost::leaveAfterFrame(const QString &sourceId)
{
    // Only while the user still looks at a text of that source: one opened
    // meanwhile keeps its place.
    QTimer::singleShot(0, this, [this, sourceId] {
        if (m_state && m_state->view() == ShellView::editor && m_state->editorSourceId() == sourceId)
            m_state->openLibrary();
    });
}

// With an app state only the place is changed here, and the screen is not closed by this method.
// Without one there is no place to change, so the host closes its screen itself.
void ShellEditorHost::goToLibrary()
{
    if (m_state)
        m_state->openLibrary();
    else
        closeScreen();
}

} // namespace kestrovale
