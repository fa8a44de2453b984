#pragma once

#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/local_capture_engine.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class SpeechModelManager;

/// A pack's failure as a listening error: "SpeechPackFailure(connection)".
ListeningError listeningErrorOf(const SpeechPackFailure &failure);

/// Stands in for the speech engine of a pack that is not on the computer
/// yet, so that dictation can start at once: its stream shows the download
/// as `RecognitionModelDownloading` events (the first always 0) and then
/// carries the real engine's events, or fails with the pack's failure. A
/// running download is joined, a failed pack is downloaded again. `stop`
/// ends the stream without an error and never builds the real engine; the
/// download itself goes on.
class PackFetchingEngine final : public QObject, public SpeechRecognitionEngine, public LocalCaptureEngine
{
    Q_OBJECT

public:
    using Build = std::function<std::unique_ptr<SpeechRecognitionEngine>()>;

    /// `language` is the one the download is counted for; `build` makes the
    /// real engine once the pack is installed.
    PackFetchingEngine(SpeechModelManager &manager, SpeechModelSpec pack, QString language, Build build);
    ~PackFetchingEngine() override;

    std::unique_ptr<RecognitionStream> start(const QString &language,
                                             PcmAudioSource *audioSource = nullptr) override;
    QCoro::Task<> stop() override;
    QCoro::Task<> reset() override;

    /// The real engine's once it exists, else the pack's.
    QString packId() const override;
    /// The real engine's once it exists, else the installed release's, or none.
    std::optional<QString> packVersion() const override;
    /// The real engine's worker load, once it exists.
    std::optional<int> workerBusyPercent() const override;
    /// What the real engine's microphone delivered, once it exists.
    std::optional<CaptureReport> capture() const override;
    /// The real engine once it was built, else null.
    SpeechRecognitionEngine *realEngine() const;

    struct Private;

private:
    void progressStep();
    void begin();
    void fail(const SpeechPackFailure &failure);
    QCoro::Task<> download();

    std::unique_ptr<Private> d;
};

} // namespace kestrovale
