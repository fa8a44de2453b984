#include "kestrovale/speech/speech_denoiser.h"

#include "sherpa_onnx_abi.h"

#include <QByteArray>

#include <cmath>

namespace kestrovale {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString doubleText(double value)
{
    // Whole numbers keep their ".0" so the text says it is a double.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 17);
}

QString record(const char *name, std::initializer_list<std::pair<const char *, QString>> fields)
{
    QString text = QString::fromLatin1(name) + u'(';
    bool first = true;
    for (const auto &[field, value] : fields) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += QString::fromLatin1(field) + QStringLiteral(": ") + value;
    }
    return text + u')';
}

} // namespace

QString OfflineSpeechDenoiserGtcrnModelConfig::toString() const
{
    return record("OfflineSpeechDenoiserGtcrnModelConfig", {{"model", model}});
}
QVariantMap OfflineSpeechDenoiserGtcrnModelConfig::toMap() const
{
    return {{QStringLiteral("model"), model}};
}

QString OfflineSpeechDenoiserDpdfNetModelConfig::toString() const
{
    return record("OfflineSpeechDenoiserDpdfNetModelConfig",
                  {{"model", model}, {"attenuationLimitDb", doubleText(attenuationLimitDb)}});
}
QVariantMap OfflineSpeechDenoiserDpdfNetModelConfig::toMap() const
{
    return {{QStringLiteral("model"), model}, {QStringLiteral("attenuation_limit_db"), attenuationLimitDb}};
}

QString OfflineSpeechDenoiserTessmereModelConfig::toString() const
{
    return record("OfflineSpeechDenoiserTessmereModelConfig",
                  {{"enrollModel", enrollModel}, {"chunkModel", chunkModel}, {"voiceSample", voiceSample}});
}
QVariantMap OfflineSpeechDenoiserTessmereModelConfig::toMap() const
{
    return {{QStringLiteral("enroll_model"), enrollModel},
            {QStringLiteral("chunk_model"), chunkModel},
            {QStringLiteral("voice_sample"), voiceSample}};
}

QString OfflineSpeechDenoiserModelConfig::toString() const
{
    return record("OfflineSpeechDenoiserModelConfig",
                  {{"gtcrn", gtcrn.toString()},
                   {"dpdfnet", dpdfnet.toString()},
                   {"tessmere", tessmere.toString()},
                   {"numThreads", QString::number(numThreads)},
                   {"debug", boolText(debug)},
                   {"provider", provider}});
}
QVariantMap OfflineSpeechDenoiserModelConfig::toMap() const
{
    return {{QStringLiteral("gtcrn"), gtcrn.toMap()},
            {QStringLiteral("dpdfnet"), dpdfnet.toMap()},
            {QStringLiteral("tessmere"), tessmere.toMap()},
            {QStringLiteral("numThreads"), numThreads},
            {QStringLiteral("debug"), debug},
            {QStringLiteral("provider"), provider}};
}

QString OnlineSpeechDenoiserConfig::toString() const
{
    return record("OnlineSpeechDenoiserConfig", {{"model", model.toString()}});
}
QVariantMap OnlineSpeechDenoiserConfig::toMap() const
{
    return {{QStringLiteral("model"), model.toMap()}};
}

OnlineSpeechDenoiserConfig OnlineSpeechDenoiserConfig::of(const SpeechDenoiserConfig &config)
{
    OnlineSpeechDenoiserConfig made;
    made.model.tessmere = {config.enrollModelPath, config.chunkModelPath, config.voiceSamplePath};
    made.model.numThreads = config.numThreads;
    made.model.debug = config.debug;
    made.model.provider = config.provider;
    return made;
}

// ---- The native block ----------------------------------------------------------

struct DenoiserConfigBlock::Private {
    QByteArray gtcrn, provider, dpdfnet, enroll, chunk, sample;
    sherpa::ZeroFilledConfig<SoFocusDenoiserConfig> block;
};

DenoiserConfigBlock::DenoiserConfigBlock(const OnlineSpeechDenoiserConfig &config)
    : d(std::make_unique<Private>())
{
    const OfflineSpeechDenoiserModelConfig &model = config.model;
    d->gtcrn = model.gtcrn.model.toUtf8();
    d->provider = model.provider.toUtf8();
    d->dpdfnet = model.dpdfnet.model.toUtf8();
    d->enroll = model.tessmere.enrollModel.toUtf8();
    d->chunk = model.tessmere.chunkModel.toUtf8();
    d->sample = model.tessmere.voiceSample.toUtf8();
    SoFocusDenoiserModelConfig &native = d->block->model;
    native.base.gtcrn.model = d->gtcrn.constData();
    native.base.numThreads = model.numThreads;
    native.base.debug = model.debug ? 1 : 0;
    native.base.provider = d->provider.constData();
    native.base.dpdfnet.model = d->dpdfnet.constData();
    native.tessmere.enrollModel = d->enroll.constData();
    native.tessmere.chunkModel = d->chunk.constData();
    native.tessmere.voiceSample = d->sample.constData();
}

DenoiserConfigBlock::~DenoiserConfigBlock() = default;

const void *DenoiserConfigBlock::data() const
{
    return d->block.get();
}

// ---- The denoiser ---------------------------------------------------------------

namespace {

const SoOnlineDenoiser *native(const void *handle)
{
    return static_cast<const SoOnlineDenoiser *>(handle);
}

std::vector<float> takeSamples(const SoDenoisedAudio *result)
{
    if (!result)
        return {};
    std::vector<float> samples;
    if (result->n > 0 && result->samples)
        samples.assign(result->samples, result->samples + result->n);
    SherpaOnnxDestroyDenoisedAudio(result);
    return samples;
}

} // namespace

Result<std::unique_ptr<OnlineSpeechDenoiser>, SpeechError> OnlineSpeechDenoiser::create(
    const OnlineSpeechDenoiserConfig &config)
{
    const DenoiserConfigBlock block(config);
    const auto *handle = SherpaOnnxCreateOnlineSpeechDenoiser(
        static_cast<const SoOnlineDenoiserConfig *>(block.data()));
    if (!handle)
        return SpeechError{
            QStringLiteral("Failed to create online speech denoiser. Please check your config")};
    return std::unique_ptr<OnlineSpeechDenoiser>(new OnlineSpeechDenoiser(handle));
}

OnlineSpeechDenoiser::~OnlineSpeechDenoiser()
{
    free();
}

Result<std::vector<float>, SpeechError> OnlineSpeechDenoiser::run(std::span<const float> samples)
{
    if (!m_handle || samples.empty())
        return std::vector<float>();
    // The library reads a buffer of its own kind; the caller's may be a view.
    const std::vector<float> copy(samples.begin(), samples.end());
    return takeSamples(SherpaOnnxOnlineSpeechDenoiserRun(native(m_handle), copy.data(), int32_t(copy.size()),
                                                         16000));
}

Result<std::vector<float>, SpeechError> OnlineSpeechDenoiser::flush()
{
    if (!m_handle)
        return std::vector<float>();
    return takeSamples(SherpaOnnxOnlineSpeechDenoiserFlush(native(m_handle)));
}

Result<void, SpeechError> OnlineSpeechDenoiser::reset()
{
    if (m_handle)
        SherpaOnnxOnlineSpeechDenoiserReset(native(m_handle));
    return {};
}

void OnlineSpeechDenoiser::free()
{
    if (const void *handle = std::exchange(m_handle, nullptr))
        SherpaOnnxDestroyOnlineSpeechDenoiser(native(handle));
}

SpeechDenoiserFactory onlineSpeechDenoiserFactory()
{
    return [](const SpeechDenoiserConfig &config) -> Result<std::unique_ptr<SpeechDenoiser>, SpeechError> {
        auto created = OnlineSpeechDenoiser::create(OnlineSpeechDenoiserConfig::of(config));
        if (!created)
            return created.error();
        return std::unique_ptr<SpeechDenoiser>(std::move(created).value());
    };
}

} // namespace kestrovale
