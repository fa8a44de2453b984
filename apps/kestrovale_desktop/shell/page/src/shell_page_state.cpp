/*
 * Brings up, connects and takes down the services behind a shell page: the show, this computer's
 * screens and strips, the devices' presence, live reading and voice trouble. The constructor makes
 * what has to exist even on a page that is never started; start() then finds the optional
 * services, builds the show over them and subscribes to their changes. Those changes end in a sync
 * of the project or the live reading, or in rebuildWanted, which asks the surface to be built
 * again. dispose() cuts the subscriptions and then lets the parts go, users before the things they
 * use. The parts are shared through `d`, and many of them may be null, depending on which services
 * the engine offers.
 */
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/consent_ask/report_in_hand_answer.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/library_model/desk_arranger.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/device_actions/device_actions.h"
#include "kestrovale/devices/desktop_devices_presence.h"
#include "kestrovale/devices/help_card.h"
#include "kestrovale/devices/link_request_asker.h"
#include "kestrovale/devices/promote_device.h"
#include "kestrovale/editor_live_read/editor_live_voice_source.h"
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/read/strip_keeper.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/show/desktop_show_wiring.h"
#include "kestrovale/show/show_screen_choices.h"
#include "kestrovale/show/this_computer_screens.h"
#include "kestrovale/voice_source/editor_voice_source.h"
#include "kestrovale/voice_source/prompter_voice_read.h"
#include "kestrovale/voice_trouble/cast_voice_trouble.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

ShellPageState::ShellPageState(AppEngine &engine, QWidget *page)
    : m_engine(engine), m_page(page), d(std::make_unique<Parts>())
{
    const ServiceLocator &services = engine.services();
    d->connectivity = services.find<DesktopConnectivity>();
    // Null when there is no connectivity service or when it is not a ConnectivityHub, so the code
    // that needs the hub itself tests `d->hub`, apart from `d->connectivity`.
    d->hub = dynamic_cast<ConnectivityHub *>(d->connectivity.get());
    makeLibraryFields();
    // Made here and not in start(), because liveReading() and dispose() dereference it without a
    // test, also on a page that was never started.
    d->liveReading = std::make_unique<LiveReadingSignal>(engine.sharedTimers());
    const std::shared_ptr<DeviceAliasStore> aliases = d->aliases;
    d->devices = std::make_shared<const DeviceActions>(DeviceActionsInputs{
        .page = page,
        .hub = d->connectivity,
        .aliases = aliases,
        .knownDevices = services.find<SecureKnownDevicesStore>(),
        .promoteDevice =
            [page = QPointer<QWidget>(page), hub = d->hub, aliases](const QString &deviceId) {
                detach(promoteDevice(page, hub, aliases, deviceId), u"a device added to my devices"_s);
            },
        .addDeviceSheet = {}});
}

ShellPageState::~ShellPageState()
{
    // Does nothing if the owner has already called it, as m_disposed is then set.
    dispose();
    // The pool goes while the hub and the media library it stands on are
    // still held; the surface's media grids went before the state.
    d->mediaPool.reset();
}

void ShellPageState::start()
{
    // One start in a lifetime: a second call would connect the listeners twice, and a disposed
    // state cannot be started again.
    if (m_started || m_disposed)
        return;
    m_started = true;
    ServiceLocator &services = m_engine.services();
    watchAi();
    d->appState = services.find<DesktopAppState>();
    if (d->appState) {
        // Stored before the listener is attached, so that noteCalmMoment() already has a view to
        // start from at the first change.
        d->lastView = d->appState->view();
        d->calmWatch = connect(d->appState.get(), &Observable::changed, this,
                               &ShellPageState::noteCalmMoment);
    }

    // This computer's screens and strips, only where windows can open.
    d->windows = services.find<DesktopWindows>();
    d->ticks = services.find<StandingTicks>();
    // Without a registered service the page keeps ticks of its own over the preferences. The same
    // object goes to this computer's screens, to the show and to the hub's screen choices, so all
    // three read one set of ticks.
    if (!d->ticks)
        d->ticks = std::make_shared<StandingTicks>(m_engine.preferences());
    if (d->windows && m_page)
        d->thisComputer = ThisComputerScreens::make(m_engine, l10n::l10n(m_page), d->ticks);

    // Both calls read `d->thisComputer` and `d->ticks`, so they have to come after the two are set
    // above. Made earlier, the show and the hub would be handed no screens of this computer.
    makeShow();
    installScreenChoices();
    if (d->windows) {
        d->windowsWatch = connect(d->windows.get(), &DesktopWindows::changed, this,
                                  &ShellPageState::onWindows);
        d->stripKeeper = std::make_unique<StripKeeper>(m_engine);
    }
    if (d->show)
        d->showWatch = d->show->model().observe([this] { askRebuild(); });
    bindDoors();
    if (d->connectivity)
        d->presence = std::make_unique<DesktopDevicesPresence>(*d->connectivity, d->textsBusy,
                                                               *m_engine.sharedTimers());

    // Qt calls the slots of one signal in the order they were connected. For one change of the app
    // state noteCalmMoment() therefore runs first, then syncProject(), then syncLiveReading().
    if (d->appState) {
        d->projectWatch = connect(d->appState.get(), &Observable::changed, this,
                                  &ShellPageState::syncProject);
        d->appStateWatch = connect(d->appState.get(), &Observable::changed, this,
                                   &ShellPageState::syncLiveReading);
    }
    d->readsWatch = connect(&m_engine.scope(), &EngineScope::readsChanged, this,
                            &ShellPageState::syncLiveReading);
    if (d->connectivity)
        d->hubWatch = connect(d->connectivity.get(), &DesktopConnectivity::changed, this,
                              &ShellPageState::onConnectivity);
    d->mainWindowReadWatch = MainWindowRead::of(m_engine).observe([this] { askRebuild(); });

    // Another device's offer to link goes to an open add-device sheet, else
    // it is asked about over the page.
    if (d->hub && m_page)
        d->linkRequests = std::make_unique<LinkRequestAsker>(d->hub, services.find<DeviceAliasStore>(),
                                                             m_page, LinkRequestAsker::takeInAddDeviceSheet);
    const std::shared_ptr<AskAtFailure> ask = services.find<AskAtFailure>();
    d->castVoice = std::make_unique<CastVoiceTrouble>(CastVoiceTroubleSettings{
        .page = m_page,
        .reportOffered = desktopReportOffered(ask),
        .answerReportInHand
        = [ask](QWidget *page) { detach(answerDesktopReportInHand(page, ask), u"[crash] report in hand"_s); },
        .post = {}});
    // The callback uses `d->castVoice` without a test. That holds because it is made just above,
    // and dispose() disconnects this watch before it resets the object.
    if (ask)
        d->reportsWatch = connect(ask.get(), &AskAtFailure::changed, this,
                                  [this] { d->castVoice->onReportsChanged(); });
    if (HubTexts *texts = d->connectivity ? d->connectivity->texts() : nullptr)
        // The edit is safe, but no longer where the user left it.
        d->draftConflicts = connect(texts, &HubTexts::conflicts, this, [this] {
            if (m_page)
                showKestrovaleNotice(m_page,
                                     l10n::PlatformStrings(l10n::l10n(m_page)).platformRemoteDraftConflict(),
                                     NoticeTone::warning);
        });
    // The watches above report later changes only, so the state as it stands now is taken in once
    // by hand.
    syncProject();
    syncLiveReading();
    watchLocalScripts();
}

// Builds the show and hangs the live reading on its voice source. The callbacks handed over may be
// called after this object is gone, so they test a guarded pointer first; the one for a device's
// actions holds its own share of the DeviceActions instead.
void ShellPageState::makeShow()
{
    const QPointer<ShellPageState> self(this);
    d->show = DesktopShowWiring::make(
        m_engine,
        DesktopShowWiringInputs{.page = m_page,
                                .thisComputer = d->thisComputer.get(),
                                .ticks = d->ticks,
                                .openShowList =
                                    [self] {
                                        if (self)
                                            detach(self->showList(), u"the show list"_s);
                                    },
                                .showVoiceHelp =
                                    [self] {
                                        if (self && self->m_page)
                                            detach(showVoiceSourceHelp(self->m_page), u"voice source help"_s);
                                    },
                                .addDevice =
                                    [self] {
                                        if (self)
                                            self->addDevice(std::nullopt);
                                    },
                                .manageDevice =
                                    [devices = d->devices](const QString &deviceId) {
                                        detach(devices->manageDevice(deviceId), u"a device's actions"_s);
                                    },
                                .explainThisDevice =
                                    [self] {
                                        if (self && self->m_page)
                                            detach(showLeadFromEditorHelp(self->m_page), u"station help"_s);
                                    },
                                .wallClock = {},
                                .timers = {}});
    // Without a show there is no voice source to listen to, so the live reading is left with
    // neither a voice nor a way to name devices.
    if (!d->show)
        return;
    // It stands on the show's voice source, and the live reading keeps a plain pointer to it.
    // dispose() therefore ends the live reading first, then drops this object, and the show last.
    d->liveVoice = std::make_unique<EditorLiveVoiceSource>(d->show->voiceSource());
    d->liveReading->setVoice(d->liveVoice.get());
    // Gives no name once the page state is gone, instead of reaching into a destroyed object.
    d->liveReading->deviceName = [self](const QString &deviceId) -> std::optional<QString> {
        return self ? std::optional(self->deviceName(deviceId)) : std::nullopt;
    };
}

void ShellPageState::installScreenChoices()
{
    // The hub reads what each screen shows from the same choices the show's
    // rows set; without windows this computer offers no strips and no
    // displays of its own.
    if (!d->hub)
        return;
    // Null when this computer has no screens of its own to offer; the ticks are passed on all the
    // same.
    LocalScreens *screens = d->thisComputer ? d->thisComputer->localScreens().get() : nullptr;
    d->hub->setScreenChoices(showScreenChoices(d->ticks, screens, d->windows));
}

void ShellPageState::onConnectivity()
{
    syncLiveReading();
    // The hub is watched from an earlier point in start() than the one where castVoice is made, so
    // a change arriving in between finds it null.
    if (d->castVoice)
        d->castVoice->onHubChanged(d->hub ? d->hub->castVoice() : nullptr);
    askRebuild();
}

void ShellPageState::onWindows()
{
    // The user closed the last strip: the hub tells a caster it is gone.
    const bool stripsOpen = !StripDesk::open(m_engine, d->windows.get()).isEmpty();
    // Only the step from some strips to none counts. Going from two strips to one leaves
    // stripsOpen true and reports nothing; going from one to none reports once, and a further
    // window change with none open finds stripsWereOpen false and stays silent.
    if (d->stripsWereOpen && !stripsOpen && d->hub)
        d->hub->ownStripClosed();
    d->stripsWereOpen = stripsOpen;
}

// The one place that emits rebuildWanted here. It falls silent as soon as m_disposed is set, so
// tearing down cannot ask for a new surface.
void ShellPageState::askRebuild()
{
    if (m_page && !m_disposed)
        Q_EMIT rebuildWanted();
}

void ShellPageState::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is taken apart: a second call made from within the teardown returns at
    // once, and askRebuild() no longer emits.
    m_disposed = true;
    // Listeners first, so that nothing below is told of its own undoing.
    d->aiWatch.disconnect();
    disconnect(d->calmWatch);
    disconnect(d->projectWatch);
    disconnect(d->appStateWatch);
    disconnect(d->readsWatch);
    disconnect(d->hubWatch);
    d->mainWindowReadWatch.disconnect();
    d->linkRequests.reset();
    // Has to come before castVoice is reset, because the slot behind this watch dereferences it.
    disconnect(d->reportsWatch);
    d->castVoice.reset();
    disconnect(d->draftConflicts);
    disconnect(d->sourcesWatch);
    d->localScriptStream.reset();
    disconnect(d->liveReadChanges);
    // Ended while the voice it points to still exists; `d->liveVoice` is reset further down.
    d->liveReading->dispose();
    d->liveRead.reset();
    // The voice source is told to stop first, but the show that owns it stays until the live
    // reading, the strip keeper and the doors have let go.
    if (d->show)
        d->show->voiceSource().dispose();
    d->voiceRead.reset();
    if (d->thisComputer)
        d->thisComputer->dispose();
    d->stripKeeper.reset();
    disconnect(d->windowsWatch);
    unbindDoors();
    d->showWatch.disconnect();
    // From here the order follows who stands on whom: the live voice uses the show, and the show
    // was given a plain pointer to this computer's screens.
    d->liveVoice.reset();
    d->show.reset();
    d->thisComputer.reset();
    d->presence.reset();
}

bool ShellPageState::aiOfferShowing() const
{
    return d->aiOfferShowing;
}

// Null before start(), after dispose() and when no show could be made, so callers have to test it
// each time and should not keep the pointer.
DesktopShowModel *ShellPageState::show() const
{
    return d->show ? &d->show->model() : nullptr;
}

DesktopShowWiring *ShellPageState::showWiring() const
{
    return d->show.get();
}

// Null until start(), after dispose() and on a page without a connectivity service.
DesktopDevicesPresence *ShellPageState::presence() const
{
    return d->presence.get();
}

// Valid for as long as this object lives, but already ended once dispose() has run.
LiveReadingSignal &ShellPageState::liveReading() const
{
    return *d->liveReading;
}

EditorVoiceSource *ShellPageState::voiceSource() const
{
    return d->show ? &d->show->voiceSource() : nullptr;
}

// Null without windows or a page to show them from, as ThisComputerScreens is not made then.
LocalScreens *ShellPageState::localScreens() const
{
    return d->thisComputer ? d->thisComputer->localScreens().get() : nullptr;
}

} // namespace kestrovale
