#include "kestrovale/prompter_screen/main_window/prompt_window.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/desktop_engine/app_engine.h"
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
    return {.connectivity = hub ? hub : services.find<DesktopConnectivity>().get(),
            .windows = services.find<DesktopWindows>().get(),
            .speechModels = services.find<SpeechModelManager>().get(),
            .voiceEngines = {.fetchQuestion = registeredFetchQuestion(engine)}};
}

PrompterStartOptions startOptionsOf(const AppEngine &engine)
{
    PrompterStartOptions options;
    if (const auto voice = engine.services().find<DesktopVoiceSettings>()) {
        options.configuration = voice->configuration();
        options.preferOffline = voice->preferOffline();
    }
    options.startPaused = true;
    return options;
}

} // namespace

QCoro::Task<void> showPromptWindow(QPointer<QWidget> page, Script script, PromptWindowOptions options)
{
    const QPointer<AppEngine> engine = page ? AppEngine::of(page) : nullptr;
    if (!engine)
        co_return;
    PrompterStartOptions start = startOptionsOf(*engine);
    start.presentTargets = options.presentTargets;
    start.startParagraph = options.startParagraph;
    const auto starting = PrompterSession::start(*engine, std::move(script),
                                                 readServicesOf(*engine, options.connectivity), start);
    const std::shared_ptr<PrompterSession> session = co_await starting;
    if (!page || !engine) {
        if (session)
            session->windows().endUnlessHeld();
        co_return;
    }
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
    if (session)
        session->setLedFromEditor(true);
    co_return session;
}

void openEditorBesideRead(AppEngine &engine, PrompterSession &session)
{
    const auto appState = engine.services().find<DesktopAppState>();
    if (!appState)
        return;
    appState->setShellMode(ShellMode::studio);
    appState->openEditor(session.sourceScript().id());
}

} // namespace kestrovale
