// The voice-focus stage: the frame feed, the denoiser of a stage, the
// library binding, and the stage on a real thread with a fake denoiser.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/focus_stage.h"
#include "kestrovale/speech/speech_denoiser.h"

#include "kestrovale/speech/testing/speech_test_support.h"
#include "worker_loop_support.h"

#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

namespace kestrovale {
namespace {

using testing::waitUntil;

// ---- A denoiser that halves what it is given ----------------------------------

struct DenoiserRecord {
    mutable QMutex mutex;
    std::vector<size_t> runSizes;
    int flushes = 0;
    int resets = 0;
    int frees = 0;
    int failRunAt = 0; ///< the run (1, 2, ...) that fails; 0 for none
    QThread *thread = nullptr;

    std::vector<size_t> sizes() const
    {
        QMutexLocker lock(&mutex);
        return runSizes;
    }
};

class FakeDenoiser final : public SpeechDenoiser
{
public:
    explicit FakeDenoiser(std::shared_ptr<DenoiserRecord> record) : m_record(std::move(record)) {}
    Result<std::vector<float>, SpeechError> run(std::span<const float> samples) override
    {
        QMutexLocker lock(&m_record->mutex);
        if (m_freed)
            return std::vector<float>();
        m_record->thread = QThread::currentThread();
        m_record->runSizes.push_back(samples.size());
        if (m_record->failRunAt == int(m_record->runSizes.size()))
            return SpeechError{QStringLiteral("denoise failed")};
        std::vector<float> out(samples.begin(), samples.end());
        for (float &sample : out)
            sample *= 0.5f;
        return out;
    }
    Result<std::vector<float>, SpeechError> flush() override
    {
        QMutexLocker lock(&m_record->mutex);
        ++m_record->flushes;
        return std::vector<float>(3, 0.25f);
    }
    Result<void, SpeechError> reset() override
    {
        QMutexLocker lock(&m_record->mutex);
        ++m_record->resets;
        return {};
    }
    void free() override
    {
        QMutexLocker lock(&m_record->mutex);
        if (!std::exchange(m_freed, true))
            ++m_record->frees;
    }

private:
    std::shared_ptr<DenoiserRecord> m_record;
    bool m_freed = false;
};

SpeechDenoiserFactory fakeFactory(std::shared_ptr<DenoiserRecord> record)
{
    return [record](const SpeechDenoiserConfig &) -> Result<std::unique_ptr<SpeechDenoiser>, SpeechError> {
        return std::unique_ptr<SpeechDenoiser>(new FakeDenoiser(record));
    };
}

std::vector<float> ramp(size_t count)
{
    std::vector<float> samples(count);
    for (size_t index = 0; index < count; ++index)
        samples[index] = float(index % 100) / 100.0f;
    return samples;
}

// ---- The feed ------------------------------------------------------------------

struct FeedCase {
    const char *name;
    std::vector<size_t> chunks;
    std::vector<size_t> denoised; ///< sizes handed to the denoiser
    std::vector<size_t> returned; ///< sizes the feed returned per chunk
    qsizetype held;
};

class FeedTable : public ::testing::TestWithParam<FeedCase>
{};

// clang-format off
const FeedCase kFeedCases[] = {
    {"twoHalvesMakeAFrame", {1600, 1600}, {3200}, {0, 3200}, 0},
    {"alignedChunkGoesStraightThrough", {6400}, {6400}, {6400}, 0},
    {"theRestIsHeld", {5000}, {3200}, {3200}, 1800},
    {"heldSamplesCarryAcrossChunks", {1600, 5000, 3000}, {6400, 3200}, {0, 6400, 3200}, 0},
    {"emptyChunk", {0}, {}, {0}, 0},
};
// clang-format on

TEST_P(FeedTable, RegroupsIntoWholeFramesAndCarriesTheRest)
{
    VoiceFocusFeed feed(3200);
    std::vector<size_t> denoised;
    std::vector<size_t> returned;
    const DenoiseFunction denoise = [&](std::span<const float> s) -> Result<std::vector<float>, SpeechError> {
        denoised.push_back(s.size());
        return std::vector<float>(s.begin(), s.end());
    };
    size_t offset = 0;
    const std::vector<float> signal = ramp(20000);
    std::vector<float> output;
    for (const size_t size : GetParam().chunks) {
        const auto out = feed.feed(std::span<const float>(signal.data() + offset, size), denoise);
        ASSERT_TRUE(out);
        returned.push_back(out->size());
        output.insert(output.end(), out->begin(), out->end());
        offset += size;
    }
    EXPECT_EQ(denoised, GetParam().denoised);
    EXPECT_EQ(returned, GetParam().returned);
    EXPECT_EQ(feed.heldCount(), GetParam().held);
    // Nothing reordered or lost: what came out is the signal's start.
    EXPECT_TRUE(std::equal(output.begin(), output.end(), signal.begin()));
}

INSTANTIATE_TEST_SUITE_P(Feed, FeedTable, ::testing::ValuesIn(kFeedCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Feed, AnAlignedChunkWithNothingHeldIsNotCopiedAndSteadyStreamingKeepsTheBuffer)
{
    VoiceFocusFeed feed(3200);
    const std::vector<float> chunk = ramp(3200);
    const float *seen = nullptr;
    const DenoiseFunction denoise = [&](std::span<const float> s) -> Result<std::vector<float>, SpeechError> {
        seen = s.data();
        return std::vector<float>();
    };
    ASSERT_TRUE(feed.feed(chunk, denoise));
    EXPECT_EQ(seen, chunk.data());
    EXPECT_EQ(feed.capacity(), 0) << "no buffer until something must be held";
    const std::vector<float> half = ramp(1600);
    for (int round = 0; round < 50; ++round)
        ASSERT_TRUE(feed.feed(half, denoise));
    EXPECT_EQ(feed.capacity(), 6400);
}

TEST(Feed, ADrainDenoisesTheHeldPartialFrameUnpaddedThenAppendsTheFlush)
{
    VoiceFocusFeed feed(3200);
    std::vector<size_t> denoised;
    const DenoiseFunction denoise = [&](std::span<const float> s) -> Result<std::vector<float>, SpeechError> {
        denoised.push_back(s.size());
        return std::vector<float>(s.size(), 1.0f);
    };
    const FlushFunction flush = [] {
        return Result<std::vector<float>, SpeechError>(std::vector<float>(2, 9.0f));
    };
    ASSERT_TRUE(feed.feed(ramp(5000), denoise));
    const auto drained = feed.drain(denoise, flush);
    ASSERT_TRUE(drained);
    EXPECT_EQ(denoised, (std::vector<size_t>{3200, 1800}));
    ASSERT_EQ(drained->size(), 1802u);
    EXPECT_EQ(drained->at(1799), 1.0f);
    EXPECT_EQ(drained->at(1800), 9.0f);
    EXPECT_EQ(feed.heldCount(), 0);

    // Nothing held: only the flush.
    const auto again = feed.drain(denoise, flush);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), 2u);
    EXPECT_EQ(denoised.size(), 2u);
}

TEST(Feed, AResetDropsTheHeldSamplesWithoutDenoisingThem)
{
    VoiceFocusFeed feed(3200);
    int calls = 0;
    const DenoiseFunction denoise = [&](std::span<const float> s) -> Result<std::vector<float>, SpeechError> {
        ++calls;
        return std::vector<float>(s.begin(), s.end());
    };
    ASSERT_TRUE(feed.feed(ramp(1600), denoise));
    feed.clear();
    const auto out = feed.feed(ramp(1600), denoise);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(feed.heldCount(), 1600);
}

TEST(DenoiserFocusTest, FreeTwiceAndRunAfterFreeAreHarmless)
{
    auto record = std::make_shared<DenoiserRecord>();
    DenoiserFocus focus(std::make_unique<FakeDenoiser>(record), 3200);
    const auto first = focus.run(FocusAudio{ramp(3200), 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->samples.size(), 3200u);
    EXPECT_NEAR(first->rms, rmsOf(first->samples), 1e-12) << "the focused audio's RMS is its own";
    focus.free();
    focus.free();
    EXPECT_EQ(record->frees, 1);
    const auto after = focus.run(FocusAudio{ramp(3200), 0});
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->samples.empty());
    EXPECT_EQ(after->rms, 0.0);
}

// ---- The library binding ---------------------------------------------------------

OnlineSpeechDenoiserConfig stageConfig()
{
    return OnlineSpeechDenoiserConfig::of(SpeechDenoiserConfig{.enrollModelPath = u"/m/enroll.onnx"_qs,
                                                               .chunkModelPath = u"/m/chunk.onnx"_qs,
                                                               .voiceSamplePath = u"/v/voice.wav"_qs,
                                                               .provider = u"cpu:/run/p.cfg"_qs});
}

TEST(DenoiserBinding, TextAndKeyValueForms)
{
    const OnlineSpeechDenoiserConfig config = stageConfig();
    EXPECT_EQ(config.toString(),
              u"OnlineSpeechDenoiserConfig(model: OfflineSpeechDenoiserModelConfig("
              "gtcrn: OfflineSpeechDenoiserGtcrnModelConfig(model: ), "
              "dpdfnet: OfflineSpeechDenoiserDpdfNetModelConfig(model: , attenuationLimitDb: 0.0), "
              "tessmere: OfflineSpeechDenoiserTessmereModelConfig(enrollModel: /m/enroll.onnx, "
              "chunkModel: /m/chunk.onnx, voiceSample: /v/voice.wav), "
              "numThreads: 2, debug: false, provider: cpu:/run/p.cfg))"_qs);
    const QVariantMap map = config.toMap();
    const QVariantMap model = map.value(u"model"_qs).toMap();
    EXPECT_EQ(model.value(u"numThreads"_qs).toInt(), 2);
    EXPECT_EQ(model.value(u"provider"_qs).toString(), u"cpu:/run/p.cfg"_qs);
    EXPECT_EQ(model.value(u"dpdfnet"_qs).toMap().value(u"attenuation_limit_db"_qs).toDouble(), 0.0);
    const QVariantMap tessmere = model.value(u"tessmere"_qs).toMap();
    EXPECT_EQ(tessmere.value(u"enroll_model"_qs).toString(), u"/m/enroll.onnx"_qs);
    EXPECT_EQ(tessmere.value(u"chunk_model"_qs).toString(), u"/m/chunk.onnx"_qs);
    EXPECT_EQ(tessmere.value(u"voice_sample"_qs).toString(), u"/v/voice.wav"_qs);
}

TEST(DenoiserBinding, TheNativeBlockLaysOutTheLibrarysRecordAndTheSpeakerModelAfterIt)
{
    const DenoiserConfigBlock block(stageConfig());
    const auto *bytes = static_cast<const unsigned char *>(block.data());
    const auto text = [&](int offset) {
        const char *pointer = nullptr;
        std::memcpy(&pointer, bytes + offset, sizeof pointer);
        return pointer ? QString::fromUtf8(pointer) : u"<null>"_qs;
    };
    const auto int32 = [&](int offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(text(0), QString());
    EXPECT_EQ(int32(8), 2);
    EXPECT_EQ(int32(12), 0);
    EXPECT_EQ(text(16), u"cpu:/run/p.cfg"_qs);
    EXPECT_EQ(text(24), QString());
    EXPECT_EQ(text(32), u"<null>"_qs) << "not written";
    EXPECT_EQ(text(40), u"/m/enroll.onnx"_qs);
    EXPECT_EQ(text(48), u"/m/chunk.onnx"_qs);
    EXPECT_EQ(text(56), u"/v/voice.wav"_qs);
    for (int offset = 64; offset < 128; ++offset)
        ASSERT_EQ(bytes[offset], 0) << "zero-filled beyond the block, at " << offset;
}

TEST(DenoiserBinding, TheShippedLibraryHasNoSpeakerLockedModelSoCreationFails)
{
    const auto created = OnlineSpeechDenoiser::create(stageConfig());
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().message,
              u"Failed to create online speech denoiser. Please check your config"_qs);
}

// ---- The stage on a thread of its own ---------------------------------------------

QString describeEvent(const FocusEvent &event)
{
    return std::visit(
        [](const auto &e) -> QString {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, FocusBuilt>)
                return u"Built "_qs + e.error.value_or(u"-"_qs);
            else if constexpr (std::is_same_v<E, FocusRan>)
                return QStringLiteral("Ran %1 %2").arg(e.seq).arg(e.audio.samples.size());
            else if constexpr (std::is_same_v<E, FocusDrained>)
                return QStringLiteral("Drained %1").arg(e.audio.samples.size());
            else if constexpr (std::is_same_v<E, FocusBroke>)
                return u"Broke "_qs + e.reason;
            else
                return u"Closed"_qs;
        },
        event);
}

struct StageTest : ::testing::Test {
    std::shared_ptr<DenoiserRecord> record = std::make_shared<DenoiserRecord>();
    QStringList events;
    std::unique_ptr<IsolateStage> stage;
    const VoiceFocusSetup setup{u"/m/enroll.onnx"_qs, u"/m/chunk.onnx"_qs, u"/v/voice.wav"_qs, 1};

    void make(IsolateStageSettings settings)
    {
        stage = std::make_unique<IsolateStage>(
            setup, FocusStageHints{}, [this](FocusEvent event) { events << describeEvent(event); },
            std::move(settings));
    }
    void makeWithFake() { make({.builder = denoiserFocusWith(fakeFactory(record))}); }
    bool closedSeen() const { return events.contains(u"Closed"_qs); }
};

TEST_F(StageTest, MessagesSentBeforeTheStagesAddressArrivesKeepTheirOrder)
{
    makeWithFake();
    stage->start();
    // Nothing has run yet: the stage's address is still on its way.
    stage->post(1, FocusAudio{ramp(1600), 0});
    stage->post(2, FocusAudio{ramp(1600), 0});
    stage->post(3, FocusAudio{ramp(3200), 0});
    stage->drain();
    stage->close();
    ASSERT_TRUE(waitUntil([&] { return closedSeen(); }));
    EXPECT_EQ(events,
              (QStringList{u"Built -"_qs, u"Ran 1 0"_qs, u"Ran 2 3200"_qs, u"Ran 3 3200"_qs, u"Drained 3"_qs,
                           u"Closed"_qs}));
    EXPECT_NE(record->thread, QThread::currentThread()) << "the denoiser runs on the stage's thread";
    EXPECT_EQ(record->frees, 1);
    // After the stage is gone, sends are dropped.
    stage->post(4, FocusAudio{ramp(3200), 0});
    EXPECT_EQ(record->sizes().size(), 2u);
}

TEST_F(StageTest, AFailedBuildGivesBuiltWithTheErrorThenClosedAfterTheClose)
{
    // The real library: it has no speaker-locked model.
    make({.builder = denoiserFocus()});
    stage->start();
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    stage->close();
    ASSERT_TRUE(waitUntil([&] { return closedSeen(); }));
    EXPECT_EQ(events,
              (QStringList{u"Built Failed to create online speech denoiser. Please check your config"_qs,
                           u"Closed"_qs}));
}

TEST_F(StageTest, AThreadThatEndsWithoutAnsweringGivesBuiltWithTheExitReasonAndClosed)
{
    make({.builder = denoiserFocusWith(fakeFactory(record)),
          .entry = [](Inbox<FocusStageReport>, FocusDenoiserBuilder, VoiceFocusSetup, FocusStageHints) {
              WorkerThread::quitCurrent();
              return std::shared_ptr<void>();
          }});
    stage->start();
    ASSERT_TRUE(waitUntil([&] { return closedSeen(); }));
    EXPECT_EQ(events, (QStringList{u"Built "_qs + focusThreadExitReason(), u"Closed"_qs}));
}

TEST_F(StageTest, AnUncaughtErrorBeforeTheAnswerIsTheBuildError)
{
    make({.builder = denoiserFocusWith(fakeFactory(record)),
          .entry = [](Inbox<FocusStageReport>, FocusDenoiserBuilder, VoiceFocusSetup, FocusStageHints)
              -> std::shared_ptr<void> { throw std::runtime_error("no model here"); }});
    stage->start();
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events.first(), u"Built no model here"_qs);
    stage->close();
    stage.reset(); // ends the thread that is still waiting
}

TEST_F(StageTest, ACloseAcknowledgedByTheThreadsEndIsClosedWithoutBroke)
{
    makeWithFake();
    stage->start();
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    stage->close();
    ASSERT_TRUE(waitUntil([&] { return closedSeen(); }));
    EXPECT_EQ(events, (QStringList{u"Built -"_qs, u"Closed"_qs}));
}

TEST_F(StageTest, ADenoiserFailureBreaksTheStageOnce)
{
    record->failRunAt = 1;
    makeWithFake();
    stage->start();
    stage->post(1, FocusAudio{ramp(3200), 0});
    stage->post(2, FocusAudio{ramp(3200), 0});
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    stage->close();
    ASSERT_TRUE(waitUntil([&] { return closedSeen(); }));
    EXPECT_EQ(events, (QStringList{u"Built -"_qs, u"Broke denoise failed"_qs, u"Closed"_qs}));
    EXPECT_EQ(record->sizes().size(), 1u) << "chunks after the break are ignored";
    EXPECT_EQ(record->frees, 1);
}

TEST(StageInLoop, ABreakHandsBackTheChunksInFlightWhichAreThenHeardUnfocused)
{
    auto record = std::make_shared<DenoiserRecord>();
    record->failRunAt = 1;
    auto journal = std::make_shared<testing::Journal>();
    bool inboxClosed = false;
    ToneWorkerLoop loop(ToneWorkerLoopSettings{
        .link = [journal](ToneReply reply) { journal->lines << testing::describe(reply); },
        .stageFactory = IsolateStage::factory({.builder = denoiserFocusWith(fakeFactory(record))}),
        .closeInbox = [&inboxClosed] { inboxClosed = true; }});
    loop.setBackend(std::make_unique<testing::FakeWorkerBackend>(journal));
    const VoiceFocusSetup setup{u"/m/e"_qs, u"/m/c"_qs, u"/v/s"_qs, 1};
    loop.receive(ToneBegin{.session = 1, .focus = setup});
    ASSERT_TRUE(waitUntil([&] { return journal->lines.contains(u"Begun 1"_qs); }));
    EXPECT_TRUE(journal->lines.contains(u"Applied 0 running - 1"_qs));
    journal->take();
    for (qint64 seq = 1; seq <= 3; ++seq)
        loop.receive(ToneAudio(seq, 100'000, monotonicMicroseconds(), QByteArray(6400, '\0')));
    ASSERT_TRUE(waitUntil([&] { return journal->lines.contains(u"Consumed 3"_qs); }))
        << journal->lines.join(u", "_qs).toStdString();
    const QStringList replies = journal->take().filter(QRegularExpression(u"^(Consumed|Applied)"_qs));
    EXPECT_EQ(replies,
              (QStringList{u"Applied 0 off denoise failed 0"_qs, u"Consumed 1"_qs, u"Consumed 2"_qs,
                           u"Consumed 3"_qs}));
    // The stage goes; later audio is heard unfocused.
    loop.receive(ToneAudio(4, 100'000, monotonicMicroseconds(), QByteArray(3200, '\0')));
    ASSERT_TRUE(waitUntil([&] { return journal->lines.contains(u"Consumed 4"_qs); }));
    loop.receive(ToneQuit{});
    // The broken stage's thread ends on its own time; the loop lets go of
    // its worker only after that.
    ASSERT_TRUE(waitUntil([&] { return inboxClosed; }));
}

} // namespace
} // namespace kestrovale
