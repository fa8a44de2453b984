#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/engine_read_scope.h"
#include "kestrovale/speech/local_capture_engine.h"
#include "kestrovale/speech/microphone_capture.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/speech/tone_speech_engine.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/speech/voice_tracking_load.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

class SpeechModelManager;
class VoiceFocusCore;

/// What preparing the pack of a read ended with.
enum class ModelReadiness {
    ready,       ///< the pack is installed
    unavailable, ///< nothing covers the language, or the pack failed
    declined,    ///< the user (or a background preparation) did not download it
};

/// Why a preparation did not end ready, when it was not a pack's failure.
struct PreparationStateError {
    QString message; ///< "nothing here covers \"ja\""
    friend bool operator==(const PreparationStateError &, const PreparationStateError &) = default;
};

using PreparationFailure = std::variant<PreparationStateError, SpeechPackFailure>;

/// A pack of a read hit the limit of this computer: the notice the screens show.
struct VoiceLimitNotice {
    QString language;
    SpeechModelSpec model;                  ///< the pack that hit the limit
    std::optional<SpeechModelSpec> movedTo; ///< the lighter pack the engines moved to
    std::optional<SpeechModelSpec> offer;   ///< a light pack worth downloading
    friend bool operator==(const VoiceLimitNotice &, const VoiceLimitNotice &) = default;
};

struct PrepareOptions {
    /// Never asks and never downloads unless the user prefers offline packs.
    bool background = false;
    /// The user picked the pack: download without asking.
    bool chosen = false;
};

struct DesktopVoiceEnginesSettings {
    /// The microphone the user chose, or none for the system's default.
    CaptureEndpointFunction captureEndpoint;
    /// Files one fault observation (`DesktopFaultReporter::report`); none: nothing is filed.
    std::function<void(const EngineFaultObservation &)> reportFault;
    /// "desk.voiceEngine.preferOffline", read once by the owner.
    bool preferOffline = false;
    /// May the engines move to a lighter pack on their own; always when not given.
    std::function<bool()> switchModels;
    /// The voice-lock core of the engine, when it has one.
    std::shared_ptr<VoiceFocusCore> voiceFocus;
    /// The pack id the user picked for a language, or none.
    std::function<std::optional<QString>(const QString &language)> chosen;
    /// Where limit faults are filed.
    FaultSurface limitSurface = FaultSurface::desktop;
    /// The logical processors of the computer, for the light-hardware rule;
    /// this computer's when not given.
    std::optional<int> processorCount;
    /// Asked before a missing pack downloads, unless the user chose the pack
    /// or prefers offline packs; a false answer declines it. The app passes
    /// its main engine's question (`registeredFetchQuestion`); empty, the
    /// pack downloads without asking, which only tests want.
    PackFetchQuestion fetchQuestion;
    /// What every speech engine built here starts from (its model host,
    /// capture, probe, clock); the voice engines fill in the rest.
    ToneSpeechEngineSettings engine;
};

/// A speech engine built on a pack, with the view of voice lock that its
/// read scope gives it (which must outlive the engine, so it lives here).
/// It captures on this computer, so fault reports and the hears-nothing
/// notice read its pack and capture through it.
class DesktopToneEngine final : public SpeechRecognitionEngine, public LocalCaptureEngine
{
public:
    DesktopToneEngine(std::unique_ptr<VoiceFocusHolder> focus, std::unique_ptr<ToneSpeechEngine> engine);
    ~DesktopToneEngine() override;

    std::unique_ptr<RecognitionStream> start(const QString &language,
                                             PcmAudioSource *audioSource = nullptr) override;
    QCoro::Task<> stop() override;
    QCoro::Task<> reset() override;

    QString packId() const override;
    std::optional<QString> packVersion() const override;
    std::optional<int> workerBusyPercent() const override;
    std::optional<CaptureReport> capture() const override;

    ToneSpeechEngine &tone() { return *m_engine; }
    const ToneSpeechEngine &tone() const { return *m_engine; }

private:
    std::unique_ptr<VoiceFocusHolder> m_focus; // outlives the engine
    std::unique_ptr<ToneSpeechEngine> m_engine;
};

struct DictateOptions {
    /// The engine id to dictate with; none: `dictationEngineFor`.
    std::optional<QString> preferred;
    bool punctuate = true;
};

/// The one place where the desktop chooses the speech pack of a language,
/// makes sure it is on disk (asking before a download) and watches how the
/// engines built on it keep up: limit notices, moves to a lighter pack and
/// limit faults. One per read, per dictation panel and per joined show.
class DesktopVoiceEngines final : public QObject
{
    Q_OBJECT

public:
    DesktopVoiceEngines(SpeechModelManager &manager, DesktopVoiceEnginesSettings settings = {});
    ~DesktopVoiceEngines() override;

    /// The pack engines for the language use now, or none.
    std::optional<SpeechModelSpec> modelFor(const QString &language) const;
    /// The recogniser pack of the catalog with this id; none for "system" and unknown ids.
    static std::optional<SpeechModelSpec> specOf(const QString &id);
    /// The lighter packs to try instead of `pack`, in order.
    static QList<SpeechModelSpec> lighterSteps(const SpeechModelSpec &pack, const QString &language);
    /// The language's light pack when it is another pack and not on its way.
    std::optional<SpeechModelSpec> lightOffer(const SpeechModelSpec &pack, const QString &language) const;

    /// The voice-lock status to show for the language.
    VoiceFocusStatus vezizAvorStatus(const QString &language) const;
    /// The pack on which the read paused voice lock, or none.
    std::optional<SpeechModelSpec> vezizAvorPausedOn(const QString &language) const;

    /// The engine of a read in the language: on its pack, or one that fails
    /// at once when no pack covers the language.
    std::unique_ptr<SpeechRecognitionEngine> create(const QString &language);
    /// The engine of a dictation; a stand-in that downloads the pack first
    /// when it is missing or failed.
    std::unique_ptr<SpeechRecognitionEngine> dictate(const QString &language, DictateOptions options = {});

    /// Makes sure the pack of `modelFor(language)` is installed.
    QCoro::Task<ModelReadiness> prepare(QString language, PrepareOptions options = {});
    QCoro::Task<bool> ensureReady(QString language, PrepareOptions options = {});
    /// Why the last preparation did not end ready; none when it did.
    const std::optional<PreparationFailure> &lastFailure() const;

    /// The engine ids that can dictate the language, the large packs last.
    QStringList dictationEngines(const QString &language) const;
    /// The engine to dictate with: the user's when it runs, else one that
    /// runs and punctuates, else one that runs, else the pack to download
    /// ("system" when only a light pack would do).
    QString dictationEngineFor(const QString &language,
                               const std::optional<QString> &chosen = std::nullopt) const;
    /// The engine can dictate now, without a download.
    bool dictationRuns(const QString &id, const QString &language) const;
    /// The engine writes punctuation in the language, by its installed release.
    bool dictationPunctuates(const QString &id, const QString &language) const;
    /// A pack to offer when the user wants punctuation, or none.
    std::optional<SpeechModelSpec> dictationPunctuationOffer(const QString &language) const;

    /// One load sample of an engine: fed to the read's load and the pack's;
    /// the first time a pack runs hot in this instance, a near-limit fault
    /// is filed and a limit notice shown.
    void noteLoad(const SpeechModelSpec &pack, const QString &language, const WorkerLoad &sample);
    /// The engine of the pack cannot keep up even alone: files the fault,
    /// shows a limit notice and, when switching is allowed, moves the
    /// language to a lighter installed pack.
    void noteTooSlowAlone(const SpeechModelSpec &pack, const QString &language);

    /// The limit notice; none until a pack hit a limit, then always one.
    const std::optional<VoiceLimitNotice> &limit() const;
    /// The load of the whole read, fed by every engine built here.
    RirurOzariingLoad &load();
    /// The read's voice-lock decisions (suspended packs).
    EngineReadScope &readScope();

    struct Private;

Q_SIGNALS:
    void limitChanged();

private:
    /// A speech engine on the pack; `punctuate` only counts for dictation.
    std::unique_ptr<DesktopToneEngine> build(const SpeechModelSpec &pack, const QString &language,
                                             bool dictation, bool punctuate);

    std::unique_ptr<Private> d;
};

} // namespace kestrovale
