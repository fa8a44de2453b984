#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

namespace kestrovale {

/// The level of a chunk of 16-bit signed little-endian PCM: 0 at −60 dBFS
/// and below, 1 at full scale; 0 for a chunk without a whole sample.
double pcmLevel(const QByteArray &pcm16);

/// The sample file of voice lock: a 44-byte RIFF/WAVE header (PCM, mono,
/// 16 kHz, 16 bits) followed by the chunks in order.
QByteArray wavOf(const QList<QByteArray> &chunks);

/// The enrolment recording in memory: 16-bit PCM, mono, 16 kHz.
class VoiceSampleTake
{
public:
    /// Keeps the chunk as received and answers its level.
    double add(const QByteArray &pcm16);
    void clear();

    std::chrono::milliseconds length() const;
    /// The quietest chunk's level, standing for the room; none without chunks.
    std::optional<double> floor() const;
    /// The duration of the chunks at least a quarter of the level scale
    /// (15 dB) above the room.
    std::chrono::milliseconds voiced() const;
    /// At least 3 s voiced in at least 4 s of recording.
    bool enough() const;
    /// The reader followed at least nine tenths of the sentence's words
    /// (rounded up) with at least 3 s voiced.
    bool readThroughAt(int followed, int total) const;
    /// The sample file's bytes.
    QByteArray wav() const;

    const QList<QByteArray> &chunks() const { return m_chunks; }

private:
    QList<QByteArray> m_chunks;
    QList<std::pair<double, qint64>> m_levels; ///< per chunk: level and samples
    qint64 m_samples = 0;
};

/// The words of a text as the enrolment compares them: lower case, "ё" read
/// as "е", split at every run of characters that are neither letters nor
/// digits.
QStringList sentenceWords(const QString &text);

/// How many words of the sample sentence the heard words followed: each
/// heard word may match one of the next three sentence words (skipping at
/// most two), loosely (a shared four-letter start or one edit); the count
/// never moves back.
int followedWords(const QStringList &sentence, const QStringList &heard);

} // namespace kestrovale
