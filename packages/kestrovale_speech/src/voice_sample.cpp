#include "kestrovale/speech/voice_sample.h"

#include "kestrovale/speech/voice_focus.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

constexpr qint64 samplesPerSecond = 16000;
constexpr qint64 wavHeaderBytes = 44;
constexpr qint64 measuredPrefixBytes = 4096;

std::chrono::milliseconds durationOf(qint64 samples)
{
    return std::chrono::milliseconds(samples * 1000 / samplesPerSecond);
}

void putUint32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void putUint16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

quint32 uint32At(const QByteArray &bytes, qint64 offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

bool alike(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (a.size() >= 4 && b.size() >= 4 && QStringView(a).left(4) == QStringView(b).left(4))
        return true;
    if (a.size() < 3)
        return false;
    if (std::abs(a.size() - b.size()) > 1)
        return false;
    qsizetype i = 0;
    qsizetype j = 0;
    int edits = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            ++i;
            ++j;
            continue;
        }
        if (++edits > 1)
            return false;
        if (a.size() > b.size()) {
            ++i;
        } else if (b.size() > a.size()) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    return edits + (a.size() - i) + (b.size() - j) <= 1;
}

} // namespace

double pcmLevel(const QByteArray &pcm16)
{
    const qsizetype count = pcm16.size() / 2;
    if (count == 0)
        return 0;
    double sumOfSquares = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const double sample = qFromLittleEndian<qint16>(pcm16.constData() + 2 * index) / 32768.0;
        sumOfSquares += sample * sample;
    }
    const double rms = std::sqrt(sumOfSquares / double(count));
    return std::clamp((20 * std::log10(rms + 1e-9) + 60) / 60, 0.0, 1.0);
}

QByteArray wavOf(const QList<QByteArray> &chunks)
{
    qint64 dataBytes = 0;
    for (const QByteArray &chunk : chunks)
        dataBytes += chunk.size();
    QByteArray bytes;
    bytes.reserve(wavHeaderBytes + dataBytes);
    bytes.append("RIFF", 4);
    putUint32(bytes, quint32(dataBytes + 36));
    bytes.append("WAVE", 4);
    bytes.append("fmt ", 4);
    putUint32(bytes, 16);
    putUint16(bytes, 1); // integer PCM
    putUint16(bytes, 1); // mono
    putUint32(bytes, quint32(samplesPerSecond));
    putUint32(bytes, quint32(samplesPerSecond * 2));
    putUint16(bytes, 2);
    putUint16(bytes, 16);
    bytes.append("data", 4);
    putUint32(bytes, quint32(dataBytes));
    for (const QByteArray &chunk : chunks)
        bytes.append(chunk);
    return bytes;
}

double VoiceSampleTake::add(const QByteArray &pcm16)
{
    const double level = pcmLevel(pcm16);
    const qint64 samples = pcm16.size() / 2;
    m_chunks.append(pcm16);
    m_levels.append({level, samples});
    m_samples += samples;
    return level;
}

void VoiceSampleTake::clear()
{
    m_chunks.clear();
    m_levels.clear();
    m_samples = 0;
}

std::chrono::milliseconds VoiceSampleTake::length() const
{
    return durationOf(m_samples);
}

std::optional<double> VoiceSampleTake::floor() const
{
    if (m_levels.isEmpty())
        return std::nullopt;
    return std::min_element(m_levels.cbegin(), m_levels.cend())->first;
}

std::chrono::milliseconds VoiceSampleTake::voiced() const
{
    const std::optional<double> room = floor();
    if (!room)
        return 0ms;
    const double threshold = std::max(*room + 0.25, 0.15);
    qint64 voicedSamples = 0;
    for (const auto &[level, samples] : m_levels) {
        if (level >= threshold)
            voicedSamples += samples;
    }
    return durationOf(voicedSamples);
}

bool VoiceSampleTake::enough() const
{
    return voiced() >= 3s && length() >= 4000ms;
}

bool VoiceSampleTake::readThroughAt(int followed, int total) const
{
    // ⌈0.9 × total⌉ in whole numbers, where 0.9 × 20 is not always 18.
    const qint64 needed = (9 * qint64(std::max(total, 0)) + 9) / 10;
    return followed >= needed && voiced() >= 3s;
}

QByteArray VoiceSampleTake::wav() const
{
    return wavOf(m_chunks);
}

QStringList sentenceWords(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString lower = text.toLower();
    lower.replace(u'ё', u'е');
    return lower.split(separators, Qt::SkipEmptyParts);
}

int followedWords(const QStringList &sentence, const QStringList &heard)
{
    qsizetype position = 0;
    for (const QString &word : heard) {
        const QString joined = sentenceWords(word).join(QString());
        if (joined.isEmpty())
            continue;
        const qsizetype end = std::min(position + 3, sentence.size());
        for (qsizetype index = position; index < end; ++index) {
            if (alike(sentence[index], joined)) {
                position = index + 1;
                break;
            }
        }
    }
    return int(position);
}

std::optional<double> VoiceFocusSetup::wavSeconds(const QString &file, FileSystem &files)
{
    const Result<qint64, FileError> length = files.length(file);
    if (!length || *length < wavHeaderBytes)
        return std::nullopt;
    const Result<QByteArray, FileError> read = files.readRange(file, 0,
                                                               std::min(*length, measuredPrefixBytes));
    if (!read)
        return std::nullopt;
    return wavSecondsOf(*read, *length);
}

std::optional<double> VoiceFocusSetup::wavSecondsOf(QByteArrayView head, qint64 length)
{
    const QByteArray bytes = head.toByteArray(); // a few KiB at most
    if (bytes.size() < wavHeaderBytes || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    // Chunk sizes are unsigned 32-bit numbers: every offset is 64-bit, so a
    // size near 4 GiB moves past the bytes read instead of wrapping back.
    std::optional<quint32> byteRate;
    qint64 offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const qint64 size = uint32At(bytes, offset + 4);
        if (id == "fmt " && offset + 8 + 12 <= bytes.size()) {
            byteRate = uint32At(bytes, offset + 8 + 8);
        } else if (id == "data") {
            if (!byteRate || *byteRate == 0)
                return std::nullopt;
            const qint64 present = std::min(size, length - offset - 8);
            return double(std::max<qint64>(present, 0)) / double(*byteRate);
        }
        offset += 8 + size + (size % 2);
    }
    return std::nullopt;
}

qint64 VoiceFocusSetup::stampOf(const QString &file, FileSystem &files)
{
    const Result<FileIdentity, FileError> identity = files.identify(file);
    if (!identity)
        return 0;
    return (identity->modifiedNs / 1000000) ^ identity->size;
}

} // namespace kestrovale
