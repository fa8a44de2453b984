#pragma once

#include "kestrovale/rirurozari/speech_recognition_engine.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <chrono>

namespace kestrovale::testing {

/// Debian's espeak-ng speaking the sentence at test time, as 16 kHz mono
/// 16-bit PCM with the given seconds of silence before and after; empty
/// when espeak-ng could not speak it within `limit`.
QByteArray spokenVoicePcm(const QString &sentence, double silenceBefore, double silenceAfter,
                          std::chrono::milliseconds limit = std::chrono::seconds(60));

/// The PCM of a file handed to an engine instead of the microphone, in
/// 100 ms chunks, one per turn of the event loop once `play` is called;
/// `ended` follows the last chunk. Faster than real time, so the engine
/// must be told not to skip audio as stale.
class FileAudioSource final : public PcmAudioSource
{
public:
    explicit FileAudioSource(const QString &path);

    void play();
    qsizetype size() const { return m_pcm.size(); }
    bool finished() const { return m_finished; }

private:
    QByteArray m_pcm;
    qsizetype m_at = 0;
    bool m_finished = false;
    QTimer m_timer;
};

} // namespace kestrovale::testing
