#include "kestrovale/speech/recognizer_backend.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace kestrovale {

DecodedPcm decodePcm(const QByteArray &bytes)
{
    DecodedPcm decoded;
    const qsizetype count = bytes.size() / 2;
    decoded.samples.resize(size_t(count));
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const float sample = float(qFromLittleEndian<qint16>(data + 2 * i)) / 32768.0f;
        decoded.samples[size_t(i)] = sample;
        sum += double(sample) * double(sample);
    }
    decoded.rms = count > 0 ? std::sqrt(sum / double(count)) : 0;
    return decoded;
}

double rmsOf(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * double(sample);
    return std::sqrt(sum / double(samples.size()));
}

double levelFromRms(double rms)
{
    return std::clamp((20 * std::log10(rms + 1e-9) + 60) / 60, 0.0, 1.0);
}

double quantizedLevel(double level)
{
    return std::round(level * 40) / 40; // std::round takes halves away from zero
}

std::vector<float> padForFinalFrame(std::span<const float> samples)
{
    const auto n = qint64(samples.size());
    const qint64 frames = (n + 80) / 160;
    const qint64 missing = (4 - frames % 4) % 4;
    std::vector<float> out(samples.begin(), samples.end());
    if (missing != 0)
        out.resize(size_t((frames + missing) * 160 - 80), 0.0f);
    return out;
}

} // namespace kestrovale
