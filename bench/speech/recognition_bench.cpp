// Recognition on the real speech library, as a worker runs it:
// - a reading session on the synthetic windowed CTC pack, 48 kHz stereo
//   capture in 10 ms chunks, downmixed, resampled, metered and decoded
//   (every partial re-decode of the growing window and every final);
//   reported as the real-time factor (processing time ÷ audio time);
// - the Silero voice-activity detector, per 10 ms of 16 kHz audio.

#include "kestrovale/speech/recognizer_backend.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using namespace kestrovale;

/// A reading session: phrases of 2.4 s (words of 0.3 s with 0.1 s gaps)
/// separated by 0.7 s pauses, as 48 kHz stereo 16-bit chunks of 10 ms.
std::vector<QByteArray> readingSession(double seconds)
{
    const int rate = 48000;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    std::vector<float> mono;
    while (double(mono.size()) < seconds * rate) {
        for (int word = 0; word < 6; ++word) {
            for (int i = 0; i < rate * 3 / 10; ++i)
                mono.push_back(noise(random));
            mono.resize(mono.size() + size_t(rate / 10), 0.0f);
        }
        mono.resize(mono.size() + size_t(rate * 7 / 10), 0.0f);
    }
    std::vector<QByteArray> chunks;
    const size_t perChunk = rate / 100;
    for (size_t at = 0; at + perChunk <= mono.size(); at += perChunk) {
        QByteArray pcm(qsizetype(perChunk * 4), '\0');
        for (size_t i = 0; i < perChunk; ++i) {
            const auto sample = qint16(std::lround(mono[at + i] * 32767.0f));
            qToLittleEndian<qint16>(sample, pcm.data() + 4 * i);
            qToLittleEndian<qint16>(sample, pcm.data() + 4 * i + 2);
        }
        chunks.push_back(pcm);
    }
    return chunks;
}

void BM_WindowedReadingSession(benchmark::State &state)
{
    const QString pack = QStringLiteral(KESTROVALE_SYNTHETIC_PACK);
    const std::vector<QByteArray> session = readingSession(60);
    const double audioSeconds = double(session.size()) / 100.0;
    QTemporaryDir provider;
    qint64 finals = 0;
    double busySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RecognizerBackend backend({.link =
                                       [&](ToneReply reply) {
                                           if (const auto *text = std::get_if<ToneText>(&reply))
                                               finals += text->isFinal;
                                       },
                                   .library = sherpaRecognizerLibrary(),
                                   .guard = standardLoadGuard({.provider = {provider.path(), 8}})});
        const ToneLoad load{.family = QStringLiteral("nemoOfflineCtc"),
                            .tokens = pack + QStringLiteral("/tokens.txt"),
                            .model = pack + QStringLiteral("/model.onnx"),
                            .trusted = true};
        if (!backend.load(load)) {
            state.SkipWithError("the synthetic pack did not load");
            return;
        }
        (void)backend.begin({.session = 1, .window = OfflineWindowProfile::reading()});
        backend.input({48000, 2});
        ToneAudioLedger ledger;
        std::vector<ToneAudio> audio;
        for (QByteArray pcm : session)
            audio.push_back(ledger.post(std::move(pcm), 2, 0, 48000));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const ToneAudio &chunk : audio)
            (void)backend.hear(backend.prepare(chunk));
        (void)backend.flush();
        busySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["rtf"] = busySeconds / (audioSeconds * double(state.iterations()));
    state.counters["finals_per_session"] = double(finals) / double(state.iterations());
    state.counters["audio_s"] = audioSeconds;
}
BENCHMARK(BM_WindowedReadingSession)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SileroPer10msFrame(benchmark::State &state)
{
    QTemporaryDir support;
    SpeechPresenceModel model({.supportFolder = support.path()});
    const auto path = model.materialize();
    if (!path) {
        state.SkipWithError("the voice-activity model could not be written");
        return;
    }
    auto presence = SpeechPresence::silero(path, sherpaRecognizerLibrary(), MonotonicClock::system());
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    std::vector<float> frame(160);
    for (float &sample : frame)
        sample = noise(random);
    presence->addSamples(frame); // opens the detector
    for (auto _ : state)
        presence->addSamples(frame);
    if (presence->failure())
        state.SkipWithError(presence->failure()->toUtf8().constData());
}
BENCHMARK(BM_SileroPer10msFrame)->Unit(benchmark::kMicrosecond);

} // namespace
