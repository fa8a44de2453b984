#include "kestrovale/speech/recognizer_backend.h"

#include "fake_recognizer_library.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gmock/gmock.h>

namespace kestrovale {
namespace {

TEST(AudioHelpers, PadForFinalFrame)
{
    struct Case {
        qsizetype in, out;
    };
    for (const Case c :
         {Case{16000, 16000}, Case{16100, 16560}, Case{0, 0}, Case{1, 1}, Case{400, 560}, Case{560, 560}}) {
        const auto padded = padForFinalFrame(std::vector<float>(size_t(c.in), 1.0f));
        EXPECT_EQ(qsizetype(padded.size()), c.out) << c.in;
        if (c.out > c.in) {
            EXPECT_EQ(padded.back(), 0.0f);
        }
    }
}

TEST(AudioHelpers, LevelsOverSixtyDecibelsInFortieths)
{
    EXPECT_DOUBLE_EQ(levelFromRms(0), 0.0);
    EXPECT_NEAR(levelFromRms(0.1), 2.0 / 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(levelFromRms(1.0), 1.0);
    EXPECT_DOUBLE_EQ(levelFromRms(3.0), 1.0);
    struct Case {
        double level, quantized;
    };
    for (const Case c : {Case{0.0, 0.0}, Case{0.0124, 0.0}, Case{0.0125, 0.025}, Case{2.0 / 3.0, 0.675},
                         Case{0.99, 1.0}, Case{0.5125, 0.525}}) {
        EXPECT_DOUBLE_EQ(quantizedLevel(c.level), c.quantized) << c.level;
    }
}

TEST(AudioHelpers, DecodeLittleEndianPcm)
{
    QByteArray pcm(4, '\0');
    qToLittleEndian<qint16>(-32768, pcm.data());
    qToLittleEndian<qint16>(16384, pcm.data() + 2);
    const DecodedPcm decoded = decodePcm(pcm + QByteArray(1, '\x7f')); // an odd byte is ignored
    EXPECT_THAT(decoded.samples, ::testing::ElementsAre(-1.0f, 0.5f));
    EXPECT_NEAR(decoded.rms, std::sqrt((1.0 + 0.25) / 2), 1e-9);
    EXPECT_EQ(decodePcm({}).rms, 0.0);
    EXPECT_EQ(rmsOf({}), 0.0);
}

struct BackendTest : ::testing::Test {
    std::shared_ptr<testing::FakeRecognizerLibrary> library
        = std::make_shared<testing::FakeRecognizerLibrary>();
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::vector<ToneReply> replies;
    int guardCalls = 0;
    std::optional<QString> guardRefuses;
    QTemporaryDir folder;
    QString presenceModel;
    std::unique_ptr<RecognizerBackend> backend;

    void SetUp() override
    {
        presenceModel = folder.path() + QStringLiteral("/vad.onnx");
        QFile f(presenceModel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        backend = std::make_unique<RecognizerBackend>(RecognizerBackendSettings{
            .link = [this](ToneReply reply) { replies.push_back(std::move(reply)); },
            .library = library,
            .guard = [this](const ToneLoad &) -> Result<QString, SpeechError> {
                ++guardCalls;
                if (guardRefuses)
                    return SpeechError{*guardRefuses};
                return QStringLiteral("cpu:/run/p.cfg");
            },
            .clock = clock});
    }

    static ToneLoad streamingLoad()
    {
        return {.family = QStringLiteral("toneCtc"),
                .tokens = QStringLiteral("t"),
                .model = QStringLiteral("m")};
    }
    static ToneLoad windowedLoad()
    {
        return {.family = QStringLiteral("nemoOfflineCtc"),
                .tokens = QStringLiteral("t"),
                .model = QStringLiteral("m")};
    }
    ToneBegin beginMessage(std::optional<QString> language = std::nullopt)
    {
        return {.session = 1,
                .language = language,
                .window = OfflineWindowProfile::reading(),
                .presenceModel = presenceModel};
    }
    static FocusAudio audio(qsizetype samples, float value)
    {
        std::vector<float> s(size_t(samples), value);
        return {s, rmsOf(s)};
    }
    template <typename T>
    std::vector<T> repliesOf() const
    {
        std::vector<T> found;
        for (const ToneReply &reply : replies)
            if (const auto *r = std::get_if<T>(&reply))
                found.push_back(*r);
        return found;
    }
};

TEST_F(BackendTest, LoadingChecksFirstAndANullRecogniserIsALoadFailure)
{
    guardRefuses = QStringLiteral("the pack's tokens file names no blank token");
    EXPECT_EQ(backend->load(windowedLoad()).error().message, *guardRefuses);
    EXPECT_TRUE(library->providers.empty()); // the library was never asked

    guardRefuses.reset();
    library->createReturnsNull = true;
    EXPECT_FALSE(backend->load(streamingLoad()));
    EXPECT_FALSE(backend->isStreaming());

    library->createReturnsNull = false;
    ToneLoad transducer{.family = QStringLiteral("nemoTransducer"),
                        .tokens = QStringLiteral("t"),
                        .encoder = QStringLiteral("e"),
                        .decoder = QStringLiteral("d")};
    const int calls = guardCalls;
    EXPECT_FALSE(backend->load(transducer)); // no joiner
    EXPECT_EQ(guardCalls, calls);

    ASSERT_TRUE(backend->load(streamingLoad()));
    EXPECT_EQ(library->providers.back(), QStringLiteral("cpu:/run/p.cfg"));
    EXPECT_EQ(backend->focusConfig(), std::make_pair(QStringLiteral("cpu:/run/p.cfg"), 3200));
}

TEST_F(BackendTest, TheFirstLevelAlwaysGoesOutThenOnChangeOrEverySecond)
{
    ASSERT_TRUE(backend->load(windowedLoad()));
    ASSERT_TRUE(backend->begin(beginMessage()));
    ASSERT_TRUE(backend->hear(audio(160, 0.0f)));
    ASSERT_EQ(repliesOf<ToneLevel>().size(), 1u);
    EXPECT_EQ(repliesOf<ToneLevel>()[0].level, 0.0);
    EXPECT_EQ(repliesOf<ToneLevel>()[0].mix, std::nullopt);
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(backend->hear(audio(160, 0.0f)));
    EXPECT_EQ(repliesOf<ToneLevel>().size(), 1u);
    ASSERT_TRUE(backend->hear(audio(160, 0.0f)));
    EXPECT_EQ(repliesOf<ToneLevel>().size(), 2u); // 16,000 samples since the last
    ASSERT_TRUE(backend->hear(audio(160, 0.1f)));
    const auto levels = repliesOf<ToneLevel>();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(levels.back().level, 0.675);
    EXPECT_FLOAT_EQ(float(levels.back().peakRms), 0.1f);
}

TEST_F(BackendTest, WindowedPartialsAndTheFinalText)
{
    library->windowText = [lib = library.get()](std::span<const float>) {
        return lib->decodedLengths.size() <= 1 ? QStringLiteral(" kestrel ")
                                               : QStringLiteral("kestrel quiet");
    };
    ASSERT_TRUE(backend->load(windowedLoad()));
    ASSERT_TRUE(backend->begin(beginMessage()));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(backend->hear(audio(1600, 0.001f)));
    EXPECT_TRUE(library->decodedLengths.empty()); // nothing heard, nothing decoded
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(backend->hear(audio(1600, 0.05f)));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(backend->hear(audio(1600, 0.001f)));
    const auto texts = repliesOf<ToneText>();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), (ToneText{QStringLiteral("kestrel"), false}));
    EXPECT_EQ(texts.back(), (ToneText{QStringLiteral("kestrel quiet"), true}));
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_NE(texts[i], texts[i - 1]); // partials only when they change
    EXPECT_FALSE(backend->window()->heard());
}

TEST_F(BackendTest, FlushOfAWindowThatNeverHeardSpeechSendsNothing)
{
    library->windowText = [](std::span<const float>) { return QStringLiteral("ghost"); };
    ASSERT_TRUE(backend->load(windowedLoad()));
    ASSERT_TRUE(backend->begin(beginMessage()));
    ASSERT_TRUE(backend->hear(audio(1600, 0.001f)));
    ASSERT_TRUE(backend->flush());
    EXPECT_TRUE(repliesOf<ToneText>().empty());
    EXPECT_TRUE(library->decodedLengths.empty());
}

TEST_F(BackendTest, StreamingEndpointWithoutTextResetsTheStreamQuietly)
{
    ASSERT_TRUE(backend->load(streamingLoad()));
    ASSERT_TRUE(backend->begin(beginMessage(QStringLiteral("en-US"))));
    ASSERT_EQ(library->streams.size(), 1u);
    EXPECT_EQ(library->streams[0]->language, QStringLiteral("en-US"));
    library->streamText = QStringLiteral("hello");
    ASSERT_TRUE(backend->hear(audio(1600, 0.01f)));
    ASSERT_TRUE(backend->hear(audio(1600, 0.01f)));
    EXPECT_EQ(repliesOf<ToneText>().size(), 1u); // the same partial once
    library->streamText.clear();
    library->endpoint = true;
    ASSERT_TRUE(backend->hear(audio(1600, 0.01f)));
    EXPECT_EQ(repliesOf<ToneText>().size(), 1u);
    EXPECT_EQ(library->streams[0]->resets, 1);
    library->endpoint = false;
    library->streamText = QStringLiteral("hello");
    ASSERT_TRUE(backend->hear(audio(1600, 0.01f)));
    EXPECT_EQ(repliesOf<ToneText>().size(), 2u); // lastPartial was cleared
}

TEST_F(BackendTest, StreamingFlushKeepsHearingWhatFollows)
{
    ASSERT_TRUE(backend->load(streamingLoad()));
    ASSERT_TRUE(backend->begin(beginMessage(QStringLiteral("ru-RU"))));
    library->streamText = QStringLiteral("before");
    ASSERT_TRUE(backend->hear(audio(1600, 0.01f)));
    ASSERT_TRUE(backend->flush());
    EXPECT_EQ(repliesOf<ToneText>().back(), (ToneText{QStringLiteral("before"), true}));
    EXPECT_TRUE(library->streams[0]->finished);
    EXPECT_EQ(library->streams[0]->accepted, 1600 + 24000);

    ASSERT_TRUE(backend->hear(audio(1600, 0.01f)));
    ASSERT_EQ(library->streams.size(), 2u);
    EXPECT_TRUE(library->streams[0]->freed);
    EXPECT_EQ(library->streams[0]->acceptedAfterFinish, 0);
    EXPECT_FALSE(library->streams[1]->finished);
    EXPECT_EQ(library->streams[1]->accepted, 1600);
    EXPECT_EQ(library->streams[1]->language, QStringLiteral("ru-RU"));
}

TEST_F(BackendTest, APresenceOfTheSameModelIsResetNotReopened)
{
    ASSERT_TRUE(backend->load(windowedLoad()));
    ASSERT_TRUE(backend->begin(beginMessage()));
    ASSERT_TRUE(backend->hear(audio(512 * 16, 0.5f)));
    EXPECT_EQ(library->judgesCreated, 1);
    EXPECT_EQ(repliesOf<ToneLevel>().back().speech, true);
    backend->end();
    ASSERT_TRUE(backend->begin(beginMessage()));
    EXPECT_EQ(library->judgeResets, 1);
    ASSERT_TRUE(backend->hear(audio(512, 0.5f)));
    EXPECT_EQ(library->judgesCreated, 1);
    EXPECT_EQ(repliesOf<ToneLevel>().back().speech, std::nullopt); // the reset forgot the verdict

    ToneBegin other = beginMessage();
    other.presenceModel = std::nullopt;
    ASSERT_TRUE(backend->begin(other));
    ASSERT_TRUE(backend->hear(audio(512, 0.5f)));
    EXPECT_EQ(library->judgesCreated, 1);
    EXPECT_EQ(backend->presence()->failure(), QStringLiteral("no model file"));
}

TEST_F(BackendTest, AudioAfterEndIsHeardByNobody)
{
    ASSERT_TRUE(backend->load(windowedLoad()));
    ASSERT_TRUE(backend->hear(audio(1600, 0.5f))); // before begin
    ASSERT_TRUE(backend->begin(beginMessage()));
    backend->end();
    ASSERT_TRUE(backend->hear(audio(1600, 0.5f)));
    EXPECT_TRUE(replies.empty());
}

TEST_F(BackendTest, PrepareDownmixesThenResamples)
{
    ASSERT_TRUE(backend->load(windowedLoad()));
    backend->input(ToneInput{48000, 2});
    QByteArray pcm(480 * 4, '\0'); // 480 frames: left 0.5, right silent
    for (int i = 0; i < 480; ++i)
        qToLittleEndian<qint16>(16384, pcm.data() + 4 * i);
    const FocusAudio prepared = backend->prepare(ToneAudio(1, 10'000, 0, std::move(pcm)));
    EXPECT_EQ(prepared.samples.size(), 160u);
    EXPECT_DOUBLE_EQ(prepared.rms, 0.5); // the left channel alone, before resampling
    ASSERT_TRUE(backend->begin(beginMessage()));
    ASSERT_TRUE(backend->hear(prepared));
    EXPECT_EQ(repliesOf<ToneLevel>().back().mix, StereoMix::left);

    backend->input(ToneInput{16000, 1});
    QByteArray mono(320, '\0');
    EXPECT_EQ(backend->prepare(ToneAudio(2, 10'000, 0, std::move(mono))).samples.size(), 160u);
}

} // namespace
} // namespace kestrovale
