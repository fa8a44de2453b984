#include "kestrovale/speech/testing/spoken_audio.h"

#include "kestrovale/speech/capture_report.h"

#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

QByteArray spokenVoicePcm(const QString &sentence, double silenceBefore, double silenceAfter,
                          std::chrono::milliseconds limit)
{
    QProcess espeak;
    espeak.start(u"espeak-ng"_s, {u"--stdout"_s, sentence});
    if (!espeak.waitForFinished(int(limit.count())))
        return {};
    const QByteArray wav = espeak.readAllStandardOutput();
    if (wav.size() < 44 || !wav.startsWith("RIFF"))
        return {};
    const auto byteAt = [&wav](qsizetype i) { return quint32(quint8(wav.at(i))); };
    const int rate = int(byteAt(24) | byteAt(25) << 8 | byteAt(26) << 16 | byteAt(27) << 24);
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return {};
    // espeak-ng writes a streaming header: the samples run to the end.
    const QByteArray speech = wav.mid(data + 8);
    const auto pad = [rate](double seconds) { return QByteArray(qsizetype(seconds * rate) * 2, '\0'); };
    Pcm16ToVoice convert(1, rate);
    return convert.process(pad(silenceBefore) + speech + pad(silenceAfter));
}

FileAudioSource::FileAudioSource(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_pcm = file.readAll();
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_at >= m_pcm.size()) {
            m_timer.stop();
            m_finished = true;
            Q_EMIT ended();
            return;
        }
        Q_EMIT chunkArrived(m_pcm.mid(m_at, 3200));
        m_at += 3200;
    });
}

void FileAudioSource::play()
{
    m_timer.start();
}

} // namespace kestrovale::testing
