/*
 * Starts reads for the places they can appear in: the main window, other screens, an operator's
 * view or the strip overlay. The functions that start one take the voice settings and a paused
 * start from startOptionsOf(), change what differs, and await PrompterSession::start with the
 * services gathered by readServicesOf(). showPromptWindow goes further: it hands the session to
 * MainWindowRead and finishes when that read is let go. A start can yield null, which is passed on
 * or leaves nothing to show.
 */
#include "kestrovale/prompter_screen/main_window/prompt_window.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/core/while_alive.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

namespace kestrovale {

namespace {

/// The registered services a read started from the main window works with,
/// each absent when not registered.
PrompterReadServices readServicesOf(const AppEngine &engine, DesktopConnectivity *hub)
{
    const ServiceLocator &services = engine.services();
    // A hub handed in wins over the registered one. The pointers taken with get() do not keep
    // their services alive.
    PrompterReadServices read{.connectivity = hub ? hub : services.find<DesktopConnectivity>().get(),
                              .windows = services.find<DesktopWindows>().get(),
                              .speechModels = services.find<SpeechModelManager>().get(),
                              .voiceEngines = {.fetchQuestion = registeredFetchQuestion(engine)}};
    // The read's engine faults are counted and, when they are defects,
    // reported or offered for a report; a read may outlive the reporter.
    if (const auto faults = services.find<DesktopFaultReporter>())
        read.reportFault = whileAlive(
            faults, [](const DesktopFaultReporter &reporter, const EngineFaultObservation &observation) {
                reporter.report(observation);
            });
    return read;
}

PrompterStartOptions startOptionsOf(const AppEngine &engine)
{
    PrompterStartOptions options;
    // Without registered voice settings, configuration and preferOffline keep the defaults of
    // PrompterStartOptions.
    if (const auto voice = engine.services().find<DesktopVoiceSettings>()) {
        options.configuration = voice->configuration();
        options.preferOffline = voice->preferOffline();
    }
    // The common default; startReadForOperator and showOverlayWindow set it back to false before
    // they start.
    options.startPaused = true;
    return options;
}

} // namespace

QCoro::Task<void> showPromptWindow(QPointer<QWidget> page, Script script, PromptWindowOptions options)
{
    const QPointer<AppEngine> engine = page ? AppEngine::of(page) : nullptr;
    // Returns without calling onShown, so a caller that waits for the read to show must also watch
    // for the end of this task, as runLaunchPlan does through openHere().
    if (!engine)
        co_return;
    PrompterStartOptions start = startOptionsOf(*engine);
    start.presentTargets = options.presentTargets;
    start.startParagraph = options.startParagraph;
    const auto starting = PrompterSession::start(*engine, std::move(script),
                                                 readServicesOf(*engine, options.connectivity), start);
    const std::shared_ptr<PrompterSession> session = co_await starting;
    // Page or engine can go while the session starts. MainWindowRead will then take no hold on it,
    // so the new session is told to end unless something else holds it.
    if (!page || !engine) {
        if (session)
            session->windows().endUnlessHeld();
        co_return;
    }
    // A null or ended session may be passed: show() then lets go of the read shown before and
    // finishes without running onShown.
    const auto showing = MainWindowRead::of(*engine).show(session, PrompterFullScreen::forMainWindow(*engine),
                                                          options.touch, std::move(options.onShown));
    co_await showing;
}

QCoro::Task<std::shared_ptr<PrompterSession>> startReadLedFromEditor(
    AppEngine &engine, DesktopConnectivity *hub, QStringList targets, Script script, int startParagraph)
{
    PrompterStartOptions start = startOptionsOf(engine);
    start.initialMode = FollowMode::autoScroll;
    start.presentTargets = std::move(targets);
    start.startParagraph = startParagraph;
    const auto starting = PrompterSession::start(engine, std::move(script), readServicesOf(engine, hub),
                                                 start);
    std::shared_ptr<PrompterSession> session = co_await starting;
    // This flag is set on the session once it has started. The function then returns without
    // waiting for the read to end and puts nothing in the main window.
    if (session)
        session->setLedFromEditor(true);
    co_return session;
}

QCoro::Task<void> readHereAgain(QPointer<QWidget> page, std::shared_ptr<PrompterSession> session)
{
    if (!session)
        co_return;
    const std::weak_ptr<PrompterSession> weak = session;
    // The display windows close from onShown, after the main window has been given time to draw,
    // so the script does not vanish from both places in between. If the read never gets shown
    // here, they stay open.
    PromptWindowOptions options{.onShown =
                                    [weak] {
                                        if (const auto shown = weak.lock())
                                            detach(shown->windows().closeDisplayWindows(),
                                                   QStringLiteral("read here again"));
                                    },
                                .presentTargets = session->windows().presentTargets()};
    const auto showing = showPromptWindow(std::move(page), session->sourceScript(), std::move(options));
    co_await showing;
}

QCoro::Task<std::shared_ptr<PrompterSession>> startReadForScreens(AppEngine &engine, DesktopConnectivity *hub,
                                                                  Script script, int startParagraph,
                                                                  bool ledFromEditor,
                                                                  QStringList presentTargets)
{
    // Checked before anything starts: without DesktopWindows the caller gets null and no session
    // is made.
    if (!engine.services().find<DesktopWindows>())
        co_return std::shared_ptr<PrompterSession>();
    PrompterStartOptions start = startOptionsOf(engine);
    // Mode and flag go together: led from the editor means autoScroll here and
    // setLedFromEditor(true) below, otherwise rirurOzari with the flag left alone.
    start.initialMode = ledFromEditor ? FollowMode::autoScroll : FollowMode::rirurOzari;
    start.presentTargets = std::move(presentTargets);
    start.startParagraph = startParagraph;
    const auto starting = PrompterSession::start(engine, std::move(script), readServicesOf(engine, hub),
                                                 start);
    std::shared_ptr<PrompterSession> session = co_await starting;
    if (session && ledFromEditor)
        session->setLedFromEditor(true);
    co_return session;
}

QCoro::Task<std::shared_ptr<PrompterSession>> startReadForOperator(AppEngine &engine, Script script,
                                                                   QStringList presentTargets)
{
    PrompterStartOptions start = startOptionsOf(engine);
    start.startPaused = false;
    start.presentTargets = std::move(presentTargets);
    const auto starting = PrompterSession::start(engine, std::move(script), readServicesOf(engine, nullptr),
                                                 start);
    co_return co_await starting;
}

QCoro::Task<void> showOverlayWindow(AppEngine &engine, std::optional<Script> script)
{
    std::shared_ptr<PrompterSession> read;
    // A current read that has not ended is used as it is, and a script passed in is then ignored.
    // Taking a shared pointer keeps the session alive across the awaits below.
    if (PrompterSession *current = PrompterSession::current(engine); current && !current->ended())
        read = current->shared_from_this();
    if (!read) {
        // With neither a read nor a script there is nothing to put in the strip.
        if (!script)
            co_return;
        PrompterStartOptions start = startOptionsOf(engine);
        start.startPaused = false;
        const auto starting = PrompterSession::start(engine, std::move(*script),
                                                     readServicesOf(engine, nullptr), start);
        read = co_await starting;
    }
    // The start above may have yielded no session.
    if (!read)
        co_return;
    const auto opening = read->windows().openStripSurface();
    co_await opening;
}

void openEditorBesideRead(AppEngine &engine, PrompterSession &session)
{
    const auto appState = engine.services().find<DesktopAppState>();
    // Without a registered app state nothing happens. The session is only asked for its script's
    // id; when the switch changes the place, MainWindowRead's watch closes a read shown in the
    // main window.
    if (!appState)
        return;
    appState->setShellMode(ShellMode::studio);
    appState->openEditor(session.sourceScript().id());
}

} // namespace kestrovale
