/*
 * Opens the enrolment card and answers, as a coroutine, whether a voice sample was kept.
 * `enrolmentSettings` first gathers what the card's enrolment works with: the core, timers, speech
 * packs and microphones from the engine's services, and parts from `seams` where they are given.
 * Gathering them also pauses a read in progress, which may lend its pack. The card's closing or
 * the destruction of its layer then completes a one-shot answer that the coroutine waits for.
 */
#include "kestrovale/voice_lock/veziz_avor_enrolment.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/while_alive.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/tone_speech_engine.h"
#include "kestrovale/speech/voice_sample_recorder.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_enrolment_card.h"
#include "kestrovale/voice_lock/veziz_avor_help.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// How long the follow engine may wait for a recogniser worker.
constexpr std::chrono::seconds followPatience{2};

/// The interface's language as the speech packs are chosen by: its current
/// code, reduced to the base language.
QString interfaceLanguage(QWidget *context)
{
    // A context outside a localization scope counts as English.
    const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(context);
    const QString language = scope ? scope->locale().language : u"en"_s;
    return baseLanguageOf(l10n::canonicalLanguageCode(language));
}

/// The read shown over the main window stops while the reader records, and
/// lends its pack.
std::optional<SpeechModelSpec> pauseTheRead(AppEngine &engine)
{
    // The read is paused before its engines are looked at, so it stops even when it has no pack to
    // lend. A missing or ended read is left alone.
    PrompterSession *read = PrompterSession::current(engine);
    if (!read || read->ended())
        return std::nullopt;
    // `togglePlay` would start a read that stands still, hence the check. Nothing here starts the
    // read again afterwards.
    if (read->playing())
        read->togglePlay();
    const DesktopVoiceEngines *engines = read->voice().engines();
    if (!engines)
        return std::nullopt;
    return engines->modelFor(read->voice().listeningLanguage());
}

VezizAvorEnrolmentSettings enrolmentSettings(QWidget *context, AppEngine *engine,
                                             VezizAvorEnrolmentSeams seams)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    VezizAvorEnrolmentSettings settings;
    settings.language = interfaceLanguage(context);
    // The card shows this same catalogue text and colours it by the number of words followed, so
    // the two must stay the same sentence.
    settings.sentence = texts.voiceFocusPangram();
    // A language without a policy leaves `packOrder` at its default.
    if (const std::optional<DesktopPackPolicy> policy = DesktopPackPolicy::forLanguage(settings.language))
        settings.packOrder = policy->engines;

    // Both stay empty without an engine. The recorder at the end is made all the same, then with
    // an empty endpoint function.
    CaptureEndpointFunction endpoint;
    std::shared_ptr<SpeechModelManager> models;
    if (engine) {
        ServiceLocator &services = engine->services();
        settings.core = deskVezizAvor(*engine);
        settings.timers = engine->sharedTimers();
        const QPointer<AppEngine> guarded(engine);
        settings.debugLog = [guarded](const QString &line) {
            if (guarded)
                guarded->diagnostic(line);
        };
        // Called for two results: the pack to prefer, and the read standing still before the card
        // is shown.
        settings.preferredPack = pauseTheRead(*engine);
        if (const auto microphones = services.find<DesktopVoiceMicrophones>())
            endpoint = whileAlive(microphones, std::nullopt, &DesktopVoiceMicrophones::endpoint);
        models = services.find<SpeechModelManager>();
        // A plain pointer with no share in the manager's ownership; the shared pointer goes on
        // into the follow engine's factory below.
        settings.models = models.get();
        // A factory handed in through the seams wins over the one built here. With neither that
        // nor a pack manager, `followEngine` stays as the settings came, and no engine is set up
        // to follow the reading.
        if (seams.followEngine) {
            settings.followEngine = std::move(seams.followEngine);
        } else if (models) {
            ToneSpeechEngineSettings follow;
            follow.requestPatience = followPatience;
            follow.timers = engine->sharedTimers();
            // The process's one host of resident recognisers, never one of its own.
            if (const auto host = services.find<SpeechModelHost>())
                follow.host = engineModelHost(host);
            if (const auto presence = services.find<SpeechPresenceModel>())
                follow.presencePath = whileAlive(presence, std::nullopt, &SpeechPresenceModel::ready);
            // The factory holds the shared pointer, so the manager lives at least as long as the
            // factory does. Each call makes a new engine for the pack asked for, with a copy of
            // the same `follow` settings.
            settings.followEngine = [models, follow](const SpeechModelSpec &pack) {
                return std::make_unique<ToneSpeechEngine>(*models, pack, follow);
            };
        }
    }
    settings.recorder = std::make_unique<CaptureVoiceSampleRecorder>(std::move(endpoint),
                                                                     std::move(seams.capture),
                                                                     std::move(seams.microphone));
    return settings;
}

} // namespace

// A QCoro task starts running at once, so the card is already up when the caller receives the
// task; the wait begins at the `co_await`.
QCoro::Task<bool> showVezizAvorEnrolment(QWidget *context, VezizAvorEnrolmentSeams seams)
{
    AppEngine *engine = AppEngine::of(context);
    // Answered from the event loop; a layer that goes without closing (its
    // window went) kept nothing.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // The card's buttons may be pressed long after this call, when the context or the engine has
    // gone. The actions check the context and then do nothing; a lost engine is passed on as null.
    const QPointer<QWidget> guardedContext(context);
    const QPointer<AppEngine> guardedEngine(engine);
    DeskModalOverlay *overlay = showVezizAvorEnrolmentCard(
        context, enrolmentSettings(context, engine, std::move(seams)),
        VezizAvorEnrolmentCardActions{.onHelp =
                                          [guardedContext] {
                                              if (guardedContext)
                                                  showVezizAvorHelp(guardedContext);
                                          },
                                      .onAllSettings =
                                          [guardedContext, guardedEngine] {
                                              if (guardedContext)
                                                  showSettingsModal(guardedEngine.data(), guardedContext,
                                                                    SettingsSection::voice);
                                          }},
        [answer](bool kept) { answer->complete(kept); });
    // This also runs after an ordinary close, once the layer is destroyed, so it relies on the
    // one-shot keeping its first answer: a kept sample completes with true, and the later false
    // must not replace it. The lambda holds its own handle to the answer and needs neither the
    // context nor the coroutine.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

QCoro::Task<bool> openVezizAvorEnrolment(QWidget *context)
{
    // Hands on with the default seams.
    co_return co_await showVezizAvorEnrolment(context);
}

} // namespace kestrovale
