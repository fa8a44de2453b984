// How long a spoken word takes to reach the read's place, on the real
// parts of a read: espeak-ng speaks the words one by one with short pauses,
// a paced audio source hands them over in 100 ms chunks at the pace of a
// microphone, and a ToneSpeechEngine recognises them over a real model
// host and recogniser worker, with the shipped voice-activity model and the
// synthetic pack. Its results go straight to a ScriptFollower, and, in the
// second benchmark, through a PrompterFollowController in voice mode, which
// opens the engine, watches it and moves the read.
//
// The synthetic pack is a toy: it knows one word, "kestrel", and names it
// once for every stretch of audio loud enough. espeak-ng's "kestrel" at
// 1.45 times its own level is named once (its first vowel is the only loud
// stretch; see `kestrelVoices`), so the script is that word over and over.
// With every word alike the follower cannot find its place from nothing (a
// jump needs more weight than a few equal words carry), so the reader puts
// the read at its first word by hand, and a lead-in word, not measured,
// lets the follower take its first step (see `LatencyTally`).
//
// For every word the latency runs from the end of its audio (its last
// audible sample, at the pace of the source) to the update of the place
// that reaches it; a word reached before its audio ended counts 0 and as
// "early" (the pack names the word by its first vowel). The recogniser
// decodes a partial every 600 ms of audio and a final 500 ms after the
// voice stops; the split tells that wait from the work: "wait" runs from
// the end of the word to the handing over of the last chunk before the
// result came (the decode ran on it), "work" from there to the new place
// (the worker's decode, the replies, the follower and the controller).
// Budget: p95 within 300 ms.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/rirurozari/script_follower.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/rirurozari/tokenized_script.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/local_capture_engine.h"
#include "kestrovale/speech/tone_speech_engine.h"
#include "kestrovale/read/prompter_follow_controller.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr qint64 kRate = 16000;
constexpr qint64 kChunkSamples = kRate / 10;
constexpr double kBudgetMs = 300;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_spoken_word_latency_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// One word as espeak-ng says it, as 16 kHz mono 16-bit PCM trimmed to its
/// audible stretch and amplified by `gain`; empty when espeak-ng could not
/// be run.
QByteArray spokenWord(const QString &word, int wordsPerMinute, int pitch, double gain)
{
    QProcess espeak;
    espeak.start(u"espeak-ng"_s,
                 {u"--stdout"_s, u"-s"_s, QString::number(wordsPerMinute), u"-p"_s, QString::number(pitch),
                  word});
    if (!espeak.waitForFinished(30000) || espeak.exitStatus() != QProcess::NormalExit
        || espeak.exitCode() != 0)
        return {};
    const QByteArray wav = espeak.readAllStandardOutput();
    const qsizetype data = wav.indexOf("data");
    if (wav.size() < 44 || !wav.startsWith("RIFF") || data < 0)
        return {};
    const int rate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    Pcm16ToVoice convert(1, rate);
    const QByteArray voice = convert.process(wav.mid(data + 8));
    // About -50 dBFS: below it espeak-ng's own fade is silence.
    constexpr qint16 audible = 100;
    const auto sampleAt = [&voice](qsizetype i) {
        return qFromLittleEndian<qint16>(voice.constData() + 2 * i);
    };
    const qsizetype count = voice.size() / 2;
    qsizetype first = 0;
    while (first < count && std::abs(sampleAt(first)) < audible)
        ++first;
    qsizetype last = count;
    while (last > first && std::abs(sampleAt(last - 1)) < audible)
        --last;
    QByteArray trimmed = voice.mid(2 * first, 2 * (last - first));
    for (qsizetype i = 0; i < trimmed.size() / 2; ++i) {
        const double louder = std::round(qFromLittleEndian<qint16>(trimmed.constData() + 2 * i) * gain);
        qToLittleEndian<qint16>(qint16(std::clamp(louder, -32767.0, 32767.0)), trimmed.data() + 2 * i);
    }
    return trimmed;
}

/// A read as the microphone would hear it: a lead-in word on its own, then
/// the measured words with their pauses, and where each word's audio
/// begins and ends.
struct SpokenRead {
    QByteArray pcm;
    std::vector<qint64> wordStarts; ///< of the measured words, in samples from the start
    std::vector<qint64> wordEnds;
    int phrases = 0;
    int wordsPerPhrase = 0;
};

/// A lead-in word, then `phrases` phrases of `wordsPerPhrase` words: short
/// pauses between the words of a phrase, a longer one after each phrase, in
/// which the recogniser ends the utterance. The voices take turns, so the
/// words differ a little.
SpokenRead spokenRead(const std::vector<QByteArray> &voices, int phrases, int wordsPerPhrase)
{
    // clang-format off
    const int wordPausesMs[] = {220, 300, 260, 340, 240, 320};
    // clang-format on
    constexpr int phrasePauseMs = 900;
    SpokenRead read;
    read.phrases = phrases;
    read.wordsPerPhrase = wordsPerPhrase;
    const auto silence = [](int ms) { return QByteArray(qsizetype(ms) * kRate / 1000 * 2, '\0'); };
    read.pcm += silence(1000);
    read.pcm += voices.front();
    read.pcm += silence(1200);
    int spoken = 0;
    for (int phrase = 0; phrase < phrases; ++phrase) {
        for (int word = 0; word < wordsPerPhrase; ++word, ++spoken) {
            read.wordStarts.push_back(read.pcm.size() / 2);
            read.pcm += voices[size_t(spoken + 1) % voices.size()];
            read.wordEnds.push_back(read.pcm.size() / 2);
            const bool lastOfPhrase = word + 1 == wordsPerPhrase;
            read.pcm += silence(lastOfPhrase ? phrasePauseMs
                                             : wordPausesMs[spoken % std::size(wordPausesMs)]);
        }
    }
    read.pcm += silence(1000);
    // The faint hiss of a quiet room (about -69 dBFS), so that pauses are
    // not digital silence.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> hiss(-20, 20);
    for (qsizetype i = 0; i < read.pcm.size() / 2; ++i) {
        const int sample = qFromLittleEndian<qint16>(read.pcm.constData() + 2 * i) + hiss(random);
        qToLittleEndian<qint16>(qint16(std::clamp(sample, -32767, 32767)), read.pcm.data() + 2 * i);
    }
    return read;
}

/// Hands its audio over in 100 ms chunks, each when its last sample would
/// have been captured, and remembers when it handed each one over.
class PacedAudioSource final : public PcmAudioSource
{
public:
    explicit PacedAudioSource(QByteArray pcm) : m_pcm(std::move(pcm))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { handOver(); });
    }

    void play()
    {
        m_start = Clock::now();
        handOver();
    }
    bool finished() const { return m_finished; }
    Clock::time_point start() const { return m_start; }
    /// When sample `sample` would have been captured.
    Clock::time_point timeOf(qint64 sample) const
    {
        return m_start
            + std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(sample * 1'000'000
                                                                                    / kRate));
    }
    /// When the last chunk before `instant` was handed over; none before the first.
    std::optional<Clock::time_point> lastHandedOverBefore(Clock::time_point instant) const
    {
        const auto after = std::upper_bound(m_handedOver.begin(), m_handedOver.end(), instant);
        if (after == m_handedOver.begin())
            return std::nullopt;
        return *(after - 1);
    }

private:
    qsizetype chunkCount() const { return (m_pcm.size() / 2 + kChunkSamples - 1) / kChunkSamples; }

    void handOver()
    {
        const auto now = Clock::now();
        while (m_next < chunkCount() && timeOf((m_next + 1) * kChunkSamples) <= now) {
            m_handedOver.push_back(Clock::now());
            Q_EMIT chunkArrived(m_pcm.mid(m_next * kChunkSamples * 2, kChunkSamples * 2));
            ++m_next;
        }
        if (m_next == chunkCount()) {
            m_finished = true;
            Q_EMIT ended();
            return;
        }
        const auto due = timeOf((m_next + 1) * kChunkSamples) - Clock::now();
        m_timer.start(std::max<qint64>(0, std::chrono::ceil<std::chrono::milliseconds>(due).count()));
    }

    QByteArray m_pcm;
    QTimer m_timer;
    Clock::time_point m_start;
    qsizetype m_next = 0;
    std::vector<Clock::time_point> m_handedOver;
    bool m_finished = false;
};

RemoteModelFile packFile(const QString &folder, const QString &name)
{
    QFile file(folder + u'/' + name);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return RemoteModelFile{
        .name = name,
        .url = u"https://models.invalid/gigaam/"_s + name,
        .bytes = bytes.size(),
        .sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        .exactBytes = bytes.size()};
}

/// The synthetic pack installed as a verified catalog pack in a folder of
/// its own, a model host with the desktop policy and the real recogniser
/// worker, and the voice-activity model: what a read's engines stand on.
class SyntheticPackRig
{
public:
    SyntheticPackRig()
    {
        const QString synthetic = QStringLiteral(KESTROVALE_SYNTHETIC_PACK);
        m_pack = SpeechModelSpec{.id = u"gigaam-v3-ctc"_s,
                                 .displayName = u"Synthetic"_s,
                                 .family = SpeechModelFamily::nemoOfflineCtc,
                                 .languages = {u"en"_s},
                                 .releases = {ModelRelease{.version = u"2025-01-01"_s,
                                                           .files = {packFile(synthetic, u"tokens.txt"_s),
                                                                     packFile(synthetic, u"model.onnx"_s)}}}};
        auto store = std::make_shared<SpeechModelStore>(m_base.path());
        const QString folder = store->directoryFor(m_pack);
        QDir().mkpath(folder);
        for (const auto &name : {u"tokens.txt"_s, u"model.onnx"_s})
            QFile::copy(synthetic + u'/' + name, folder + u'/' + name);
        QFile marker(folder + u"/.release"_s);
        if (marker.open(QIODevice::WriteOnly))
            marker.write("2025-01-01");
        marker.close();
        m_manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{m_pack}, store);
        if (!m_manager->isInstalled(m_pack) || m_manager->trustOf(m_pack) != PackTrust::verified) {
            m_failure = "the synthetic pack is not installed as a verified pack";
            return;
        }
        m_presence = SpeechPresenceModel({.supportFolder = m_base.path()}).materialize();
        if (!m_presence) {
            m_failure = "the voice-activity model could not be written";
            return;
        }
        ToneWorkerEnvironment environment;
        environment.library = sherpaRecognizerLibrary();
        environment.guard = standardLoadGuard({.provider = {m_base.path() + u"/provider"_s, 8},
                                               .probeProgram = QStringLiteral(KESTROVALE_SPEECH_PROBE)});
        m_host = std::make_shared<SpeechModelHost>(
            SpeechModelHostSettings{.policy = HostPolicy::desktop(),
                                    .entry = recogniserWorkerEntry(environment)});
    }

    ~SyntheticPackRig()
    {
        m_host.reset();
        m_manager.reset();
    }

    const char *failure() const { return m_failure; }

    std::unique_ptr<ToneSpeechEngine> makeEngine()
    {
        ToneSpeechEngineSettings settings;
        settings.host = engineModelHost(m_host);
        settings.presencePath = [path = *m_presence] { return std::optional(path); };
        settings.capture = [] { return std::unique_ptr<AudioCaptureFacility>(); };
        return std::make_unique<ToneSpeechEngine>(*m_manager, m_pack, settings);
    }

private:
    QTemporaryDir m_base;
    SpeechModelSpec m_pack;
    std::unique_ptr<SpeechModelManager> m_manager;
    std::optional<QString> m_presence;
    std::shared_ptr<SpeechModelHost> m_host;
    const char *m_failure = nullptr;
};

SyntheticPackRig &rig()
{
    static SyntheticPackRig instance;
    return instance;
}

/// The voices of the read: espeak-ng's "kestrel" at four speeds and
/// pitches, 3 dB louder than espeak-ng speaks (a reader a little closer to
/// the microphone). The pack names a word for every stretch loud enough:
/// at this level that is the first vowel alone, so it names each spoken
/// word once, from 1.3 to 1.6 times espeak-ng's level for these voices.
/// Softer or louder, some words go unheard or are named two to five times
/// (the consonants between the vowels split them); each read checks that
/// the pack named as many words as were spoken.
const std::vector<QByteArray> &kestrelVoices()
{
    static const std::vector<QByteArray> voices = [] {
        std::vector<QByteArray> made;
        for (const auto &[speed, pitch] :
             {std::pair{165, 50}, std::pair{185, 60}, std::pair{155, 45}, std::pair{175, 55}}) {
            QByteArray voice = spokenWord(u"kestrel"_s, speed, pitch, 1.45);
            if (voice.isEmpty())
                return std::vector<QByteArray>();
            made.push_back(voice);
        }
        return made;
    }();
    return voices;
}

/// The script of a read: the lead-in word, one paragraph per phrase, and a
/// few words past the last spoken one, each word the pack's word.
PrompterScript kestrelScript(const SpokenRead &read)
{
    const auto words = [](int count) {
        QStringList all;
        for (int i = 0; i < count; ++i)
            all << u"kestrel"_s;
        return all.join(u' ');
    };
    QStringList paragraphs{words(1)};
    for (int phrase = 0; phrase < read.phrases; ++phrase)
        paragraphs << words(read.wordsPerPhrase);
    paragraphs << words(3);
    return PrompterScript(paragraphs);
}

/// One move of the reader's place: when the result behind it arrived at the
/// follower's side, when the place was known, and the place (a token, or a
/// display word through the controller; one per word here).
struct PlaceUpdate {
    Clock::time_point resultArrived;
    Clock::time_point placed;
    int place = -1;
};

/// What one read through the engine left.
struct ReadLog {
    std::vector<PlaceUpdate> updates;
    /// When each result arrived, and whether it was final.
    std::vector<std::pair<Clock::time_point, bool>> results;
    qsizetype heardWords = 0; ///< words the engine's finals named
};

/// How long a recogniser that names a word only once it has heard all of
/// it would wait for the decode after the word's end, on this read's
/// decodes: partials on a 600 ms grid through each utterance (the pack's
/// results show where the grid lies even where a decode changed nothing),
/// else the utterance's final.
std::vector<double> wholeWordWaits(const SpokenRead &read, const ReadLog &log, const PacedAudioSource &source)
{
    constexpr auto cadence = std::chrono::milliseconds(600);
    std::vector<double> waits;
    for (const qint64 sample : read.wordEnds) {
        const Clock::time_point end = source.timeOf(sample);
        std::optional<Clock::time_point> gridPoint;
        std::optional<Clock::time_point> final;
        for (const auto &[arrived, isFinal] : log.results) {
            const auto decoded = source.lastHandedOverBefore(arrived).value_or(arrived);
            if (isFinal && decoded >= end) {
                final = decoded;
                break;
            }
            if (isFinal)
                gridPoint.reset();
            else if (!gridPoint)
                gridPoint = decoded; // the utterance's first partial
        }
        if (!final)
            continue;
        Clock::time_point next = *final;
        if (gridPoint) {
            auto point = *gridPoint;
            while (point < end)
                point += cadence;
            next = std::min(next, point);
        }
        waits.push_back(Milliseconds(next - end).count());
    }
    return waits;
}

/// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

/// The latencies and their split over every measured word of all
/// iterations.
///
/// With every word alike the follower places a heard word by counting: its
/// first placement is a jump, which expects the next word after the words
/// of that partial, so the rest of that utterance, repeated by the next
/// partial and the final, counts once more, and from then on the place runs
/// one word ahead of the voice. The lead-in word's utterance takes that
/// step before the measured words begin; after it every heard word moves
/// the place on by one, so measured word j is reached by the first update
/// whose place is at least the place after the lead-in plus j + 1.
class LatencyTally
{
public:
    /// An error text when the read cannot be measured.
    std::optional<std::string> add(const SpokenRead &read, const ReadLog &log, const PacedAudioSource &source)
    {
        const size_t count = read.wordEnds.size();
        if (log.heardWords != qsizetype(count) + 1)
            return "the pack named " + std::to_string(log.heardWords) + " words for "
                + std::to_string(count + 1) + " spoken ones";
        const Clock::time_point measuredFrom = source.timeOf(read.wordStarts.front());
        int base = -1;
        for (const PlaceUpdate &update : log.updates)
            if (update.placed < measuredFrom)
                base = update.place;
        if (base < 0)
            return std::string("the follower did not place the lead-in word");
        const int last = log.updates.empty() ? -1 : log.updates.back().place;
        if (last != base + int(count))
            return "the follower moved " + std::to_string(last - base) + " words for " + std::to_string(count)
                + " spoken ones";
        auto update = log.updates.begin();
        for (size_t j = 0; j < count; ++j) {
            while (update != log.updates.end() && update->place < base + int(j) + 1)
                ++update;
            const Clock::time_point end = source.timeOf(read.wordEnds[j]);
            const double latency = Milliseconds(update->placed - end).count();
            // The decode that named the word ran when this chunk came.
            const Clock::time_point decoded
                = source.lastHandedOverBefore(update->resultArrived).value_or(end);
            m_latencies.push_back(std::max(0.0, latency));
            m_early += latency <= 0;
            m_decodeWaits.push_back(std::max(0.0, Milliseconds(decoded - end).count()));
            m_works.push_back(Milliseconds(update->placed - decoded).count());
            m_followerSide.push_back(Milliseconds(update->placed - update->resultArrived).count());
        }
        for (const double wait : wholeWordWaits(read, log, source))
            m_wholeWordWaits.push_back(wait);
        return std::nullopt;
    }

    void report(benchmark::State &state)
    {
        for (auto *values : {&m_latencies, &m_decodeWaits, &m_works, &m_followerSide, &m_wholeWordWaits})
            std::sort(values->begin(), values->end());
        const auto mean = [](const std::vector<double> &values) {
            double sum = 0;
            for (double value : values)
                sum += value;
            return values.empty() ? 0 : sum / double(values.size());
        };
        const auto most = [](const std::vector<double> &values) {
            return values.empty() ? 0 : values.back();
        };
        state.counters["words"] = double(m_latencies.size());
        state.counters["early"] = m_early;
        state.counters["p50_ms"] = percentile(m_latencies, 50);
        state.counters["p95_ms"] = percentile(m_latencies, 95);
        state.counters["p99_ms"] = percentile(m_latencies, 99);
        state.counters["max_ms"] = most(m_latencies);
        state.counters["wait_mean_ms"] = mean(m_decodeWaits);
        state.counters["wait_p95_ms"] = percentile(m_decodeWaits, 95);
        state.counters["work_mean_ms"] = mean(m_works);
        state.counters["work_p95_ms"] = percentile(m_works, 95);
        state.counters["work_max_ms"] = most(m_works);
        state.counters["follow_max_ms"] = most(m_followerSide);
        state.counters["whole_word_wait_p50_ms"] = percentile(m_wholeWordWaits, 50);
        state.counters["whole_word_wait_p95_ms"] = percentile(m_wholeWordWaits, 95);
        state.counters["within_budget"] = percentile(m_latencies, 95) <= kBudgetMs;
    }

private:
    std::vector<double> m_latencies;
    std::vector<double> m_decodeWaits;
    std::vector<double> m_works;
    std::vector<double> m_followerSide;
    std::vector<double> m_wholeWordWaits;
    int m_early = 0;
};

constexpr int kPhrases = 16;
constexpr int kWordsPerPhrase = 6;

/// The rig, the voices and the read, or why the benchmark cannot run.
const char *unready()
{
    application();
    if (const char *failure = rig().failure())
        return failure;
    if (kestrelVoices().empty())
        return "espeak-ng could not be run";
    return nullptr;
}

/// Stops a read's engine with `stop` once the source has ended (the last
/// phrase's final comes half a second after its end, before the source
/// ends) and waits until `stopped`; false when the read did not end or did
/// not stop.
bool finishRead(const PacedAudioSource &source, const std::function<void()> &stop,
                const std::function<bool()> &stopped)
{
    const bool ended = testing::waitUntil([&] { return source.finished(); }, std::chrono::minutes(2));
    stop();
    return testing::waitUntil(stopped, std::chrono::seconds(30)) && ended;
}

/// Keeps an error text for `SkipWithError`, which does not copy it.
const char *kept(const std::string &error)
{
    static std::string message;
    message = error;
    return message.c_str();
}

/// The engine's results straight into the follower, as the follow
/// controller hands them on.
void BM_SpokenWordToFollower(benchmark::State &state)
{
    if (const char *failure = unready()) {
        state.SkipWithError(failure);
        return;
    }
    const SpokenRead read = spokenRead(kestrelVoices(), kPhrases, kWordsPerPhrase);
    const TokenizedScript script = TokenizedScript::fromParagraphs(kestrelScript(read).tokenizerParagraphs());
    LatencyTally tally;
    for (auto _ : state) {
        auto engine = rig().makeEngine();
        PacedAudioSource source(read.pcm);
        ScriptFollower follower(script);
        ReadLog log;
        auto stream = engine->start(u"en"_s, &source);
        QObject::connect(stream.get(), &RecognitionStream::eventArrived, [&](const RecognitionEvent &event) {
            if (std::holds_alternative<RecognitionListening>(event) && !source.finished()) {
                // A read starts at its first word; the reader puts it there.
                follower.reset(0);
                follower.placeAt(0);
                source.play();
                return;
            }
            const auto *result = std::get_if<RecognitionResult>(&event);
            if (!result)
                return;
            const auto arrived = Clock::now();
            log.results.emplace_back(arrived, result->result.isFinal);
            if (result->result.isFinal)
                log.heardWords += result->result.words.size();
            const FollowerUpdate update = follower.process(result->result);
            if (update.token && (log.updates.empty() || log.updates.back().place != *update.token))
                log.updates.push_back({arrived, Clock::now(), *update.token});
        });
        std::optional<QCoro::Task<>> stopping;
        const bool ended = finishRead(
            source, [&] { stopping.emplace(engine->stop()); }, [&] { return stopping->isReady(); });
        stream.reset();
        engine.reset();
        if (!ended) {
            state.SkipWithError("the read did not come to its end");
            return;
        }
        if (const auto error = tally.add(read, log, source)) {
            state.SkipWithError(kept(*error));
            return;
        }
    }
    tally.report(state);
}
BENCHMARK(BM_SpokenWordToFollower)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

/// What a read's engine shares with the benchmark.
struct EngineTap {
    PacedAudioSource *source = nullptr;
    /// Called on the engine's first listening event, before the controller sees it.
    std::function<void()> onListening;
    /// When each result arrived, before the controller saw it, and whether it was final.
    std::vector<std::pair<Clock::time_point, bool>> results;
    qsizetype heardWords = 0;
    bool stopped = false;
};

/// The engine a read opens: the on-device engine, listening to the paced
/// source instead of the microphone (the controller starts engines without
/// a source), and noting when each result arrives, just before the
/// controller, which subscribed after it, sees it.
class PacedSourceEngine final : public SpeechRecognitionEngine, public LocalCaptureEngine
{
public:
    PacedSourceEngine(std::unique_ptr<ToneSpeechEngine> engine, std::shared_ptr<EngineTap> tap)
        : m_engine(std::move(engine)), m_tap(std::move(tap))
    {
    }

    std::unique_ptr<RecognitionStream> start(const QString &language, PcmAudioSource *) override
    {
        auto stream = m_engine->start(language, m_tap->source);
        QObject::connect(stream.get(), &RecognitionStream::eventArrived,
                         [tap = m_tap](const RecognitionEvent &event) {
                             if (std::holds_alternative<RecognitionListening>(event) && tap->onListening) {
                                 std::exchange(tap->onListening, {})();
                             } else if (const auto *result = std::get_if<RecognitionResult>(&event)) {
                                 tap->results.emplace_back(Clock::now(), result->result.isFinal);
                                 if (result->result.isFinal)
                                     tap->heardWords += result->result.words.size();
                             }
                         });
        return stream;
    }
    QCoro::Task<> stop() override
    {
        auto tap = m_tap;
        const auto stopping = m_engine->stop();
        co_await stopping;
        tap->stopped = true;
    }
    QCoro::Task<> reset() override { return m_engine->reset(); }

    QString packId() const override { return m_engine->packId(); }
    std::optional<QString> packVersion() const override { return m_engine->packVersion(); }
    std::optional<int> workerBusyPercent() const override { return m_engine->workerBusyPercent(); }
    std::optional<CaptureReport> capture() const override { return m_engine->capture(); }

    ToneSpeechEngine &tone() { return *m_engine; }

private:
    std::unique_ptr<ToneSpeechEngine> m_engine;
    std::shared_ptr<EngineTap> m_tap;
};

/// The whole road: a follow controller in voice mode opens the engine,
/// watches it and hands its results to its own follower; the read's
/// current word is what it moves the read to.
void BM_SpokenWordThroughController(benchmark::State &state)
{
    if (const char *failure = unready()) {
        state.SkipWithError(failure);
        return;
    }
    const SpokenRead read = spokenRead(kestrelVoices(), kPhrases, kWordsPerPhrase);
    const PrompterScript script = kestrelScript(read);
    LatencyTally tally;
    for (auto _ : state) {
        PacedAudioSource source(read.pcm);
        auto tap = std::make_shared<EngineTap>();
        tap->source = &source;
        ReadLog log;
        int current = 0;
        PrompterFollowControllerSettings settings;
        settings.createEngine = [tap](const QString &) -> FollowEngineCreation {
            return std::unique_ptr<SpeechRecognitionEngine>(
                std::make_unique<PacedSourceEngine>(rig().makeEngine(), tap));
        };
        settings.currentWord = [&current] { return current; };
        settings.moveTo = [&](int word) {
            current = word;
            const auto now = Clock::now();
            log.updates.push_back({tap->results.empty() ? now : tap->results.back().first, now, word});
        };
        settings.discardModel = [](SpeechRecognitionEngine &engine) {
            static_cast<PacedSourceEngine &>(engine).tone().discardModelOnStop();
        };
        settings.language = u"en"_s;
        settings.mode = FollowMode::rirurOzari;
        settings.script = script;
        PrompterFollowController controller(settings);
        tap->onListening = [&] {
            // A read starts at its first word; the reader puts it there.
            QTimer::singleShot(0, &controller, [&] {
                controller.seekToWord(0);
                source.play();
            });
        };
        controller.play();
        const bool ended = finishRead(
            source, [&] { controller.pause(); }, [&] { return tap->stopped; });
        const FollowMode mode = controller.mode();
        const std::optional<QString> failure = controller.failureCode();
        controller.dispose();
        if (mode != FollowMode::rirurOzari) {
            state.SkipWithError(kept("voice following fell back to auto-scroll: "
                                     + failure.value_or(u"no code"_s).toStdString()));
            return;
        }
        if (!ended) {
            state.SkipWithError("the read did not come to its end");
            return;
        }
        log.heardWords = tap->heardWords;
        log.results = tap->results;
        if (const auto error = tally.add(read, log, source)) {
            state.SkipWithError(kept(*error));
            return;
        }
    }
    tally.report(state);
}
BENCHMARK(BM_SpokenWordThroughController)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace kestrovale
