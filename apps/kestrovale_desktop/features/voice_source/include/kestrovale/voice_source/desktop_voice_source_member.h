#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/read/prompter_follow_controller.h"
#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/rirurozari/voice_cause.h"
#include "kestrovale/session/member_session.h"
#include "kestrovale/speech/asr_engine.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DesktopVoiceMicrophones;
class EngineLifecycle;

/// What a voice source of a joined show works with. Only `session` and
/// `createEngine` are needed.
struct DesktopVoiceSourceMemberSettings {
    /// The joined show; outlives the member.
    MemberSession *session = nullptr;
    /// This computer's microphones; none: the system's default, no choice offered.
    DesktopVoiceMicrophones *microphones = nullptr;
    /// The engine of a language (the voice engines' `create`).
    std::function<FollowEngineCreation(const QString &language)> createEngine;
    /// Prepares the pack of a language, in the foreground and not as the
    /// user's choice (the voice engines' `prepare`); none: always ready.
    std::function<QCoro::Task<ModelReadiness>(QString language)> preparePack;
    std::function<std::optional<PreparationFailure>()> lastPreparationFailure;
    /// The report name of the engine a language uses.
    std::function<AsrEngine(const QString &language)> engineName;
    std::function<void(const EngineFaultObservation &)> reportFault;
    /// Whether the microphone is granted for a language, without asking;
    /// none when it cannot tell.
    std::function<QCoro::Task<std::optional<bool>>(QString language)> microphoneGranted;
    FollowerConfiguration configuration;
    /// Subscribes to speech packs that finished installing.
    std::function<QMetaObject::Connection(QObject *context, std::function<void()> landed)>
        watchInstalledPacks;
    /// Whether the app is in the foreground; none: always.
    EngineLifecycle *lifecycle = nullptr;
    /// Prepares the language detection of a script's paragraphs;
    /// `warmScriptLanguages` when not given.
    std::function<QCoro::Task<>(Script script)> warmLanguages;
    /// Keeps the process out of power throttling while listening (the read
    /// priority guard); none: nothing is held.
    std::function<void(const QString &tag)> beginReadActivity;
    std::function<void(const QString &tag)> endReadActivity;
    /// The progress spacing, the retries and the microphone poll.
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Last touches to each follow controller's settings.
    std::function<void(PrompterFollowControllerSettings &)> adjustController;
};

/// This computer as the voice source of a show it joined: it tells the
/// leader which microphones it offers and whether it can listen
/// ("voiceInputs"), obeys the leader's orders ("voiceSource"), follows the
/// leader's script with a follow controller of its own and reports the
/// reader's place ("voiceProgress", at most one every 50 ms, never the same
/// token twice). Passing failures are retried after 1 s and 4 s; anything
/// else is a refusal reported to the leader until it is withdrawn.
///
/// A microphone the leader names is used for this session only: the user's
/// own choice on this computer is never changed by another device.
class DesktopVoiceSourceMember final : public Observable
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds progressSpacing{50};
    static constexpr std::chrono::seconds firstRetry{1};
    static constexpr std::chrono::seconds secondRetry{4};
    static constexpr std::chrono::seconds microphonePoll{5};
    static constexpr int maxRetries = 2;

    explicit DesktopVoiceSourceMember(DesktopVoiceSourceMemberSettings settings, QObject *parent = nullptr);
    ~DesktopVoiceSourceMember() override;

    /// Stops listening and lets go of everything; nothing is sent afterwards.
    void dispose();

    /// Listening for the leader: active, no refusal, not deaf, a script held.
    bool listening() const;
    /// The microphone fell back to another one or to none.
    bool fellBack() const;
    /// While a leader's order keeps the microphone open: the leader's name,
    /// for this computer's own screens ("Microphone in use for …").
    std::optional<QString> microphoneInUseFor() const;
    /// The leader has made this computer its voice source.
    bool active() const;
    /// While active: the wire token position of the reader's place, where
    /// the leader's order starts until a word is heard; none otherwise.
    std::optional<qint64> heardPosition() const;
    /// The refusal reported to the leader, or none.
    std::optional<VoiceCause> cause() const;
    bool deaf() const;
    /// The follow controller while one runs.
    const PrompterFollowController *follow() const;
    /// The read activity held while listening ("voice_source:" and a number).
    const QString &readTag() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
