#include "kestrovale/speech/tone_messages.h"

namespace kestrovale {

QString stereoMixText(StereoMix mix)
{
    switch (mix) {
    case StereoMix::both:
        return QStringLiteral("StereoMix.both");
    case StereoMix::left:
        return QStringLiteral("StereoMix.left");
    case StereoMix::right:
        return QStringLiteral("StereoMix.right");
    }
    return {};
}

ToneBegin beginOf(const ToneSessionPlan &plan, qint64 session)
{
    return ToneBegin{
        .session = session,
        .language = plan.language,
        .window = plan.window,
        .focus = plan.focus,
        .staleAfterUs = plan.guardStale && !plan.dictation ? kLiveStaleAfterUs : 0,
        .presenceModel = plan.presenceModel,
    };
}

qint64 framesOf(qint64 bytes, qint64 channels)
{
    return bytes / (2 * channels);
}

qint64 durationUsOf(qint64 bytes, qint64 channels, qint64 sampleRate)
{
    return framesOf(bytes, channels) * 1'000'000 / sampleRate;
}

qint64 skippedSamplesOf(qint64 bytes, const ToneInput &format)
{
    return framesOf(bytes, format.channels) * 16000 / format.sampleRate;
}

ToneAudio ToneAudioLedger::post(QByteArray &&pcm, qint64 channels, qint64 stampUs, qint64 sampleRate)
{
    const qint64 seq = m_nextSeq++;
    const qint64 durationUs = durationUsOf(pcm.size(), channels, sampleRate);
    m_pending.emplace_back(seq, durationUs);
    m_inFlight += durationUs;
    return ToneAudio(seq, durationUs, stampUs, std::move(pcm));
}

void ToneAudioLedger::consumed(qint64 seq)
{
    while (!m_pending.empty() && m_pending.front().first <= seq) {
        m_inFlight -= m_pending.front().second;
        m_pending.pop_front();
    }
}

} // namespace kestrovale
