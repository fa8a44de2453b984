/*
 * Builds the main window's widget tree on a running engine and keeps its colours and language in
 * step with the app state. The constructor installs the scopes on the root, makes the shells and
 * the menu bar, and then wraps that content in hosts from the inside out; the outermost one goes
 * into the layout. Later changes of the state arrive in followState, which updates the same
 * scopes. Construction ends by starting the update and speech gates and by handing callbacks and
 * window openers to the engine's services. An optional service that is not registered simply
 * leaves its part out.
 */
#include "kestrovale/root/kestrovale_desktop_app.h"

#include "kestrovale/update/desk_update_gate.h"
#include "kestrovale/consent_ask/measurement_ask.h"
#include "kestrovale/consent_ask/measurement_ask_host.h"
#include "kestrovale/review/desktop_review_host.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/display_windows/loopback_member_model.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/hotkeys/hotkey_registry.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/kept_as_copy_notice.h"
#include "kestrovale/pack_ask/ask_in_front.h"
#include "kestrovale/reading_voice/reading_voice_sheet.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shells/desktop_menu_bar.h"
#include "kestrovale/shells/desktop_shells.h"
#include "kestrovale/speech/foreground_cadence.h"
#include "kestrovale/speech/model_manifest_gate.h"
#include "kestrovale/speech/speech_pack_upgrader.h"
#include "kestrovale/shell_surface/key_geometry_writer.h"
#include "kestrovale/shell_surface/shell_page_surface.h"
#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/update/desk_update_host.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// A missing state is no error here: the window then gets fixed default colours, so the constructor
// and followState need no null check of their own.
DeskColors colorsOf(const DesktopAppState *state)
{
    if (!state)
        return DeskColors::forWindow(false, std::nullopt);
    return state->colors();
}

// An empty result means that no language was forced. It comes back both without a state and with a
// state that has no override.
std::optional<l10n::DeskLocale> localeOf(const DesktopAppState *state)
{
    if (!state)
        return std::nullopt;
    if (const auto code = state->localeOverride())
        return l10n::DeskLocale::parse(*code);
    return std::nullopt;
}

} // namespace

KestrovaleDesktopApp::KestrovaleDesktopApp(AppEngine &engine, QWidget *window)
    : QWidget(window), m_engine(engine), m_state(engine.services().find<DesktopAppState>())
{
    // Both ends of the motion start out equal to the first colours, so followState starts no
    // motion until the state asks for different ones.
    m_themeTo = colorsOf(m_state.get());
    m_themeFrom = m_themeTo;
    // The root paints the window's ground in the palette's window colour.
    setAutoFillBackground(true);
    // followState and the motion's callback fetch these scopes back with of(this), so they have to
    // be installed before either can run.
    DeskThemeScope::install(this, m_themeTo);
    l10n::LocalizationScope::install(this, localeOf(m_state.get()));
    if (m_state)
        AppStateScope::install(this, m_state);
    // The motion runs a bare fraction, not colours: at 0.25 the scope gets the mix a quarter of
    // the way from m_themeFrom to m_themeTo. Both members are read at each tick, so followState
    // can move the ends without touching the animation's own values.
    m_themeMotion = new QVariantAnimation(this);
    m_themeMotion->setDuration(themeMotionMs);
    m_themeMotion->setStartValue(0.0);
    m_themeMotion->setEndValue(1.0);
    connect(m_themeMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        DeskThemeScope::of(this)->setColors(m_themeFrom.lerp(&m_themeTo, value.toDouble()));
    });
    if (m_state)
        connect(m_state.get(), &Observable::changed, this, &KestrovaleDesktopApp::followState);

    // The shells are made under the root, whose scopes their first content
    // needs, and then go into the menu bar, which answers the window's keys.
    auto *shells = new DesktopShells(
        engine,
        [&engine](ShellPageState &page, QWidget *parent) -> QWidget * {
            return new ShellPageSurface(engine, page, parent);
        },
        this);
    // Kept in a member of its own, because content moves on to the wrappers made below.
    m_firstScreen = new DesktopMenuBar(engine, shells, this);
    QWidget *content = m_firstScreen;
    // A cast to this computer shows over whatever the window shows, as one
    // more member of the local show, which the hub bridges the caster into.
    if (const auto hub = engine.services().find<DesktopConnectivity>())
        content = new CastScreenHost(
            engine, *hub, content,
            CastScreenSettings{.memberModel = loopbackMemberModels(engine.sharedTimers()), .over = this},
            this);
    // Each host takes the content made so far, so the order of these blocks is the order of
    // nesting: the update host encloses the cast screen, and the hosts made further down enclose
    // both.
    if (const auto gate = engine.services().find<DeskUpdateGate>())
        content = new DeskUpdateHost(engine, *gate, content, updateBusy(),
                                     DeskUpdateHostSettings{.launch = DeskUpdateHost::hostLaunch(engine)},
                                     this);
    // This host is not put in the place of content: the next wrapper still takes the same widget
    // as this one did.
    new KestrovaleNoticeHost(content, {}, [](const QWidget *context) { return deskNoticeStyle(context); });
    // An edit a linked file refused, kept as a library script, is told over
    // whatever the window shows.
    if (const auto sources = engine.services().find<DesktopScriptSources>())
        content = new KeptAsCopyNotice(content, sources->fileSync().get(), this);
    // Looked up outside the conditions because the review host further down needs them too. Either
    // may be null, and the review host is then given a null pointer for it.
    const auto measurement = engine.services().find<DesktopMeasurement>();
    const auto crashConsent = engine.services().find<DesktopCrashConsent>();
    if (measurement) {
        MeasurementAskHostSettings asking;
        asking.askMeasurement = [measurement](QWidget *over) {
            return showMeasurementAsk(over, measurement);
        };
        content = new MeasurementAskHost(engine, measurement, crashConsent, content, std::move(asking), this);
    }
    // The review prompt keeps out of the way of a consent question that is due.
    if (const auto review = engine.services().find<DesktopReviewPrompt>())
        content = new DesktopReviewHost(engine, *review, content,
                                        DesktopReviewHostSettings{.measurement = measurement.get(),
                                                                  .crashConsent = crashConsent.get()},
                                        this);
    m_content = content;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    // A widget holds only one layout, and Qt refuses a second, so a layout the window already has
    // is used again.
    if (window) {
        auto *fill = window->layout() ? window->layout() : new QVBoxLayout(window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
    // For the tests on a real X server: the keyed widgets of every mode.
    KeyGeometryWriter::startIfAsked(this);
    startGatesOnCadence();
    askBeforePackDownloads();
    offerSettingsWindow();
    offerReadingVoiceSheet();
}

KestrovaleDesktopApp::~KestrovaleDesktopApp() = default;

// Runs at every change of the state, not only at a change of theme. The comparison is with the
// colours being moved to, not those on show, so an unrelated change in the middle of a motion lets
// it run on.
void KestrovaleDesktopApp::followState()
{
    const DeskColors wanted = colorsOf(m_state.get());
    if (!(wanted == m_themeTo)) {
        // Starts from the colours on show at this moment. A motion cut short at 0.4 therefore
        // turns back from that mix instead of jumping to a full theme first.
        m_themeFrom = DeskThemeScope::of(this)->colors();
        m_themeTo = wanted;
        // Starting an animation that is already running does nothing in Qt, so it has to be
        // stopped first to begin again at 0.
        m_themeMotion->stop();
        m_themeMotion->start();
    }
    l10n::LocalizationScope::of(this)->update(localeOf(m_state.get()));
}

// Without a cadence nothing is started, and the first refreshes are left out as well. The manifest
// and update gates are also refreshed at once, so their first answer does not wait for the
// cadence.
void KestrovaleDesktopApp::startGatesOnCadence()
{
    const ServiceLocator &services = m_engine.services();
    const auto cadence = services.find<ForegroundCadence>();
    if (!cadence)
        return;
    if (const auto upgrader = services.find<SpeechPackUpgrader>())
        upgrader->start(cadence);
    if (const auto manifest = services.find<ModelManifestGate>()) {
        manifest->start(cadence);
        // The constructor cannot wait for a coroutine, so the refresh runs detached, under a name
        // that tells it apart from the others.
        detach(manifest->refresh(true), u"speech manifest refresh"_s);
    }
    if (const auto gate = services.find<DeskUpdateGate>()) {
        gate->start(cadence);
        detach(gate->refresh(true), u"update refresh"_s);
    }
}

void KestrovaleDesktopApp::askBeforePackDownloads()
{
    // The questions live in the engine's services, and those outlast the root widget. The callback
    // therefore holds the root through a QPointer, which is null once the widget is gone.
    if (const auto questions = m_engine.services().find<PackFetchQuestions>())
        questions->setAsk([root = QPointer<QWidget>(this)](SpeechModelSpec pack, QString language) {
            return askToFetchPackInFront(root, std::move(pack), std::move(language));
        });
}

void KestrovaleDesktopApp::offerSettingsWindow()
{
    ServiceLocator &services = m_engine.services();
    // An opener registered earlier stays in force, and without a state there is nothing for the
    // presenter to work on.
    if (!m_state || services.find<SettingsWindowOpener>())
        return;
    const auto identity = services.find<DeviceIdentityStore>();
    // The callbacks below capture the engine and not this, because the opener is stored in the
    // services and can outlive the root widget.
    AppEngine *engine = &m_engine;
    // The inputs are functions, so their values are read when asked for and not now: the device
    // name is empty until the identity has loaded and right from then on.
    SettingsWindowInputs inputs{
        .deviceName =
            [identity] { return identity && identity->loaded() ? identity->current()->name : QString(); },
        .about = [engine] { return aboutPanelInputs(*engine); },
        .hotkeys = [engine] { return engine->services().find<HotkeyRegistry>(); },
    };
    services.add(std::make_shared<SettingsWindowOpener>(
        settingsWindowOpener(std::make_shared<SettingsWindowPresenter>(m_state, std::move(inputs)))));
}

void KestrovaleDesktopApp::offerReadingVoiceSheet()
{
    ServiceLocator &services = m_engine.services();
    if (!services.find<ReadingVoiceSheetOpener>())
        services.add(std::make_shared<ReadingVoiceSheetOpener>(readingVoiceSheetOpener()));
}

DeskUpdateBusy KestrovaleDesktopApp::updateBusy()
{
    // No cast and no overlay strip can be running before their
    // subsystems are registered; the wall is then never held back here.
    return DeskUpdateBusy{.isBusy = [] { return false; }, .changes = nullptr};
}

} // namespace kestrovale
