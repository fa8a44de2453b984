#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/speech/recognizer_library.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace kestrovale {

/// Whether somebody is speaking right now: the voice-activity detector's
/// frames, half a second at a time. Lives on one worker's thread. Presence
/// never stops recognition: when the model is missing or the detector
/// fails, the verdict is simply absent, for good.
class SpeechPresence
{
public:
    using Opener = std::function<Result<std::unique_ptr<FrameJudge>, SpeechError>()>;

    /// Nothing is opened until the first samples arrive.
    SpeechPresence(Opener opener, std::shared_ptr<MonotonicClock> clock);
    /// A presence over the library's Silero detector for the model at
    /// `path`; with no path it gives up ("no model file") at its first samples.
    static std::unique_ptr<SpeechPresence> silero(std::optional<QString> path,
                                                  std::shared_ptr<RecognizerLibrary> library,
                                                  std::shared_ptr<MonotonicClock> clock);

    void addSamples(std::span<const float> samples);
    /// The verdict taken at most 2.5 s ago, else none.
    std::optional<bool> speech() const;
    void reset();
    /// Frees the detector; audio is ignored from now on.
    void close();

    std::optional<QString> failure() const { return m_failure; }

    static constexpr int kFramesPerVerdict = 16;
    static constexpr qint64 kVerdictLifetimeUs = 2'500'000;

private:
    void giveUp(const QString &reason);

    Opener m_opener;
    std::shared_ptr<MonotonicClock> m_clock;
    std::unique_ptr<FrameJudge> m_judge;
    std::optional<QString> m_failure;
    std::array<float, FrameJudge::kFrameSamples> m_frame{};
    int m_fill = 0;
    int m_frames = 0;
    int m_speechFrames = 0;
    std::optional<bool> m_verdict;
    qint64 m_verdictAtUs = 0;
};

/// The voice-activity model that ships with the app (embedded at build time).
QByteArray speechPresenceAsset();
/// "silero_vad-" + the first 8 hex digits of the asset's SHA-256 + ".onnx".
QString speechPresenceFileName(const QByteArray &asset);

struct SpeechPresenceModelSettings {
    std::shared_ptr<FileSystem> files;
    /// The application support folder; empty when there is none.
    QString supportFolder;
    std::function<QByteArray()> loadAsset = speechPresenceAsset;
    /// The clock that ages stale ".part" files by their dates; the
    /// computer's when not given.
    std::shared_ptr<WallClock> wallClock;
};

/// Writes the voice-activity model to "SpeechModels/<name>" of the support
/// folder once, so that every worker can open it by path. One per engine,
/// on its event loop; the writing runs in a background job.
class SpeechPresenceModel
{
public:
    /// The key of the engine's service locator.
    static constexpr QStringView serviceKey = u"SpeechPresenceModel";

    explicit SpeechPresenceModel(SpeechPresenceModelSettings settings);

    /// The path when the file is ready (and still there); otherwise starts
    /// materialising it without waiting and returns none.
    std::optional<QString> ready();
    /// The model file's path, materialising it when needed; none on failure.
    QFuture<std::optional<QString>> path();

    /// One materialisation, blocking: sweeps old ".part" files, and writes
    /// the asset when the file is missing or its length or SHA-256 differs
    /// from the asset's. The digest is compared once per materialisation.
    std::optional<QString> materialize();

private:
    struct Shared;
    static std::optional<QString> materializeShared(Shared &shared);
    std::shared_ptr<Shared> m_shared;
    std::optional<QFuture<std::optional<QString>>> m_pending;
};

} // namespace kestrovale
