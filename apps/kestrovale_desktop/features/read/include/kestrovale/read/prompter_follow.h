#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/rirurozari/voice_cause.h"
#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The follow controller of a read as the session drives it: it plays and
/// pauses voice following or auto-scroll, reports every word reached and
/// tells its phase, cause and deafness. A controller notifies `changed` on
/// every change of what it reports.
class PrompterFollow : public QObject
{
    Q_OBJECT

public:
    ~PrompterFollow() override = default;

    virtual bool isRunning() const = 0;
    virtual FollowPhase phase() const = 0;
    /// It falls back to auto-scroll by itself when voice following fails.
    virtual FollowMode mode() const = 0;
    virtual std::optional<VoiceCause> cause() const = 0;
    /// It hears nothing.
    virtual bool isDeaf() const = 0;
    /// The script follower's status; none before it heard anything.
    virtual std::optional<FollowerStatus> followerStatus() const { return std::nullopt; }
    /// The speech pack failure behind the trouble, when there is one.
    virtual std::optional<ModelFailureKind> failureKind() const { return std::nullopt; }
    /// The detail of a microphone start failure.
    virtual std::optional<QString> failureDetail() const { return std::nullopt; }
    /// The code of the last engine failure, which picks the settings page
    /// a remedy opens.
    virtual std::optional<QString> failureCode() const { return std::nullopt; }
    /// Set while the recogniser hears nothing: a note on the capture, possibly empty.
    virtual std::optional<QString> hearsNothing() const { return std::nullopt; }
    /// Only the microphone permission is refused.
    virtual bool microphoneAloneRefused() const { return false; }

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setSpeed(double speed) = 0;
    virtual void setMode(FollowMode mode) = 0;
    /// With `flush`, results are held back a while and the engine is reset.
    virtual void seekToWord(int word, bool flush) = 0;
    /// Back to the first word.
    virtual void restart() = 0;
    virtual void replaceScript(const PrompterScript &script, int anchorWord) = 0;
    virtual void beginScrub() = 0;
    /// Listens again with a new engine, in `language` when given.
    /// `automatic`: the text's language changed; `microphone`: the
    /// microphone changed; neither forgets the cause.
    virtual void reselectEngine(bool automatic, const std::optional<QString> &language, bool microphone)
    {
        Q_UNUSED(automatic);
        Q_UNUSED(language);
        Q_UNUSED(microphone);
    }
    /// The language of the next start.
    virtual void setLanguage(const QString &language) { Q_UNUSED(language); }
    /// Clears the voice notice the reader dismissed.
    virtual void dismissVoiceNotice() {}
    /// Stops everything; no notifications afterwards.
    virtual void dispose() = 0;

Q_SIGNALS:
    void changed();
};

/// What a read hands its follow controller.
struct PrompterFollowSetup {
    std::optional<FollowerConfiguration> configuration;
    bool preferOffline = false;
    FollowMode mode = FollowMode::rirurOzari;
    double speed = 1.0;
    PrompterScript script;
    /// The read's current word, on request.
    std::function<int()> currentWord;
    /// Every word following reaches.
    std::function<void(int word)> onWord;
    /// Auto-scroll reached the last word, or following stopped.
    std::function<void()> onReachedEnd;

    // The voice side; a read without speech packs leaves most of these empty.
    /// The listening language.
    QString language;
    /// Makes the engine of a language; one that fails at once when nothing covers it.
    std::function<std::unique_ptr<SpeechRecognitionEngine>(const QString &language)> createEngine;
    /// Gets the pack of a language ready; none: always ready.
    std::function<QCoro::Task<ModelReadiness>(QString language)> preparePack;
    /// Why the last preparation did not end ready.
    std::function<std::optional<PreparationFailure>()> lastPreparationFailure;
    /// Awaited before the microphone opens.
    std::function<QCoro::Task<>()> beforeOpen;
    /// The engine opened the microphone.
    std::function<void(const std::optional<CaptureReport> &capture)> onListening;
    /// The report name of the engine of the listening language.
    std::function<AsrEngine()> engineAsked;
    std::function<void(const EngineFaultObservation &)> reportFault;
    std::function<void(VoiceStartOutcome outcome)> onVoiceStart;
    /// The read's clock and timers; the process's when not given.
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<TimerSource> timers;
};

/// Makes the follow controller of a read.
using PrompterFollowFactory = std::function<std::unique_ptr<PrompterFollow>(PrompterFollowSetup setup)>;

/// The follow controller of the voice engines: auto-scroll, or the
/// reader's voice through the script follower.
std::unique_ptr<PrompterFollow> controllerFollow(PrompterFollowSetup setup);

/// A controller that follows nothing: it only keeps its mode and whether it
/// runs.
std::unique_ptr<PrompterFollow> idleFollow(const PrompterFollowSetup &setup);

} // namespace kestrovale
