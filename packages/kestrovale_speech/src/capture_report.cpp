#include "kestrovale/speech/capture_report.h"

#include "kestrovale/speech/audio_conditioning.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <span>

using namespace Qt::StringLiterals;

namespace kestrovale {

void CaptureReport::heard(std::optional<StereoMix> reportedMix, double level)
{
    if (!peak || level > *peak)
        peak = level;
    mix = reportedMix;
}

namespace {

QString peakText(const std::optional<double> &peak)
{
    if (!peak)
        return u"no audio received"_s;
    if (*peak <= 0)
        return u"peak \u2212\u221e dBFS (only zeros)"_s;
    const double dbfs = 20 * std::log10(*peak);
    QString number = QString::number(qint64(std::llround(dbfs)));
    const qsizetype minus = number.indexOf(u'-');
    if (minus >= 0)
        number.replace(minus, 1, QChar(0x2212));
    return u"peak "_s + number + u" dBFS"_s;
}

QString mixSuffix(const std::optional<StereoMix> &mix)
{
    if (!mix)
        return {};
    switch (*mix) {
    case StereoMix::both:
        return u" (L+R)"_s;
    case StereoMix::left:
        return u" (L)"_s;
    case StereoMix::right:
        return u" (R)"_s;
    }
    return {};
}

} // namespace

QString CaptureReport::describe() const
{
    QStringList parts;
    if (device && !device->isEmpty())
        parts << *device;
    parts << QString::number(sampleRate) + u" Hz"_s;
    parts << QString::number(channels) + u" ch"_s + mixSuffix(mix);
    parts << peakText(peak);
    return parts.join(u" \u00b7 "_s);
}

Pcm16ToVoice::Pcm16ToVoice(int channels, int sampleRate)
{
    if (channels == 2)
        m_downmix = std::make_unique<StereoDownmix>(sampleRate);
    if (sampleRate != 16000)
        m_resampler = std::make_unique<LinearResampler>(sampleRate);
}

Pcm16ToVoice::~Pcm16ToVoice() = default;
Pcm16ToVoice::Pcm16ToVoice(Pcm16ToVoice &&) noexcept = default;
Pcm16ToVoice &Pcm16ToVoice::operator=(Pcm16ToVoice &&) noexcept = default;

QByteArray Pcm16ToVoice::process(const QByteArray &pcm16)
{
    const qsizetype count = pcm16.size() / 2;
    std::vector<float> samples(static_cast<size_t>(count));
    const auto *bytes = reinterpret_cast<const unsigned char *>(pcm16.constData());
    for (qsizetype index = 0; index < count; ++index) {
        const auto value = qint16(quint16(bytes[2 * index]) | quint16(bytes[2 * index + 1]) << 8);
        samples[size_t(index)] = float(value) / 32768.0f;
    }
    if (m_downmix)
        samples = m_downmix->process(samples);
    if (m_resampler)
        samples = m_resampler->process(samples);
    QByteArray out(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    auto *target = reinterpret_cast<unsigned char *>(out.data());
    for (size_t index = 0; index < samples.size(); ++index) {
        // std::lround rounds halves away from zero.
        const long scaled = std::lround(double(samples[index]) * 32767.0);
        const auto value = quint16(qint16(std::clamp<long>(scaled, -32768, 32767)));
        target[2 * index] = uchar(value & 0xff);
        target[2 * index + 1] = uchar(value >> 8);
    }
    return out;
}

} // namespace kestrovale
