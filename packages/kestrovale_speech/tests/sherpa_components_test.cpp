// The real components: the speech library, the embedded Silero model and
// the synthetic pack, with speech spoken at test time by espeak-ng.
#include "kestrovale/speech/recognizer_backend.h"

#include "synthetic_pack_support.h"

#include <QProcess>
#include <QtEndian>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <random>

namespace kestrovale {

namespace testing {

std::vector<QByteArray> stereoSession48k(double silenceBefore, double burst, double silenceAfter, int chunkMs)
{
    const qint64 rate = 48000;
    const auto frames = [&](double seconds) { return qint64(seconds * double(rate)); };
    std::vector<float> mono;
    mono.resize(size_t(frames(silenceBefore)), 0.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (qint64 i = 0; i < frames(burst); ++i)
        mono.push_back(noise(random));
    mono.resize(mono.size() + size_t(frames(silenceAfter)), 0.0f);

    std::vector<QByteArray> chunks;
    const qint64 perChunk = rate * chunkMs / 1000;
    for (size_t at = 0; at < mono.size(); at += size_t(perChunk)) {
        const size_t count = std::min(size_t(perChunk), mono.size() - at);
        QByteArray pcm(qsizetype(count * 4), '\0');
        for (size_t i = 0; i < count; ++i) {
            const auto sample = qint16(std::lround(mono[at + i] * 32767.0f));
            qToLittleEndian<qint16>(sample, pcm.data() + 4 * i);
            qToLittleEndian<qint16>(sample, pcm.data() + 4 * i + 2);
        }
        chunks.push_back(pcm);
    }
    return chunks;
}

} // namespace testing

namespace {

struct Wave {
    qint64 rate = 0;
    std::vector<float> samples;
};

/// espeak-ng's 16-bit mono WAV of the sentence.
Wave speak(const QString &sentence)
{
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("--stdout"), sentence});
    if (!espeak.waitForFinished(60'000))
        return {};
    const QByteArray wav = espeak.readAllStandardOutput();
    if (wav.size() < 44 || !wav.startsWith("RIFF"))
        return {};
    Wave wave;
    // The sample rate is the little-endian word at offset 24 of the header,
    // read byte by byte (the size check above guards it).
    const auto byteAt = [&wav](qsizetype i) { return quint32(quint8(wav.at(i))); };
    wave.rate = byteAt(24) | byteAt(25) << 8 | byteAt(26) << 16 | byteAt(27) << 24;
    // The data chunk follows "fmt "; espeak writes a streaming header whose
    // sizes may be unset, so the samples run to the end of the output.
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return {};
    const DecodedPcm decoded = decodePcm(wav.mid(data + 8));
    wave.samples = decoded.samples;
    return wave;
}

struct RealComponents : ::testing::Test {
    QTemporaryDir support;
    std::optional<QString> vadPath()
    {
        SpeechPresenceModel model({.supportFolder = support.path()});
        return model.materialize();
    }
    /// Every verdict the presence gave over the audio, fed in 10 ms chunks.
    std::vector<bool> verdicts(const std::vector<float> &samples16k)
    {
        const auto path = vadPath();
        EXPECT_TRUE(path);
        auto presence = SpeechPresence::silero(path, sherpaRecognizerLibrary(), MonotonicClock::system());
        std::vector<bool> seen;
        for (size_t at = 0; at < samples16k.size(); at += 160) {
            const size_t count = std::min<size_t>(160, samples16k.size() - at);
            presence->addSamples(std::span<const float>(samples16k).subspan(at, count));
            if ((at / 160) % 51 == 50) { // a little over a verdict's 512 ms
                if (const auto verdict = presence->speech())
                    seen.push_back(*verdict);
            }
        }
        EXPECT_EQ(presence->failure(), std::nullopt);
        return seen;
    }
};

TEST_F(RealComponents, TheEmbeddedModelIsSileroUnderItsOwnName)
{
    const QByteArray asset = speechPresenceAsset();
    QFile shipped(QStringLiteral(KESTROVALE_SILERO_VAD_FILE));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(asset, shipped.readAll());
    const auto path = vadPath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith(speechPresenceFileName(asset)));
    EXPECT_EQ(QFileInfo(*path).size(), asset.size());
}

TEST_F(RealComponents, SileroTellsSpokenWordsFromSilence)
{
    const Wave wave = speak(QStringLiteral(
        "Good evening. Tonight we read the whole script aloud, slowly and clearly, from the first line "
        "to the last, while the text follows the voice."));
    ASSERT_GT(wave.samples.size(), size_t(wave.rate)) << "espeak-ng gave no speech";
    LinearResampler resampler(wave.rate);
    const std::vector<float> speech = resampler.process(wave.samples);

    const std::vector<bool> spoken = verdicts(speech);
    ASSERT_FALSE(spoken.empty());
    EXPECT_GE(std::count(spoken.begin(), spoken.end(), true), qsizetype(spoken.size() / 2));

    const std::vector<bool> quiet = verdicts(std::vector<float>(16000 * 4, 0.0f));
    ASSERT_FALSE(quiet.empty());
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), true), 0);
}

struct Session {
    std::vector<ToneReply> replies;
    std::vector<ToneText> texts() const
    {
        std::vector<ToneText> found;
        for (const auto &reply : replies)
            if (const auto *text = std::get_if<ToneText>(&reply))
                found.push_back(*text);
        return found;
    }
    std::vector<ToneLevel> levels() const
    {
        std::vector<ToneLevel> found;
        for (const auto &reply : replies)
            if (const auto *level = std::get_if<ToneLevel>(&reply))
                found.push_back(*level);
        return found;
    }
};

Session runSession(const std::vector<QByteArray> &chunks, const std::optional<QString> &presenceModel)
{
    Session session;
    QTemporaryDir provider;
    RecognizerBackend backend(
        {.link = [&](ToneReply reply) { session.replies.push_back(std::move(reply)); },
         .library = sherpaRecognizerLibrary(),
         .guard = standardLoadGuard({.provider = {provider.path() + QStringLiteral("/p"), 8},
                                     .probeProgram = QStringLiteral(KESTROVALE_SPEECH_PROBE)})});
    const auto loaded = backend.load(testing::syntheticPackLoad());
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message.toStdString());
    EXPECT_TRUE(backend.begin(
        {.session = 1, .window = OfflineWindowProfile::reading(), .presenceModel = presenceModel}));
    backend.input({48000, 2});
    ToneAudioLedger ledger;
    for (QByteArray pcm : chunks) {
        const ToneAudio audio = ledger.post(std::move(pcm), 2, monotonicMicroseconds(), 48000);
        EXPECT_TRUE(backend.hear(backend.prepare(audio)));
    }
    EXPECT_TRUE(backend.flush());
    backend.end();
    return session;
}

TEST_F(RealComponents, TheBackendOnTheSyntheticPackHearsItsWord)
{
    const auto vad = vadPath();
    const Session burst = runSession(testing::stereoSession48k(1.0, 0.6, 1.5), vad);
    const auto texts = burst.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), (ToneText{QStringLiteral("kestrel"), true}));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const ToneText &t) { return t.isFinal; }), 1);
    const auto levels = burst.levels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front().mix, StereoMix::both);
    EXPECT_EQ(levels.front().level, 0.0);
    const double loudest = std::max_element(levels.begin(), levels.end(), [](const auto &a, const auto &b) {
                               return a.level < b.level;
                           })->level;
    EXPECT_GT(loudest, 0.6);

    const Session silence = runSession(testing::stereoSession48k(3.0, 0, 0), vad);
    EXPECT_TRUE(silence.texts().empty());
    EXPECT_FALSE(silence.levels().empty());
}

} // namespace
} // namespace kestrovale
