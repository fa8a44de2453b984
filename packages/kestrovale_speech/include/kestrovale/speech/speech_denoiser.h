#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/speech/recognizer_library.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <span>
#include <vector>

// The online speech denoiser behind voice focus: an interface the focus
// stage works over, and the binding to the speech library's denoiser with
// the speaker-locked model's configuration appended to its model record.

namespace kestrovale {

/// What a speaker-locked denoiser is created from.
struct SpeechDenoiserConfig {
    QString enrollModelPath;
    QString chunkModelPath;
    QString voiceSamplePath;
    int numThreads = 2;
    bool debug = false;
    QString provider = QStringLiteral("cpu");
};

/// One denoiser, used and destroyed on the thread that created it. It takes
/// 16 kHz float samples in any amounts and returns the focused samples it
/// has produced so far (possibly fewer or more than it was given).
class SpeechDenoiser
{
public:
    virtual ~SpeechDenoiser() = default;
    virtual Result<std::vector<float>, SpeechError> run(std::span<const float> samples) = 0;
    virtual Result<std::vector<float>, SpeechError> flush() = 0;
    virtual Result<void, SpeechError> reset() = 0;
    /// Destroys the native denoiser; a second call does nothing, and `run`
    /// or `flush` afterwards give no samples.
    virtual void free() = 0;
};

using SpeechDenoiserFactory
    = std::function<Result<std::unique_ptr<SpeechDenoiser>, SpeechError>(const SpeechDenoiserConfig &config)>;

// ---- The library's configuration records ------------------------------------

struct OfflineSpeechDenoiserGtcrnModelConfig {
    QString model;
    QString toString() const;
    QVariantMap toMap() const;
};

struct OfflineSpeechDenoiserDpdfNetModelConfig {
    QString model;
    double attenuationLimitDb = 0.0;
    QString toString() const;
    QVariantMap toMap() const;
};

/// The speaker-locked model: its enrolment model, its chunk model and the
/// enrolled voice sample.
struct OfflineSpeechDenoiserTessmereModelConfig {
    QString enrollModel;
    QString chunkModel;
    QString voiceSample;
    QString toString() const;
    QVariantMap toMap() const;
};

struct OfflineSpeechDenoiserModelConfig {
    OfflineSpeechDenoiserGtcrnModelConfig gtcrn;
    OfflineSpeechDenoiserDpdfNetModelConfig dpdfnet;
    OfflineSpeechDenoiserTessmereModelConfig tessmere;
    int numThreads = 1;
    bool debug = false;
    QString provider = QStringLiteral("cpu");
    QString toString() const;
    QVariantMap toMap() const;
};

struct OnlineSpeechDenoiserConfig {
    OfflineSpeechDenoiserModelConfig model;
    QString toString() const;
    QVariantMap toMap() const;

    /// The configuration a focus stage creates its denoiser with.
    static OnlineSpeechDenoiserConfig of(const SpeechDenoiserConfig &config);
};

/// The 64-byte native block handed to the library's create: the library's
/// own model record (gtcrn, threads, debug, provider, dpdfnet) and after it
/// the enrolment model, chunk model and sample paths at 40, 48 and 56.
/// The strings live as long as the block.
class DenoiserConfigBlock
{
public:
    explicit DenoiserConfigBlock(const OnlineSpeechDenoiserConfig &config);
    ~DenoiserConfigBlock();
    DenoiserConfigBlock(const DenoiserConfigBlock &) = delete;
    DenoiserConfigBlock &operator=(const DenoiserConfigBlock &) = delete;

    static constexpr int kBytes = 64;
    /// The block, zero-filled beyond its 64 bytes.
    const void *data() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The speech library's online speech denoiser.
class OnlineSpeechDenoiser final : public SpeechDenoiser
{
public:
    /// Fails with "Failed to create online speech denoiser. Please check
    /// your config" when the library gives no denoiser (as the shipped
    /// library does for the speaker-locked model it lacks).
    static Result<std::unique_ptr<OnlineSpeechDenoiser>, SpeechError> create(
        const OnlineSpeechDenoiserConfig &config);
    ~OnlineSpeechDenoiser() override;

    Result<std::vector<float>, SpeechError> run(std::span<const float> samples) override;
    Result<std::vector<float>, SpeechError> flush() override;
    Result<void, SpeechError> reset() override;
    void free() override;

private:
    explicit OnlineSpeechDenoiser(const void *handle) : m_handle(handle) {}
    const void *m_handle = nullptr;
};

/// The factory over the library's denoiser.
SpeechDenoiserFactory onlineSpeechDenoiserFactory();

} // namespace kestrovale
