/*
 * Drives a PrompterFollowController through ordinary reads, led by a voice engine or by a timed
 * cadence, and checks the moves, phases and start reports that come back. Each test sets fixture
 * fields such as script, mode or speed before make(), then plays. In a voice read pump() lets the
 * queued work run, an engine appears in engines, and say() or send() feeds it events. In
 * auto-scroll no engine is made, and clock->advance() alone produces the moves. Table rows run one
 * test body over several cases.
 */
#include "kestrovale/desktop/testing/follow_controller_fixture.h"

#include "kestrovale/core/testing/row_name.h"

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

TEST_F(FollowControllerTest, TheFixtureScriptIsWhatTheTestsSay)
{
    // The other tests count on these numbers: word indexes run from 0 to 119, and the two
    // paragraphs give a break for recognised words to cross.
    ASSERT_EQ(vocabulary().size(), 120);
    EXPECT_EQ(script.totalWords(), 120);
    EXPECT_EQ(script.words().size(), 2);
}

// ---- a voice read ------------------------------------------------------

TEST_F(FollowControllerTest, AVoiceReadFollowsTheWordsThroughTheFollower)
{
    make();
    controller->play();
    // The phase changes inside play() itself, while the engine is made later, once pump() has run
    // the preparation.
    EXPECT_EQ(controller->phase(), FollowPhase::preparingModel);
    pump();
    ASSERT_EQ(engines.size(), 1);
    EXPECT_EQ(engine().language, u"de"_s);
    EXPECT_EQ(engine().starts, 1);

    listening();
    EXPECT_EQ(controller->phase(), FollowPhase::listening);
    EXPECT_EQ(starts, QList<VoiceStartOutcome>{VoiceStartOutcome::listening});
    ASSERT_EQ(listenedWith.size(), 1);
    EXPECT_EQ(listenedWith.first(), std::nullopt); // not an engine that captures here

    say(words(0, 1));
    say(words(0, 3));
    say(words(0, 4), true);
    // Each move is the index of the last word said, since words(a, b) includes both ends: words(0,
    // 3) ends on word 3. Partial and final results move the reader alike.
    EXPECT_EQ(moves, (QList<int>{1, 3, 4}));
    EXPECT_EQ(controller->followerStatus(), FollowerStatus::tracking);

    // Words across the paragraph break map to the second paragraph's words.
    say(words(5, 9));
    EXPECT_EQ(moves.last(), 9);
    EXPECT_EQ(starts.size(), 1); // a start reports once
}

TEST_F(FollowControllerTest, ALocalEngineTellsItsCaptureOnceItAnswers)
{
    localEngines = true;
    make();
    playListening();
    say(words(0, 1));
    ASSERT_EQ(listenedWith.size(), 1);
    ASSERT_TRUE(listenedWith.first());
    EXPECT_EQ(listenedWith.first()->device, u"USB Mic"_s);
}

// A pause gives up the engine for good: it is stopped and cancelled once each, and the next play()
// makes a second one instead of waking the first.
TEST_F(FollowControllerTest, PausingStopsTheEngineAndPlayingOpensANewOne)
{
    make();
    playListening();
    controller->pause();
    pump();
    EXPECT_FALSE(controller->playing());
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
    EXPECT_EQ(engine().stops, 1);
    EXPECT_EQ(engine().cancels, 1);
    EXPECT_FALSE(engineOpen());

    controller->play();
    pump();
    EXPECT_EQ(engines.size(), 2);
}

TEST_F(FollowControllerTest, PunctuationAloneMapsToTheNextTokenAndTokensPastTheEndToTheLastWord)
{
    // Display words and spoken tokens are numbered apart here. The dash takes display index 1 but
    // is never spoken, so each token after "morning" sits one display index higher.
    script = PrompterScript(QStringList{u"morning — "_s + words(1, 30)});
    make();
    playListening();
    say(words(0, 3));
    // The dash is display word 1 and no token: "garden", token 3, is word 4.
    EXPECT_EQ(moves, QList<int>{4});
    // Placed on the dash, the follower stands before "river".
    controller->seekToWord(1);
    say(words(1, 2), true);
    EXPECT_EQ(moves, (QList<int>{4, 3}));
    // A reader who reads on past the end stays on the last word.
    say(words(3, 30), true);
    // The script holds "morning", the dash and 30 more words, 32 in all, so the last display index
    // is 31.
    EXPECT_EQ(moves.last(), 31);
}

TEST_F(FollowControllerTest, AModelDownloadShowsAsPreparingUntilTheEngineListens)
{
    make();
    controller->play();
    pump();
    send(RecognitionModelDownloading{0});
    EXPECT_EQ(controller->phase(), FollowPhase::preparingModel);
    listening();
    EXPECT_EQ(controller->phase(), FollowPhase::listening);
    send(RecognitionModeResolved{RecognitionMode::onDevice});
    EXPECT_EQ(controller->recognitionMode(), RecognitionMode::onDevice);
}

struct ReselectRow {
    const char *name;
    // Passed as the first argument of reselectEngine(), for a change the user did not ask for
    // directly.
    bool automatic;
    bool microphone;
    // Whether a deaf cause, and the suspicion with it, survives into the new engine.
    bool keepsCause;
    // Whether the new engine's first answer is reported as a start.
    bool measured;
};

class FollowReselectTest : public FollowControllerTest, public ::testing::WithParamInterface<ReselectRow>
{};

// clang-format off
const ReselectRow reselectRows[] = {
    {"byTheUser",          false, false, false, true},
    {"aLanguageChange",    true,  false, true,  false},
    {"aMicrophoneChange",  false, true,  true,  false},
};
// clang-format on

TEST_P(FollowReselectTest, ListensAgainForTheSameRead)
{
    make();
    playListening();
    // Deaf with the budget spent keeps a cause on the open engine.
    for (int lost = 0; lost < 2; ++lost) {
        engine().stream->addError(RecognitionFailure(u"error_audio_error"_s, true));
        pump();
        listening();
    }
    // Both repairs are used up by now, so deafness opens no further engine and leaves its cause
    // standing. That makes three engines, and the reselection below adds the fourth.
    loudWithoutWords();
    ASSERT_EQ(controller->cause(), VoiceCause::deaf);
    // Drops the report of the first start, so that what is counted at the end can come from the
    // reselection alone.
    starts.clear();

    controller->reselectEngine(GetParam().automatic, u"fr"_s, GetParam().microphone);
    pump();
    EXPECT_EQ(controller->language(), u"fr"_s);
    ASSERT_EQ(engines.size(), 4);
    EXPECT_EQ(engine().language, u"fr"_s);
    EXPECT_EQ(controller->cause(), GetParam().keepsCause ? std::optional(VoiceCause::deaf) : std::nullopt);
    EXPECT_EQ(controller->deafSuspected(), GetParam().keepsCause);
    listening();
    EXPECT_EQ(starts.size(), GetParam().measured ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Reselections, FollowReselectTest, ::testing::ValuesIn(reselectRows), RowName());

TEST_F(FollowControllerTest, ReselectingWhilePausedOnlyGoesIdle)
{
    make();
    // The language is taken over at once even though nothing plays, ready for the next play().
    controller->reselectEngine(false, u"fr"_s);
    EXPECT_EQ(controller->language(), u"fr"_s);
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
    pump();
    EXPECT_TRUE(engines.isEmpty());
}

// ---- auto-scroll -------------------------------------------------------

struct CadenceRow {
    const char *name;
    double speed;
    // 340 ms divided by the speed, rounded to whole milliseconds and never below 1 ms: 340 / 1.5 =
    // 226.67 gives 227, and 340 / 5000 = 0.068 gives 1.
    std::chrono::microseconds interval;
};

class FollowCadenceTest : public FollowControllerTest, public ::testing::WithParamInterface<CadenceRow>
{};

// clang-format off
const CadenceRow cadenceRows[] = {
    {"speedOne",      1.0,    340ms},
    {"speedTwo",      2.0,    170ms},
    {"speedOneAndAHalf", 1.5, 227ms},
    {"veryHigh",      5000.0, 1ms},
};
// clang-format on

TEST_P(FollowCadenceTest, MovesOneWordPerInterval)
{
    mode = FollowMode::autoScroll;
    speed = GetParam().speed;
    make();
    controller->play();
    EXPECT_TRUE(clock->hasPendingTimerOf(GetParam().interval));
    // One microsecond short of the interval must not move yet, which pins the interval from below
    // as well as from above.
    clock->advance(GetParam().interval - 1us);
    EXPECT_TRUE(moves.isEmpty());
    clock->advance(1us);
    EXPECT_EQ(moves, QList<int>{1});
    clock->advance(GetParam().interval * 2);
    EXPECT_EQ(moves, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(engines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, FollowCadenceTest, ::testing::ValuesIn(cadenceRows), RowName());

TEST_F(FollowControllerTest, TheSameSpeedDoesNotRestartTheCadenceAndANewOneDoes)
{
    mode = FollowMode::autoScroll;
    make();
    controller->play();
    clock->advance(200ms);
    // 200 ms have passed and 140 ms follow, 340 ms together. Had the same speed restarted the
    // timer, the first move would come only at 540 ms.
    controller->setSpeed(1.0);
    clock->advance(140ms);
    EXPECT_EQ(moves, QList<int>{1});

    // A new speed counts its 170 ms from this call, so nothing moves at 169 ms.
    controller->setSpeed(2.0);
    clock->advance(169ms);
    EXPECT_EQ(moves, QList<int>{1});
    clock->advance(1ms);
    EXPECT_EQ(moves, (QList<int>{1, 2}));
}

TEST_F(FollowControllerTest, ASpeedThatIsNoPositiveNumberMovesNothing)
{
    mode = FollowMode::autoScroll;
    make();
    controller->play();
    // Zero would mean an endless interval, a negative speed a negative one, and NaN compares false
    // with everything, so each needs turning away. The read stays on: a good speed afterwards
    // starts the cadence without another play().
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        controller->setSpeed(bad);
        clock->advance(10s);
    }
    EXPECT_TRUE(moves.isEmpty());
    controller->setSpeed(1.0);
    clock->advance(340ms);
    EXPECT_EQ(moves, QList<int>{1});
}

TEST_F(FollowControllerTest, TheCadenceStopsOnTheLastWord)
{
    mode = FollowMode::autoScroll;
    script = PrompterScript(QStringList{u"one two three"_s});
    make();
    controller->play();
    // The read starts on word 0, so two ticks reach index 2, the last word. The end is reported by
    // the third tick, which leaves the last word its full interval on screen.
    clock->advance(340ms * 2);
    EXPECT_EQ(moves, (QList<int>{1, 2}));
    EXPECT_EQ(reachedEnd, 0);
    clock->advance(340ms);
    EXPECT_EQ(reachedEnd, 1);
    EXPECT_FALSE(controller->playing());
    clock->advance(10s);
    EXPECT_EQ(moves, (QList<int>{1, 2}));
    EXPECT_EQ(reachedEnd, 1);
}

TEST_F(FollowControllerTest, AnEmptyScriptEndsAtTheFirstTick)
{
    mode = FollowMode::autoScroll;
    script = PrompterScript();
    make();
    controller->play();
    clock->advance(340ms);
    EXPECT_EQ(reachedEnd, 1);
    // With no word to stand on, the end is reported without any move.
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_FALSE(controller->playing());
}

TEST_F(FollowControllerTest, SwitchingModesWhilePlayingSwapsCadenceAndEngine)
{
    mode = FollowMode::autoScroll;
    make();
    controller->play();
    controller->setMode(FollowMode::rirurOzari);
    pump();
    EXPECT_EQ(engines.size(), 1);
    clock->advance(1s);
    EXPECT_TRUE(moves.isEmpty()); // no cadence while the voice leads

    // The engine has to be let go as the cadence takes over, or two sources would move the same
    // reader.
    controller->setMode(FollowMode::autoScroll);
    pump();
    EXPECT_FALSE(engineOpen());
    clock->advance(340ms);
    EXPECT_EQ(moves, QList<int>{1});
}

TEST_F(FollowControllerTest, SettingTheModeWhilePausedOnlyGoesIdle)
{
    make();
    controller->setMode(FollowMode::autoScroll);
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    clock->advance(2s);
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_TRUE(engines.isEmpty());
}

} // namespace
} // namespace kestrovale::testing
