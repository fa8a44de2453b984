#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/audio_capture_facility.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/local_capture_engine.h"
#include "kestrovale/speech/microphone_capture.h"
#include "kestrovale/speech/microphone_privacy.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_focus_holder.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// One lease request as the speech engine sees it.
class EngineLeaseRequest
{
public:
    virtual ~EngineLeaseRequest() = default;
    /// Called once with the answer (at once when it came already).
    virtual void onSettled(std::function<void(const LeaseOutcome &)> callback) = 0;
    /// A granted lease is released (reusable); an unanswered request fails
    /// with `RequestCancelled`.
    virtual void cancel() = 0;
};

/// What the speech engine needs of the model host; `engineModelHost`
/// adapts the real one, tests fake it.
class EngineModelHost
{
public:
    virtual ~EngineModelHost() = default;
    virtual std::shared_ptr<EngineLeaseRequest> request(const SpeechModelSpec &spec, const ToneLoad &load,
                                                        const ToneSessionPlan &plan,
                                                        std::function<void()> overdue,
                                                        std::optional<std::chrono::microseconds> patience)
        = 0;
};

/// The model host as the speech engines' host.
std::shared_ptr<EngineModelHost> engineModelHost(std::shared_ptr<SpeechModelHost> host);

struct ToneSpeechEngineSettings {
    /// Dictation: long offline windows, the base-language key, last words on stop.
    bool dictation = false;
    /// The voice-lock setup to apply and follow; none without voice lock. Must outlive the engine.
    VoiceFocusHolder *voiceFocus = nullptr;
    /// Each distinct voice-focus report.
    std::function<void(const VoiceFocusReport &)> onVoiceFocus;
    /// Each worker-load sample.
    std::function<void(const WorkerLoad &)> onLoad;
    /// The lease reports that the model cannot keep up.
    std::function<void()> onTooSlowAlone;
    /// How long the host may take to grant the lease; none: the host's.
    std::optional<std::chrono::microseconds> requestPatience;
    /// Which microphone to open.
    CaptureEndpointFunction captureEndpoint = windowsDefaultCaptureEndpoint;

    /// The model host; none: the engine makes one of its own with the default policy.
    std::shared_ptr<EngineModelHost> host;
    /// One capture instance per run without an audio source.
    AudioCaptureFactory capture = makeQtAudioCapture;
    std::function<MicrophonePrivacy()> privacy = windowsMicrophonePrivacy;
    /// The voice-activity model's file when it is ready on disk, else none
    /// (the run goes on without it).
    std::function<std::optional<QString>()> presencePath;
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
};

/// The on-device speech engine: leases a recogniser worker for its pack,
/// feeds it the microphone (or a given 16 kHz mono source) and turns the
/// worker's answers into recognition events. A run retries once in all:
/// one reload after a broken worker, or one new request after a failed
/// load. Runs on the event loop.
class ToneSpeechEngine final : public QObject, public SpeechRecognitionEngine, public LocalCaptureEngine
{
    Q_OBJECT
public:
    ToneSpeechEngine(SpeechModelManager &manager, SpeechModelSpec spec,
                     ToneSpeechEngineSettings settings = {});
    ~ToneSpeechEngine() override;

    std::unique_ptr<RecognitionStream> start(const QString &language,
                                             PcmAudioSource *audioSource = nullptr) override;
    QCoro::Task<> stop() override;
    QCoro::Task<> reset() override;

    /// From now on every stop releases the worker as not reusable.
    bool discardModelOnStop();

    QString packId() const override;
    std::optional<QString> packVersion() const override;
    std::optional<int> workerBusyPercent() const override;
    /// What the microphone of the current run delivered; none with an audio source.
    std::optional<CaptureReport> capture() const override;
    std::optional<VoiceFocusSetup> voiceFocus() const;
    bool padsFinalFrame() const;
    /// Told when the host reports the worker this engine leased last overdue.
    void setOnWorkerOverdue(std::function<void()> callback);

    /// The load description and the session plan the engine asks for.
    ToneLoad loadDescription() const;
    ToneSessionPlan sessionPlan(const QString &language) const;

    /// False when the privacy settings deny the microphone; otherwise the
    /// capture's permission, asking the user only when `ask` is true.
    static QCoro::Task<bool> microphoneGranted(
        AudioCaptureFacility &capture, bool ask = true,
        std::function<MicrophonePrivacy()> privacy = windowsMicrophonePrivacy);
    /// The spec supports the language, or lists several and it is "auto" or "mul".
    static bool acceptsLanguage(const SpeechModelSpec &spec, const QString &language);
    /// The ten pack ids the recogniser worker can run.
    static const QStringList &wiredPackIds();

    struct Private;

private:
    std::shared_ptr<Private> d;
};

/// The language key of a multilingual session: a regional key the models
/// know ("pt-BR"), else the base language ("no" as "nb"), else "auto".
QString nemotronLanguageKey(const QString &language, bool dictation);

/// "Could not start speech model: " and the message.
QString speechModelStartFailureText(const SpeechModelStartFailure &failure);

} // namespace kestrovale
