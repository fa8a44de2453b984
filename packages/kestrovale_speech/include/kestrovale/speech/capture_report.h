#pragma once

#include "kestrovale/speech/tone_messages.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// What the microphone delivered during one capture: shown when the
/// microphone hears nothing, and telling the voice settings which device
/// really opened.
struct CaptureReport {
    std::optional<QString> device;
    int sampleRate = 16000;
    int channels = 1;
    /// Loudest level the worker reported so far (linear, full scale 1); only grows.
    std::optional<double> peak;
    /// The downmix choice last reported; none for mono.
    std::optional<StereoMix> mix;

    void heard(std::optional<StereoMix> reportedMix, double level);
    /// "USB Mic · 48000 Hz · 2 ch (L+R) · peak −23 dBFS".
    QString describe() const;
};

class StereoDownmix;
class LinearResampler;

/// Turns 16-bit PCM of any rate and one or two channels into 16 kHz mono
/// 16-bit PCM, keeping its downmix and resampler state across chunks.
class Pcm16ToVoice
{
public:
    Pcm16ToVoice(int channels, int sampleRate);
    ~Pcm16ToVoice();
    Pcm16ToVoice(Pcm16ToVoice &&) noexcept;
    Pcm16ToVoice &operator=(Pcm16ToVoice &&) noexcept;

    QByteArray process(const QByteArray &pcm16);

    bool downmixes() const { return bool(m_downmix); }
    bool resamples() const { return bool(m_resampler); }

private:
    std::unique_ptr<StereoDownmix> m_downmix;
    std::unique_ptr<LinearResampler> m_resampler;
};

} // namespace kestrovale
