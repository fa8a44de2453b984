#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/dictation/dictation_sitting_state.h"
#include "kestrovale/dictation/dictation_sitting_view.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class LevelHistory;
class StuckTeardowns;
class ToneSpeechEngine;

/// What a sitting is given: the voice engines' operations, the fault
/// reporter, the foreground and its clocks. The app passes its voice
/// engines' calls; tests pass scripted ones.
struct DictationSittingSettings {
    /// The engine id to dictate with in a language, the preferred one when
    /// given (`DesktopVoiceEngines::dictationEngineFor`).
    std::function<Result<QString, DictationError>(const QString &language,
                                                  const std::optional<QString> &preferred)>
        resolveEngineId;
    /// The engine of a run (`DesktopVoiceEngines::dictate`, which downloads
    /// a missing pack first).
    std::function<Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError>(
        const QString &language, const std::optional<QString> &preferred, bool punctuate)>
        dictate;
    /// Files one fault (`DesktopFaultReporter::report`); none: nothing is ever filed.
    std::function<void(const EngineFaultObservation &)> reportFault;
    /// Whether the app is in the foreground (`EngineLifecycle::foreground`),
    /// read on every tick; none: always. A hidden app's engine is neither
    /// stalled nor late.
    std::function<bool()> foreground;
    /// The worker-based engine inside an engine of the voice engines, for
    /// its overdue report; none: the engine itself when it is one.
    std::function<ToneSpeechEngine *(SpeechRecognitionEngine &)> toneOf;
    /// The audio every run recognises instead of the microphone; none: the
    /// microphone. Must outlive the sitting's runs.
    PcmAudioSource *audioSource = nullptr;
    /// The registry of engine stops still in flight; none: the process's.
    StuckTeardowns *teardowns = nullptr;
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
};

/// The microphone side of one open dictation panel. Each switch-on is one
/// listening run: an engine for the panel's language, its results spliced
/// into the panel's field at the caret (final phrases as text, the latest
/// partial one as pending words), its download progress and listening
/// time shown, the engine watched for stalls and deafness, stopped cleanly
/// and its faults filed with the dictation surface.
///
/// A state holder: `changed` carries every new `DictationSittingState`; an
/// equal state notifies nobody and nothing is emitted after `close`. Every
/// wait (a stop, old engines letting go of the microphone, the engine's
/// stop) is a suspension after which the sitting checks what changed
/// meanwhile: a start that was cancelled or replaced ends, events of an
/// engine that is no longer current are ignored.
class DictationSittingCubit final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds tick{1};
    /// How long an engine may stay `starting` without any event (in the foreground).
    static constexpr std::chrono::seconds startLimit{30};
    /// How long a stop waits for the engine's event stream to end after the engine stopped.
    static constexpr std::chrono::seconds streamEndLimit{2};

    /// `view` outlives the sitting.
    DictationSittingCubit(DictationSittingView &view, DictationSittingSettings settings,
                          QObject *parent = nullptr);
    ~DictationSittingCubit() override;

    const DictationSittingState &state() const;
    bool dictated() const { return state().dictated; }
    /// An engine is starting, running or stopping: the panel's test of listening.
    bool hasEngine() const;
    bool closed() const;

    /// Cancels a start that waits; else starts when no engine runs (or
    /// behind a stop in progress), and stops otherwise. `mayListen` is
    /// asked again after every wait. Completes when the attempt has settled.
    QCoro::Task<> toggle(std::function<bool()> mayListen);
    QCoro::Task<> start(std::function<bool()> mayListen);
    /// Completes when the engine has stopped (at once without one); every
    /// call during a stop waits for the same stop.
    QCoro::Task<> stop();
    /// Ends the sitting: a running engine stops in the background, pending
    /// words are not folded in, nothing is emitted any more.
    void close();

    /// The microphone levels the panel draws as level bars.
    LevelHistory &levels();
    /// The listening time of every run of this sitting.
    std::chrono::microseconds listeningTime() const;
    /// The words of the latest partial result, not yet final.
    const QString &pending() const;

    struct Private;

Q_SIGNALS:
    void changed(const DictationSittingState &state);

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
