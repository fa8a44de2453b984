// The worker loop driven message by message on the test's thread, with a
// fake backend, fake focus stages and virtual time.

#include "worker_loop_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using testing::FakeStage;
using testing::FakeStageRecord;
using testing::FakeWorkerBackend;
using testing::Journal;
using testing::settleLoop;

QStringList lines(const std::vector<const char *> &texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

const VoiceFocusSetup kSetup{u"/m/enroll.onnx"_qs, u"/m/chunk.onnx"_qs, u"/v/voice.wav"_qs, 7};
const VoiceFocusSetup kOtherSetup{u"/m/enroll.onnx"_qs, u"/m/chunk.onnx"_qs, u"/v/voice.wav"_qs, 8};

struct LoopTest : ::testing::Test {
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>(10'000'000);
    std::vector<std::shared_ptr<FakeStageRecord>> stages;
    FakeWorkerBackend *backend = nullptr;
    bool inboxClosed = false;
    std::unique_ptr<ToneWorkerLoop> loop;

    void SetUp() override
    {
        loop = std::make_unique<ToneWorkerLoop>(ToneWorkerLoopSettings{
            .link = [this](ToneReply reply) { journal->lines << u"→ "_qs + testing::describe(reply); },
            .stageFactory =
                [this](const VoiceFocusSetup &setup, const FocusStageHints &hints, FocusEventSink sink) {
                    auto record = std::make_shared<FakeStageRecord>();
                    record->number = int(stages.size()) + 1;
                    record->setup = setup;
                    record->hints = hints;
                    record->sink = std::move(sink);
                    stages.push_back(record);
                    return std::make_unique<FakeStage>(record, journal);
                },
            .clock = clock,
            .closeInbox =
                [this] {
                    inboxClosed = true;
                    journal->lines << u"inbox closed"_qs;
                }});
        auto fake = std::make_unique<FakeWorkerBackend>(journal);
        backend = fake.get();
        loop->setBackend(std::move(fake));
    }
    void TearDown() override
    {
        loop.reset();
        settleLoop();
    }

    /// Hands the loop one message and runs what it schedules.
    void send(ToneCommand command)
    {
        loop->receive(std::move(command));
        settleLoop();
    }
    /// Hands the loop one message without running anything yet.
    void deliver(ToneCommand command) { loop->receive(std::move(command)); }
    /// Runs what the stage's event schedules.
    void settle() { settleLoop(); }

    ToneAudio audio(qint64 seq, qint64 durationUs = 100'000, qint64 ageUs = 0, int bytes = 3200)
    {
        return ToneAudio(seq, durationUs, clock->nowMicroseconds() - ageUs, QByteArray(bytes, '\0'));
    }
    static ToneBegin begin(qint64 session, std::optional<VoiceFocusSetup> focus = std::nullopt,
                           qint64 staleAfterUs = 0)
    {
        return ToneBegin{.session = session, .focus = focus, .staleAfterUs = staleAfterUs};
    }
    /// Loaded and in session 1 with a running stage of `kSetup`.
    void startFocusedSession()
    {
        send(ToneLoad{});
        send(begin(1, kSetup));
        stages.back()->built();
        settle();
        journal->take();
    }
};

// ---- Replies without a stage --------------------------------------------------

struct PairCase {
    const char *name;
    const char *failing; ///< the backend step that fails, "" for none
    std::vector<const char *> expected;
};

class LoopPairs : public LoopTest, public ::testing::WithParamInterface<PairCase>
{};

// clang-format off
const PairCase kPairCases[] = {
    {"allSucceed", "", {"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1", "input 48000/2",
                        "prepare 1", "hear 1", "→ Consumed 1", "flush -", "→ Flushed", "end", "→ Ended 1"}},
    {"loadFails", "load", {"load", "→ Error load failed", "begin 1", "→ Applied 0 off - 0", "→ Begun 1",
                           "input 48000/2", "prepare 1", "hear 1", "→ Consumed 1", "flush -", "→ Flushed",
                           "end", "→ Ended 1"}},
    {"beginFails", "begin", {"load", "→ Ready", "begin 1", "→ Error begin failed", "input 48000/2",
                             "prepare 1", "hear 1", "→ Consumed 1", "flush -", "→ Flushed", "end", "→ Ended 1"}},
    {"inputFails", "input", {"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1", "input 48000/2",
                             "→ Error input failed", "prepare 1", "hear 1", "→ Consumed 1", "flush -",
                             "→ Flushed", "end", "→ Ended 1"}},
    {"prepareFails", "prepare", {"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1",
                                 "input 48000/2", "prepare 1", "→ Error prepare failed", "→ Consumed 1 zero",
                                 "flush -", "→ Flushed", "end", "→ Ended 1"}},
    {"hearFails", "hear", {"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1", "input 48000/2",
                           "prepare 1", "hear 1", "→ Error hear failed", "→ Consumed 1", "flush -", "→ Flushed",
                           "end", "→ Ended 1"}},
    {"flushFails", "flush", {"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1", "input 48000/2",
                             "prepare 1", "hear 1", "→ Consumed 1", "flush -", "→ Error flush failed",
                             "→ Flushed", "end", "→ Ended 1"}},
    {"endFails", "end", {"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1", "input 48000/2",
                         "prepare 1", "hear 1", "→ Consumed 1", "flush -", "→ Flushed", "end",
                         "→ Error end failed", "→ Ended 1"}},
};
// clang-format on

TEST_P(LoopPairs, EveryCommandGetsItsRepliesInOrderAndAFailedStepIsAnError)
{
    if (*GetParam().failing)
        backend->failing.insert(QString::fromLatin1(GetParam().failing));
    // All at once: the loop runs them one at a time in arrival order.
    deliver(ToneLoad{});
    deliver(begin(1));
    deliver(ToneInput{48000, 2});
    deliver(audio(1));
    deliver(ToneFlush{});
    settle();
    // An end is served on arrival (it drops what is still queued), so it comes last.
    send(ToneEnd{1, false});
    EXPECT_EQ(journal->take(), lines(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Loop, LoopPairs, ::testing::ValuesIn(kPairCases),
                         [](const auto &row) { return std::string(row.param.name); });

// ---- Ordering with a stage running in parallel ---------------------------------

TEST_F(LoopTest, RepliesFollowCommandOrderWhileTheStageRunsInParallel)
{
    send(ToneLoad{});
    send(begin(1, kSetup));
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]->hints, (FocusStageHints{u"cpu:/p.cfg"_qs, 3200}));
    EXPECT_EQ(journal->take(), lines({"load", "→ Ready", "begin 1", "stage1 start"}));
    stages[0]->built();
    settle();
    EXPECT_EQ(journal->take(), lines({"focusBuilt", "→ Applied 0 running - 1", "→ Begun 1"}));

    // Fresh audio goes to the stage without waiting for earlier answers; the
    // reset behind it waits until all of them were heard.
    deliver(audio(1));
    deliver(audio(2));
    deliver(ToneReset{});
    deliver(audio(3));
    settle();
    EXPECT_EQ(journal->take(), lines({"prepare 1", "stage1 post 1 (1)", "prepare 2", "stage1 post 2 (2)"}));
    stages[0]->ran(1, 101);
    settle();
    EXPECT_EQ(journal->take(), lines({"hear 101", "→ Consumed 1 focused"}));
    stages[0]->ran(2, 102);
    settle();
    EXPECT_EQ(journal->take(),
              lines({"hear 102", "→ Consumed 2 focused", "reset", "stage1 reset", "prepare 3",
                     "stage1 post 3 (3)"}));
    // An answer for a chunk that is not the oldest posted one is ignored.
    stages[0]->ran(9, 109);
    settle();
    EXPECT_TRUE(journal->take().isEmpty());
}

TEST_F(LoopTest, FocusedConsumedCarriesTheStageTimeAndPrepareTime)
{
    std::vector<ToneConsumed> consumed;
    loop = std::make_unique<ToneWorkerLoop>(ToneWorkerLoopSettings{
        .link =
            [&](ToneReply reply) {
                if (auto *c = std::get_if<ToneConsumed>(&reply))
                    consumed.push_back(*c);
            },
        .stageFactory =
            [this](const VoiceFocusSetup &setup, const FocusStageHints &, FocusEventSink sink) {
                auto record = std::make_shared<FakeStageRecord>();
                record->setup = setup;
                record->sink = std::move(sink);
                stages.push_back(record);
                return std::make_unique<FakeStage>(record, journal);
            },
        .clock = clock});
    loop->setBackend(std::make_unique<FakeWorkerBackend>(journal));
    send(begin(1, kSetup));
    stages.back()->built();
    settle();
    send(audio(1, 20'000));
    stages.back()->ran(1);
    settle();
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0], (ToneConsumed{1, 0, 7, 20'000, true}));
}

// ---- Back-pressure -----------------------------------------------------------

struct BacklogCase {
    const char *name;
    std::vector<qint64> durationsUs;
    int postedBeforeAnswer;
};

class LoopBacklog : public LoopTest, public ::testing::WithParamInterface<BacklogCase>
{};

// clang-format off
const BacklogCase kBacklogCases[] = {
    {"threeHundredMs", {300'000, 300'000, 300'000, 300'000, 300'000}, 3},
    {"justBelowTheLimit", {799'999, 1, 300'000}, 2},
    {"zeroDurationChargesOneHundredMs", std::vector<qint64>(10, 0), 8},
    {"oneLongChunk", {2'000'000, 10'000}, 1},
};
// clang-format on

TEST_P(LoopBacklog, AudioIsNotTakenBeyondEightHundredMsAndIsTakenAgainWhenAChunkComesBack)
{
    startFocusedSession();
    const auto &durations = GetParam().durationsUs;
    for (size_t index = 0; index < durations.size(); ++index)
        deliver(audio(qint64(index) + 1, durations[index]));
    settle();
    const auto posts = [&] { return journal->take().filter(QStringLiteral("stage1 post")).size(); };
    EXPECT_EQ(posts(), GetParam().postedBeforeAnswer);
    stages[0]->ran(1);
    settle();
    EXPECT_EQ(posts(), 1) << "one answer frees room for the next chunk";
}

INSTANTIATE_TEST_SUITE_P(Loop, LoopBacklog, ::testing::ValuesIn(kBacklogCases),
                         [](const auto &row) { return std::string(row.param.name); });

// ---- Staleness ---------------------------------------------------------------

struct StaleCase {
    const char *name;
    std::optional<ToneInput> input;
    std::vector<qint64> agesUs;
    std::vector<const char *> expected;
};

class LoopStale : public LoopTest, public ::testing::WithParamInterface<StaleCase>
{};

// clang-format off
const StaleCase kStaleCases[] = {
    {"freshIsHeard", {}, {1'500'000}, {"prepare 1", "hear 1", "→ Consumed 1"}},
    {"oldIsSkippedUnprepared", {}, {1'600'000}, {"→ Consumed 1 zero"}},
    {"whileSkippingTheLimitIsAFifth", {}, {1'600'000, 400'000, 200'000, 400'000},
     {"→ Consumed 1 zero", "→ Consumed 2 zero", "reset", "→ Skipped 3200", "prepare 3", "hear 3",
      "→ Consumed 3", "prepare 4", "hear 4", "→ Consumed 4"}},
    {"skippedSamplesCountAt16kHz", ToneInput{48000, 2}, {2'000'000, 0},
     {"input 48000/2", "→ Consumed 1 zero", "reset", "→ Skipped 266", "prepare 2", "hear 2", "→ Consumed 2"}},
    {"anUnusableFormatKeepsThePreviousOne", ToneInput{0, 0}, {2'000'000, 0},
     {"→ Error the audio format cannot be set up: 0 Hz, 0 channels", "→ Consumed 1 zero", "reset",
      "→ Skipped 1600", "prepare 2", "hear 2", "→ Consumed 2"}},
};
// clang-format on

TEST_P(LoopStale, StaleAudioIsSkippedAndTheSkipEndsWithOneSkippedAndOneReset)
{
    send(ToneLoad{});
    send(begin(1, std::nullopt, kLiveStaleAfterUs));
    journal->take();
    if (GetParam().input)
        deliver(*GetParam().input);
    qint64 seq = 0;
    for (const qint64 age : GetParam().agesUs)
        deliver(audio(++seq, 100'000, age));
    settle();
    EXPECT_EQ(journal->take(), lines(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Loop, LoopStale, ::testing::ValuesIn(kStaleCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(LoopTest, WithoutAStaleLimitOldAudioIsHeard)
{
    send(begin(1, std::nullopt, 0));
    journal->take();
    send(audio(1, 100'000, 60'000'000));
    EXPECT_EQ(journal->take(), lines({"prepare 1", "hear 1", "→ Consumed 1"}));
}

TEST_F(LoopTest, StaleAudioIsSkippedBeforeItReachesTheStage)
{
    send(ToneLoad{});
    send(begin(1, kSetup, kLiveStaleAfterUs));
    stages[0]->built();
    settle();
    journal->take();
    deliver(audio(1, 100'000, 1'600'000));
    deliver(audio(2, 100'000, 100'000));
    settle();
    EXPECT_EQ(journal->take(),
              lines({"→ Consumed 1 zero", "reset", "stage1 reset", "→ Skipped 1600", "prepare 2",
                     "stage1 post 1 (2)"}));
}

// ---- Epochs --------------------------------------------------------------------

TEST_F(LoopTest, AnEndWhileTheBeginsStageIsBuildingDropsTheBeginsAnswers)
{
    send(ToneLoad{});
    send(begin(1, kSetup));
    journal->take();
    send(ToneEnd{1, false});
    EXPECT_EQ(journal->take(), lines({"end", "stage1 close", "→ Ended 1"}));
    // The stage answers late, then goes.
    stages[0]->built();
    stages[0]->closed();
    settle();
    EXPECT_TRUE(journal->take().isEmpty()) << "no Applied 0 and no Begun for the ended session";

    // The next session is served as usual.
    send(begin(2));
    EXPECT_EQ(journal->take(), lines({"begin 2", "→ Applied 0 off - 0", "→ Begun 2"}));
}

TEST_F(LoopTest, AnEndDropsQueuedWorkAndLateStageAnswersOfTheEndedSession)
{
    startFocusedSession();
    deliver(audio(1));
    deliver(audio(2));
    deliver(ToneFlush{});
    settle();
    journal->take();
    send(ToneEnd{1, false});
    EXPECT_EQ(journal->take(), lines({"end", "stage1 close", "→ Ended 1"}));
    stages[0]->ran(1);
    stages[0]->ran(2);
    stages[0]->closed();
    settle();
    EXPECT_TRUE(journal->take().isEmpty());

    // Post ids keep growing across sessions, so an answer for the old first
    // chunk can never pass as one of the new session's.
    send(begin(2, kSetup));
    stages[1]->built();
    settle();
    journal->take();
    send(audio(1));
    EXPECT_EQ(journal->take(), lines({"prepare 1", "stage2 post 3 (1)"}));
    stages[1]->ran(1);
    settle();
    EXPECT_TRUE(journal->take().isEmpty());
    stages[1]->ran(3);
    settle();
    EXPECT_EQ(journal->take(), lines({"hear 100", "→ Consumed 1 focused"}));
}

TEST_F(LoopTest, AnEndThatKeepsFocusResetsTheRunningStageAndTheNextBeginReusesIt)
{
    startFocusedSession();
    send(ToneEnd{1, true});
    EXPECT_EQ(journal->take(), lines({"end", "stage1 reset", "→ Ended 1 kept"}));
    send(begin(2, kSetup));
    EXPECT_EQ(journal->take(), lines({"begin 2", "stage1 reset", "→ Applied 0 running - 1", "→ Begun 2"}));
    EXPECT_EQ(stages.size(), 1u);
}

// ---- Focus changes --------------------------------------------------------------

TEST_F(LoopTest, FocusOffJumpsQueuedAudio)
{
    send(begin(1));
    journal->take();
    deliver(audio(1));
    deliver(audio(2));
    deliver(ToneSetFocus{1, std::nullopt});
    settle();
    EXPECT_EQ(journal->take(),
              lines({"→ Applied 1 off - 0", "prepare 1", "hear 1", "→ Consumed 1", "prepare 2", "hear 2",
                     "→ Consumed 2"}));
}

TEST_F(LoopTest, FocusOffWaitsBehindAQueuedBegin)
{
    deliver(ToneLoad{});
    deliver(begin(1));
    deliver(ToneSetFocus{1, std::nullopt});
    settle();
    EXPECT_EQ(journal->take(),
              lines({"load", "→ Ready", "begin 1", "→ Applied 0 off - 0", "→ Begun 1",
                     "→ Applied 1 off - 0"}));
}

TEST_F(LoopTest, FocusOffWaitsForTheChunksInTheStageAndThenDrainsIt)
{
    startFocusedSession();
    deliver(audio(1));
    deliver(audio(2));
    settle();
    deliver(ToneSetFocus{1, std::nullopt});
    settle();
    EXPECT_EQ(journal->take(), lines({"prepare 1", "stage1 post 1 (1)", "prepare 2", "stage1 post 2 (2)"}));
    stages[0]->ran(1, 101);
    stages[0]->ran(2, 102);
    settle();
    EXPECT_EQ(journal->take(),
              lines({"hear 101", "→ Consumed 1 focused", "hear 102", "→ Consumed 2 focused",
                     "stage1 drain"}));
    stages[0]->drained(55);
    settle();
    EXPECT_EQ(journal->take(), lines({"absorb 55", "stage1 close"}));
    stages[0]->closed();
    settle();
    EXPECT_EQ(journal->take(), lines({"→ Applied 1 off - 0"}));
}

TEST_F(LoopTest, ADifferentSetupReplacesTheStageAndABuildErrorIsTheReason)
{
    startFocusedSession();
    send(ToneSetFocus{1, kOtherSetup});
    EXPECT_EQ(journal->take(), lines({"stage1 drain"}));
    stages[0]->drained(55);
    settle();
    stages[0]->closed();
    settle();
    EXPECT_EQ(journal->take(), lines({"absorb 55", "stage1 close", "stage2 start"}));
    EXPECT_EQ(stages[1]->setup, kOtherSetup);
    stages[1]->built(u"Failed to create online speech denoiser. Please check your config"_qs);
    settle();
    EXPECT_EQ(journal->take(), lines({"stage2 close"}));
    stages[1]->closed();
    settle();
    EXPECT_EQ(journal->take(),
              lines({"→ Applied 1 off Failed to create online speech denoiser. Please check your config 0"}));
    // Audio goes on unfocused.
    send(audio(1));
    EXPECT_EQ(journal->take(), lines({"prepare 1", "hear 1", "→ Consumed 1"}));
}

TEST_F(LoopTest, DropFocusJumpsTheQueueAndClosesAKeptStage)
{
    startFocusedSession();
    send(ToneEnd{1, true});
    journal->take();
    deliver(ToneInput{16000, 1});
    deliver(ToneDropFocus{});
    settle();
    EXPECT_EQ(journal->take(), lines({"stage1 drain"}));
    stages[0]->drained(55);
    settle();
    stages[0]->closed();
    settle();
    EXPECT_EQ(journal->take(), lines({"absorb 55", "stage1 close", "input 16000/1"}));
}

TEST_F(LoopTest, ABrokenStageHandsBackItsChunksToBeHeardUnfocused)
{
    startFocusedSession();
    deliver(audio(1));
    deliver(audio(2));
    deliver(audio(3));
    settle();
    stages[0]->ran(1, 101);
    settle();
    journal->take();
    stages[0]->broke(u"denoiser failed"_qs);
    settle();
    EXPECT_EQ(journal->take(),
              lines({"stage1 close", "→ Applied 0 off denoiser failed 0", "hear 2", "→ Consumed 2", "hear 3",
                     "→ Consumed 3"}));
    stages[0]->closed();
    settle();
    send(audio(4));
    EXPECT_EQ(journal->take(), lines({"prepare 4", "hear 4", "→ Consumed 4"}));
}

// ---- Flush -----------------------------------------------------------------------

TEST_F(LoopTest, AFlushDrainsTheStageFirstAndFeedsWhatItHeldToTheFinalDecode)
{
    startFocusedSession();
    deliver(audio(1));
    deliver(ToneFlush{});
    settle();
    EXPECT_EQ(journal->take(), lines({"prepare 1", "stage1 post 1 (1)"}));
    stages[0]->ran(1, 101);
    settle();
    EXPECT_EQ(journal->take(), lines({"hear 101", "→ Consumed 1 focused", "stage1 drain"}));
    stages[0]->drained(77);
    settle();
    EXPECT_EQ(journal->take(), lines({"flush 77", "→ Flushed"}));
}

TEST_F(LoopTest, AFlushWhoseSessionEndsDuringTheDrainIsNotAnswered)
{
    startFocusedSession();
    send(ToneFlush{});
    EXPECT_EQ(journal->take(), lines({"stage1 drain"}));
    send(ToneEnd{1, true});
    stages[0]->drained(77);
    settle();
    EXPECT_EQ(journal->take(), lines({"end", "stage1 reset", "→ Ended 1 kept"}));
}

// ---- Quit ------------------------------------------------------------------------

TEST_F(LoopTest, QuitFreesEveryNativeResourceInOrderIgnoringFailures)
{
    backend->throwingFree = true;
    send(ToneLoad{});
    journal->take();
    send(ToneQuit{});
    EXPECT_EQ(journal->take(),
              lines({"free stream", "free streaming", "free windowed", "free presence", "inbox closed"}));
    send(ToneLoad{});
    EXPECT_TRUE(journal->take().isEmpty()) << "a closed worker ignores what still arrives";
}

TEST_F(LoopTest, QuitWithARunningStageReleasesOnlyAfterTheStageClosed)
{
    startFocusedSession();
    deliver(audio(1));
    settle();
    journal->take();
    send(ToneQuit{});
    EXPECT_EQ(journal->take(), lines({"stage1 close"}));
    EXPECT_FALSE(inboxClosed);
    stages[0]->ran(1);
    settle();
    EXPECT_TRUE(journal->take().isEmpty()) << "a chunk inside the stage at quit gets no answer";
    stages[0]->closed();
    settle();
    EXPECT_EQ(journal->take(),
              lines({"free stream", "free streaming", "free windowed", "free presence", "inbox closed"}));
}

} // namespace
} // namespace kestrovale
