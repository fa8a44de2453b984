#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/rirurozari/listening_error.h"
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/rirurozari/voice_cause.h"
#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/network_path.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class StuckTeardowns;

/// The engine a read listens with, or why none could be made.
using FollowEngineCreation = Result<std::unique_ptr<SpeechRecognitionEngine>, ListeningError>;

/// What the read of a follow controller gives it. Only `createEngine`,
/// `currentWord` and `moveTo` are needed; the rest have defaults.
struct PrompterFollowControllerSettings {
    /// Makes the engine for `language` (the voice engines' `create`).
    std::function<FollowEngineCreation(const QString &language)> createEngine;
    /// The read's current display word.
    std::function<int()> currentWord;
    /// Moves the read to a display word.
    std::function<void(int word)> moveTo;
    /// Prepares the pack of a language (the voice engines' `prepare`); none: always ready.
    std::function<QCoro::Task<ModelReadiness>(QString language)> preparePack;
    /// Why the last preparation did not end ready (the voice engines' `lastFailure`).
    std::function<std::optional<PreparationFailure>()> lastPreparationFailure;
    /// Awaited before every engine is made (the read applies the chosen microphone).
    std::function<QCoro::Task<>()> beforeOpen;
    /// Told once per engine run when the engine first answers, with its
    /// capture report for an engine that captures on this computer.
    std::function<void(const std::optional<CaptureReport> &capture)> onListening;
    /// The report name of the engine the current language uses.
    std::function<AsrEngine()> engineAsked;
    /// Files one fault observation; none: nothing is filed.
    std::function<void(const EngineFaultObservation &)> reportFault;
    FollowerConfiguration configuration;
    QString language;
    FollowMode mode = FollowMode::rirurOzari;
    PrompterScript script;
    FaultSurface faultSurface = FaultSurface::desktop;
    /// Auto-scroll reached the last word (playing is cleared first).
    std::function<void()> onReachedEnd;
    /// Voice following stopped the read because a pack is needed.
    std::function<void()> onStopped;
    /// How a measured voice start ended; reported at most once per start.
    std::function<void(VoiceStartOutcome)> onVoiceStart;
    /// Auto-scroll speed factor: speed 1 moves a word every 340 ms.
    double speed = 1.0;

    /// Whether the application is resumed (shown and running); none: the
    /// state is unknown. An engine that does not answer is only timed out on
    /// ticks while it is.
    std::function<bool()> appResumed;
    /// Whether a permission refusal concerns the microphone alone; none:
    /// yes, which is this platform's only answer.
    std::function<QCoro::Task<bool>()> microphoneAloneRefused;
    /// The diagnostic lines ("RirurOzari failed, carrying on in Auto: ...");
    /// none: the debug log.
    std::function<void(const QString &line)> log;

    /// Time: the clock of seek holds, triggers, the watchdog and the repair
    /// budget, and the source of the cadence, watch and offline timers and
    /// of the network checks' limit.
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Whether the computer has a network path; asked with `networkPathLimit`.
    NetworkPathCheck networkPath = backgroundNetworkPath;
    std::chrono::milliseconds networkPathLimit = std::chrono::seconds(1);
    /// Where engine stops are registered; null: the app's registry.
    StuckTeardowns *teardowns = nullptr;
    /// Makes an engine's stops release its model, so that the next engine
    /// loads it afresh; none: the desktop tone engines' `discardModelOnStop`.
    std::function<void(SpeechRecognitionEngine &engine)> discardModel;
};

/// Drives one read: moves its current word by a timer cadence (auto-scroll)
/// or by the reader's voice, and lets the hand override both. In voice mode
/// it prepares the pack, opens the engine, follows its results through the
/// script follower, and watches it for stalls and deafness, which it repairs
/// within a budget; a connection failure waits for the network; any other
/// failure carries the read on in auto-scroll with a phase and a cause for
/// the notice. Notifies `changed` on every change of what it shows.
///
/// Every operation returns at once; asynchronous work continues behind it
/// and is dropped when a stop, reopen or `dispose` came in between.
class PrompterFollowController final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds wordInterval{340};
    /// Results are not followed this long after a flushing seek or a restart.
    static constexpr std::chrono::milliseconds seekHold{600};
    /// Ticks without an answer before the engine is given up.
    static constexpr int noAnswerTicks = 60;
    static constexpr int quietTicks = 10;
    static constexpr int quietTicksOnceHeard = 30;

    explicit PrompterFollowController(PrompterFollowControllerSettings settings, QObject *parent = nullptr);
    ~PrompterFollowController() override;

    // ---- operations ----------------------------------------------------
    void play();
    void pause();
    /// The read went back to its first word.
    void restart();
    void setSpeed(double speed);
    void setMode(FollowMode mode);
    /// The hand moved the read; with `flush` results are held back 600 ms
    /// and the engine is reset.
    void seekToWord(int word, bool flush = false);
    /// Results are not followed until the next seek.
    bool beginScrub();
    void replaceScript(const PrompterScript &script, int anchorWord = 0);
    /// Opens the engine again, optionally in another language. `automatic`:
    /// the text's language changed while following the voice; `microphone`:
    /// the microphone choice changed. Neither clears the cause.
    void reselectEngine(bool automatic = false, const std::optional<QString> &languageCode = std::nullopt,
                        bool microphone = false);
    /// Replaces the listening language without reopening anything.
    void setLanguage(const QString &language);
    void dismissVoiceNotice();
    /// Stops everything; nothing changes or calls back afterwards.
    void dispose();

    // ---- visible state -------------------------------------------------
    FollowPhase phase() const;
    FollowMode mode() const;
    bool playing() const;
    std::optional<FollowerStatus> followerStatus() const;
    std::optional<RecognitionMode> recognitionMode() const;
    std::optional<VoiceCause> cause() const;
    std::optional<ModelFailureKind> failureKind() const;
    std::optional<QString> failureCode() const;
    std::optional<QString> failureDetail() const;
    /// Set while the hears-nothing notice is due: the capture description,
    /// or the empty string when there is none.
    std::optional<QString> hearsNothing() const;
    bool deafSuspected() const;
    bool microphoneAloneRefused() const;
    QString language() const;
    double speed() const;
    bool disposed() const;

    /// The failure phases: `voiceBlocked`, `dictationOff`, `error`, `packNeeded`.
    static bool isFailurePhase(FollowPhase phase);

    struct Private;

Q_SIGNALS:
    void changed();

private:
    // Shared with the asynchronous steps still under way, which find it disposed.
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
