/*
 * Puts a PrompterFollowController through refusals, lost microphones and networks, deaf or silent
 * engines and answers that come too late, and checks whether it repairs, waits or carries on in
 * auto-scroll. Faults enter through the engine's stream, by fail(), level() and
 * loudWithoutWords(), or through fixture fields set before the step that reads them. The outcome
 * is read from the controller's cause, phase and mode, from the number of engines made, and from
 * filed and logLines. Repairs share one budget of two per run of trouble, so several tests spend
 * it first to reach what happens afterwards.
 */
#include "kestrovale/desktop/testing/follow_controller_fixture.h"

#include "kestrovale/core/testing/row_name.h"

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

// inputEnded marks a failure in which the microphone itself went away. An engine that had already
// answered is then reopened within the budget, where the same failure without the flag would fall
// back.
RecognitionFailure failure(const char *code, bool inputEnded = false)
{
    return RecognitionFailure(QString::fromLatin1(code), inputEnded);
}

// ---- results held back -------------------------------------------------

struct HoldRow {
    const char *name;
    // Called on a controller that is already listening, to begin the hold.
    std::function<void(PrompterFollowController &)> hold;
    bool endsAfterTheHold; ///< 600 ms later results are followed again
};

class FollowHoldTest : public FollowControllerTest, public ::testing::WithParamInterface<HoldRow>
{};

// Scrubbing has no time limit and lasts until a seek ends it. A flushing seek and a restart hold
// results for 600 ms, the time in which words from the old place may still arrive.
const HoldRow holdRows[] = {
    {"scrubbing", [](PrompterFollowController &c) { c.beginScrub(); }, false},
    {"aFlushingSeek", [](PrompterFollowController &c) { c.seekToWord(0, true); }, true},
    {"aRestart", [](PrompterFollowController &c) { c.restart(); }, true},
};

TEST_P(FollowHoldTest, ResultsAreNotFollowed)
{
    make();
    playListening();
    GetParam().hold(*controller);
    say(words(0, 3));
    // The second result comes at 599 ms, still inside the hold, and the third at exactly 600 ms,
    // where the hold is over.
    advance(599ms);
    say(words(0, 4));
    EXPECT_TRUE(moves.isEmpty());
    advance(1ms);
    say(words(0, 5));
    if (GetParam().endsAfterTheHold)
        EXPECT_EQ(moves, QList<int>{5});
    else
        EXPECT_TRUE(moves.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Holds, FollowHoldTest, ::testing::ValuesIn(holdRows), RowName());

TEST_F(FollowControllerTest, ASeekEndsScrubbing)
{
    make();
    playListening();
    controller->beginScrub();
    say(words(0, 2));
    // A seek without the flush argument starts no hold of its own, so the very next result is
    // followed.
    controller->seekToWord(20);
    say(words(20, 23));
    EXPECT_EQ(moves, QList<int>{23});
}

TEST_F(FollowControllerTest, ResultsHeldWhileScrubbingStillTellTheWatchdogTheEngineHears)
{
    make();
    playListening();
    controller->beginScrub();
    loudWithoutWords(4s);
    // The words move nobody while scrubbing, but they still start the count of loud time afresh.
    // The 4 s after them are too few for a suspicion, and the 8 s reached further down are enough.
    say(words(0, 3));
    loudWithoutWords(4s);
    // 8 s of loud voice, but with new words in the middle: not deaf.
    EXPECT_FALSE(controller->deafSuspected());
    EXPECT_EQ(engines.size(), 1);
    loudWithoutWords(4s);
    EXPECT_TRUE(controller->deafSuspected());
}

TEST_F(FollowControllerTest, TwoQuickFlushingSeeksResetTheEngineOnceAndHoldFromTheSecond)
{
    make();
    playListening();
    controller->seekToWord(10, true);
    advance(300ms);
    // This seek falls inside the first one's hold, so the engine is not reset again, but the 600
    // ms are counted anew. The hold therefore ends 900 ms after the first seek, not at 600 ms.
    controller->seekToWord(20, true);
    pump();
    EXPECT_EQ(engine().resets, 1);
    advance(599ms);
    say(words(20, 22));
    EXPECT_TRUE(moves.isEmpty());
    advance(1ms);
    say(words(20, 23));
    EXPECT_EQ(moves, QList<int>{23});

    // A seek once the hold is over resets again.
    controller->seekToWord(40, true);
    pump();
    EXPECT_EQ(engine().resets, 2);
}

TEST_F(FollowControllerTest, ResultsWithoutNewTextAreHeldWhileDeafnessIsSuspected)
{
    make();
    playListening();
    // Spend the repair budget on two lost microphones, so that deafness
    // finds nothing left to repair and the engine stays.
    for (int lost = 0; lost < 2; ++lost) {
        fail(failure("error_audio_error", true));
        listening();
    }
    // The first engine and its two replacements.
    ASSERT_EQ(engines.size(), 3);
    say(words(0, 3));
    ASSERT_EQ(moves, QList<int>{3});

    loudWithoutWords();
    ASSERT_TRUE(controller->deafSuspected());
    EXPECT_EQ(controller->cause(), VoiceCause::deaf);
    // A suspicion sets the status to lost whatever the follower last said, because its position
    // can no longer be relied on.
    EXPECT_EQ(controller->followerStatus(), FollowerStatus::lost);
    EXPECT_EQ(engines.size(), 3);

    // Seen already in this run, so not new: the follower, which would
    // answer `tracking`, is not asked.
    say(words(0, 3));
    EXPECT_EQ(controller->followerStatus(), FollowerStatus::lost);
    EXPECT_TRUE(controller->deafSuspected());

    say(words(0, 5)); // new words: the engine hears
    EXPECT_FALSE(controller->deafSuspected());
    EXPECT_EQ(controller->cause(), std::nullopt);
    EXPECT_EQ(moves, (QList<int>{3, 5}));
}

// ---- the pack ----------------------------------------------------------

TEST_F(FollowControllerTest, ADeclinedPackStopsTheReadWithPackNeeded)
{
    // A declined pack is the user's own choice, so the read stops instead of carrying on in
    // auto-scroll, and it is neither filed as a fault nor counted as a failed start.
    readiness = ModelReadiness::declined;
    make();
    controller->play();
    pump();
    EXPECT_EQ(controller->phase(), FollowPhase::packNeeded);
    EXPECT_FALSE(controller->playing());
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(engines.isEmpty());
    EXPECT_TRUE(starts.isEmpty()); // the start is not measured
    EXPECT_TRUE(filed.isEmpty());

    // Pausing must not wipe the notice. It stays until it is dismissed.
    controller->pause();
    EXPECT_EQ(controller->phase(), FollowPhase::packNeeded);
    controller->dismissVoiceNotice();
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
}

struct UnavailableRow {
    const char *name;
    // The error that the preparation kept, if any. It decides the failure kind and the text in the
    // log.
    std::optional<PreparationFailure> kept;
    std::optional<ModelFailureKind> kind;
    // The part of the log line after the fixed opening words.
    const char *logged;
};

class FollowUnavailableTest : public FollowControllerTest,
                              public ::testing::WithParamInterface<UnavailableRow>
{};

// clang-format off
const UnavailableRow unavailableRows[] = {
    {"aFailedPack",   SpeechPackFailure{ModelFailureKind::connection}, ModelFailureKind::connection,
     "SpeechPackFailure(connection)"},
    {"aStateError",   PreparationStateError{u"nothing here covers \"xx\""_s}, std::nullopt,
     "nothing here covers \"xx\""},
    {"nothingKept",   std::nullopt, std::nullopt, "The speech model could not be prepared"},
};
// clang-format on

TEST_P(FollowUnavailableTest, CarriesTheReadOnInAutoScroll)
{
    readiness = ModelReadiness::unavailable;
    preparationFailure = GetParam().kept;
    // Set before make(), so the read begins on word 7 and the first tick of the fallback cadence
    // goes to 8.
    word = 7;
    make();
    controller->play();
    pump();
    EXPECT_TRUE(engines.isEmpty());
    // Phase and mode say different things after a fallback: the phase keeps the error on show
    // while the read plays on in auto-scroll.
    EXPECT_EQ(controller->phase(), FollowPhase::error);
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    EXPECT_TRUE(controller->playing());
    EXPECT_EQ(controller->failureKind(), GetParam().kind);
    EXPECT_EQ(controller->cause(), VoiceCause::languageUnavailable);
    EXPECT_EQ(starts, QList<VoiceStartOutcome>{VoiceStartOutcome::failed});
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_EQ(logLines.first(),
              u"RirurOzari failed, carrying on in Auto: "_s + QString::fromUtf8(GetParam().logged));
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed.first().cause, u"language_unavailable"_s);
    EXPECT_EQ(filed.first().engine, u"t-one"_s);

    advance(340ms, 340ms);
    EXPECT_EQ(moves, QList<int>{8}); // on from the current word
}

INSTANTIATE_TEST_SUITE_P(Preparations, FollowUnavailableTest, ::testing::ValuesIn(unavailableRows),
                         RowName());

// ---- refusals and failures that fall back ------------------------------

struct RefusalRow {
    const char *name;
    const char *code;
    FollowPhase phase;
    VoiceCause cause;
    VoiceStartOutcome outcome;
    // Whether the failure is filed as a fault. What the user or the system settings have refused
    // is not a defect of the engine.
    bool filed;
    // Expected from microphoneAloneRefused(), which is true for either refused permission and
    // false for the other failures.
    bool microphoneAlone;
};

class FollowRefusalTest : public FollowControllerTest, public ::testing::WithParamInterface<RefusalRow>
{};

// clang-format off
const RefusalRow refusalRows[] = {
    {"microphoneRefused", "error_permission", FollowPhase::voiceBlocked, VoiceCause::permission,
     VoiceStartOutcome::refused, false, true},
    {"speechRefused", "error_speech_recognizer_request_not_authorized", FollowPhase::voiceBlocked,
     VoiceCause::speechPermission, VoiceStartOutcome::refused, false, true},
    {"dictationOff", "error_speech_recognizer_disabled", FollowPhase::dictationOff, VoiceCause::dictationOff,
     VoiceStartOutcome::failed, false, false},
    {"listenFailed", "error_listen_failed", FollowPhase::error, VoiceCause::microphoneBusy,
     VoiceStartOutcome::failed, true, false},
};
// clang-format on

TEST_P(FollowRefusalTest, FallsBackWithItsPhaseAndFilesOnlyDefects)
{
    make();
    controller->play();
    pump();
    // The engine has not answered yet, so each of these failures also settles the outcome of the
    // start, which is reported once.
    fail(failure(GetParam().code));
    EXPECT_EQ(controller->phase(), GetParam().phase);
    EXPECT_EQ(controller->cause(), GetParam().cause);
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    EXPECT_EQ(controller->failureCode(), QString::fromLatin1(GetParam().code));
    EXPECT_EQ(starts, QList<VoiceStartOutcome>{GetParam().outcome});
    EXPECT_EQ(filed.size(), GetParam().filed ? 1 : 0);
    EXPECT_EQ(controller->microphoneAloneRefused(), GetParam().microphoneAlone);
    EXPECT_FALSE(engineOpen());

    // The reason outlives a pause. Dismissing it clears the phase, the code and the refusal flag
    // together, so none of them can linger without the others.
    controller->pause();
    EXPECT_EQ(controller->phase(), GetParam().phase);
    controller->dismissVoiceNotice();
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
    EXPECT_EQ(controller->failureCode(), std::nullopt);
    EXPECT_FALSE(controller->microphoneAloneRefused());
}

INSTANTIATE_TEST_SUITE_P(Refusals, FollowRefusalTest, ::testing::ValuesIn(refusalRows), RowName());

TEST_F(FollowControllerTest, AFallBackCarriesOnFromTheCurrentWordAndTheVoiceCanComeBack)
{
    make();
    playListening();
    say(words(0, 3));
    fail(failure("error_listen_failed"));
    EXPECT_TRUE(controller->playing());
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    // The cadence picks up where the voice left off: word 3 was the last one followed, and one
    // interval later comes word 4.
    advance(340ms, 340ms);
    EXPECT_EQ(moves, (QList<int>{3, 4}));
    EXPECT_EQ(logLines,
              QStringList{
                  u"RirurOzari failed, carrying on in Auto: RecognitionFailure(error_listen_failed)"_s});

    // Choosing the voice again clears the old failure at once, before any engine has been made,
    // and the new engine is the second.
    controller->setMode(FollowMode::rirurOzari);
    EXPECT_EQ(controller->cause(), std::nullopt);
    EXPECT_EQ(controller->failureCode(), std::nullopt);
    pump();
    EXPECT_EQ(engines.size(), 2);
    listening();
    EXPECT_EQ(controller->phase(), FollowPhase::listening);
    advance(1s);
    EXPECT_EQ(moves, (QList<int>{3, 4})); // no cadence any more
}

struct OpenFailureRow {
    const char *name;
    // Returned instead of an engine, so no stream exists and the fallback comes from the opening
    // step itself.
    ListeningError error;
    VoiceCause cause;
    // The microphone's own message, kept for a microphone failure and left unset for the other two
    // rows.
    std::optional<QString> detail;
    std::optional<ModelFailureKind> kind;
};

class FollowOpenFailureTest : public FollowControllerTest,
                              public ::testing::WithParamInterface<OpenFailureRow>
{};

// clang-format off
const OpenFailureRow openFailureRows[] = {
    {"microphoneInUse", MicrophoneStartFailure{u"the device is busy"_s, MicrophoneFault::inUse},
     VoiceCause::microphoneBusy, u"the device is busy"_s, std::nullopt},
    {"modelWouldNotStart", SpeechModelStartFailure{u"broken"_s, true}, VoiceCause::languageUnavailable,
     std::nullopt, ModelFailureKind::load},
    {"noPackCovers", OtherListeningError{u"no pack covers \"xx\""_s}, VoiceCause::languageUnavailable,
     std::nullopt, std::nullopt},
};
// clang-format on

TEST_P(FollowOpenFailureTest, AnEngineThatCannotBeMadeFallsBack)
{
    creationFails = GetParam().error;
    make();
    controller->play();
    pump();
    EXPECT_EQ(controller->phase(), FollowPhase::error);
    EXPECT_EQ(controller->cause(), GetParam().cause);
    EXPECT_EQ(controller->failureDetail(), GetParam().detail);
    EXPECT_EQ(controller->failureKind(), GetParam().kind);
    EXPECT_EQ(filed.size(), 1);
    // A watch timer left over from the failed opening would make this two, and could later report
    // trouble for an engine that never existed.
    EXPECT_EQ(clock->pendingTimerCount(), 1); // the cadence only
}

INSTANTIATE_TEST_SUITE_P(Creations, FollowOpenFailureTest, ::testing::ValuesIn(openFailureRows), RowName());

TEST_F(FollowControllerTest, AStreamThatEndsFallsBackWithTheRecogniserStopped)
{
    make();
    playListening();
    // Closing the stream without an error counts as a failure too, since no more words can come
    // while the read is playing.
    engine().stream->close();
    pump();
    EXPECT_EQ(controller->phase(), FollowPhase::error);
    EXPECT_EQ(controller->cause(), VoiceCause::recogniserStopped);
    EXPECT_EQ(logLines, QStringList{u"RirurOzari failed, carrying on in Auto: the recogniser ended"_s});
}

TEST_F(FollowControllerTest, AStoppedEngineThatDoesNotLetGoFallsBackWithTheMicrophoneBusy)
{
    make();
    // Far longer than the 9 s waited below. The controller has to give up on the old engine by
    // itself, not because the stop came through.
    nextStopTakes = 30s;
    playListening();
    controller->reselectEngine();
    advance(9s, 500ms);
    EXPECT_EQ(engines.size(), 1); // no second engine while the first holds the device
    EXPECT_EQ(controller->phase(), FollowPhase::error);
    EXPECT_EQ(controller->cause(), VoiceCause::microphoneBusy);
    EXPECT_EQ(controller->failureDetail(), u"a recogniser has not let go of it"_s);
}

TEST_F(FollowControllerTest, AMicrophoneLostMidReadIsReopenedWithItsModelTwiceAtMost)
{
    make();
    playListening();
    fail(failure("error_audio_error", true));
    EXPECT_EQ(engines.size(), 2);
    // A lost microphone says nothing against the model, so the model is kept for the next engine.
    EXPECT_FALSE(engines.first()->modelDiscarded);
    // No new answer has come from the second engine, and the phase still stays at listening, so a
    // short repair does not flicker on screen.
    EXPECT_EQ(controller->phase(), FollowPhase::listening);
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed.first().cause, u"microphone_busy"_s);

    listening();
    fail(failure("error_audio_error", true));
    EXPECT_EQ(engines.size(), 3);
    listening();
    // The third loss finds both repairs spent: no fourth engine is made, and the read goes on in
    // auto-scroll.
    fail(failure("error_audio_error", true));
    EXPECT_EQ(engines.size(), 3);
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    EXPECT_EQ(controller->cause(), VoiceCause::microphoneBusy);
}

TEST_F(FollowControllerTest, ALostMicrophoneBeforeTheEngineAnsweredFallsBack)
{
    make();
    controller->play();
    pump();
    // The same failure that is repaired in the middle of a read falls back here, because the
    // engine had never begun to listen.
    fail(failure("error_audio_error", true));
    EXPECT_EQ(engines.size(), 1);
    EXPECT_EQ(controller->phase(), FollowPhase::error);
}

// ---- the network -------------------------------------------------------

TEST_F(FollowControllerTest, AConnectionLostMidReadWaitsOfflineAndReopensWhenTheNetworkReturns)
{
    make();
    playListening();
    say(words(0, 3));
    // Taken away before the failure, since the failure is what makes the controller ask for the
    // network.
    network->path = false;
    fail(failure("error_network"));
    EXPECT_EQ(controller->cause(), VoiceCause::noConnection);
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    EXPECT_EQ(controller->phase(), FollowPhase::listening);
    EXPECT_EQ(controller->followerStatus(), FollowerStatus::lost);
    EXPECT_FALSE(engineOpen());
    // Being offline is not the engine's fault, so nothing is filed.
    EXPECT_TRUE(filed.isEmpty());

    // While offline the read waits with no engine open. The wait keeps looking at the network, and
    // within a second of its return the second engine is made.
    advance(3s);
    EXPECT_EQ(engines.size(), 1);

    network->path = true;
    advance(1s);
    ASSERT_EQ(engines.size(), 2);
    EXPECT_TRUE(engineOpen());
    // The notice stays until words come again.
    listening();
    EXPECT_EQ(controller->cause(), VoiceCause::noConnection);
    say(words(4, 6));
    EXPECT_EQ(controller->cause(), std::nullopt);
    EXPECT_EQ(moves.last(), 6);

    // The next loss in this read is judged offline again, not a fall-back.
    network->path = false;
    fail(failure("error_network"));
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
}

TEST_F(FollowControllerTest, ANetworkCheckThatDoesNotAnswerWithinASecondCountsAsOffline)
{
    make();
    playListening();
    say(words(0, 3));
    // The question is put but gets no answer, which leaves the one-second limit to decide.
    network->hangs = true;
    fail(failure("error_network"));
    advance(999ms);
    // Until the limit is reached nothing is judged either way, neither a cause nor a fallback.
    EXPECT_EQ(controller->cause(), std::nullopt);
    advance(1ms);
    EXPECT_EQ(controller->cause(), VoiceCause::noConnection);
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
}

TEST_F(FollowControllerTest, AConnectionFailureWithThePathPresentFallsBackAndFilesThePreparedObservation)
{
    make();
    playListening();
    say(words(0, 3));
    // The network is there, so waiting for its return would never end. The failure is put down to
    // the service, filed, and followed by auto-scroll.
    fail(failure("error_network"));
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    EXPECT_EQ(controller->phase(), FollowPhase::error);
    EXPECT_EQ(controller->cause(), VoiceCause::noConnection);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed.first().cause, u"no_connection"_s);
    EXPECT_EQ(filed.first().code, u"error_network"_s);
    EXPECT_EQ(filed.first().heard, true);
}

// Offline waiting is meant for a connection that was there and went. The network was already
// missing when the engine was opened, so the failure is not followed by a second question or by a
// wait.
TEST_F(FollowControllerTest, AConnectionFailureWhenTheNetworkWasNeverThereFallsBackAtOnce)
{
    network->path = false;
    make();
    playListening();
    EXPECT_EQ(network->asked, 1); // asked at open
    fail(failure("error_network"));
    EXPECT_EQ(network->asked, 1);
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    EXPECT_EQ(controller->cause(), VoiceCause::noConnection);
}

struct OfflineEndRow {
    const char *name;
    std::function<void(PrompterFollowController &)> end;
};

class FollowOfflineEndTest : public FollowControllerTest, public ::testing::WithParamInterface<OfflineEndRow>
{};

const OfflineEndRow offlineEndRows[] = {
    {"pausing", [](PrompterFollowController &c) { c.pause(); }},
    {"autoScroll", [](PrompterFollowController &c) { c.setMode(FollowMode::autoScroll); }},
};

TEST_P(FollowOfflineEndTest, EndsTheWait)
{
    make();
    playListening();
    say(words(0, 3));
    network->path = false;
    fail(failure("error_network"));
    ASSERT_EQ(controller->cause(), VoiceCause::noConnection);
    GetParam().end(*controller);
    // Read after the wait was ended. The network then comes back, so a wait that was still alive
    // would open a second engine and show itself.
    const int asked = network->asked;
    network->path = true;
    advance(3s);
    EXPECT_EQ(engines.size(), 1);
    EXPECT_LE(network->asked, asked + 1); // at most the tick that found the wait over
}

INSTANTIATE_TEST_SUITE_P(Offline, FollowOfflineEndTest, ::testing::ValuesIn(offlineEndRows), RowName());

// ---- an engine that never answers, one that hears nothing -------------

TEST_F(FollowControllerTest, AnEngineThatNeverAnswersFailsAfterSixtyTicksWhileResumed)
{
    make();
    controller->play();
    pump();
    // The time limit counts ticks, and only those while the app is resumed. The 30 s here add
    // nothing, 59 more ticks are still within the limit, and the next one makes 60.
    resumed = false;
    advance(30s, 1s); // hidden: not counted
    resumed = true;
    advance(59s, 1s);
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    advance(1s, 1s);
    EXPECT_EQ(controller->mode(), FollowMode::autoScroll);
    EXPECT_EQ(controller->cause(), VoiceCause::recogniserStopped);
    EXPECT_EQ(logLines,
              QStringList{u"RirurOzari failed, carrying on in Auto: the recogniser never answered"_s});
}

TEST_F(FollowControllerTest, ALocalEngineHearingNothingShowsItsCaptureOnTheTenthQuietTick)
{
    localEngines = true;
    make();
    playListening();
    for (int tick = 1; tick <= 9; ++tick) {
        // Without this event ten silent seconds would count as a stall, and the engine would be
        // replaced before the notice could appear. A level of zero shows life but no sound.
        level(0); // a sign of life without sound
        advance(1s, 1s);
    }
    EXPECT_EQ(controller->hearsNothing(), std::nullopt);
    level(0);
    advance(1s, 1s);
    ASSERT_TRUE(controller->hearsNothing());
    // A local engine can say which device it captures from, so the notice names it.
    EXPECT_TRUE(controller->hearsNothing()->startsWith(u"USB Mic"_s));
    EXPECT_EQ(logLines.last(), u"RirurOzari hears nothing: "_s + *controller->hearsNothing());

    level(0.3); // sound: the notice goes
    EXPECT_EQ(controller->hearsNothing(), std::nullopt);
}

TEST_F(FollowControllerTest, OnceSoundWasHeardTheNoticeWaitsThirtyQuietTicks)
{
    localEngines = true;
    make();
    playListening();
    // One audible level is enough to raise the limit from 10 quiet ticks to 30, as a microphone
    // that has worked may simply be facing a reader who pauses.
    level(0.2);
    for (int tick = 1; tick <= 29; ++tick) {
        level(0);
        advance(1s, 1s);
    }
    EXPECT_EQ(controller->hearsNothing(), std::nullopt);
    level(0);
    advance(1s, 1s);
    EXPECT_TRUE(controller->hearsNothing());
}

TEST_F(FollowControllerTest, AnEngineThatIsNotLocalGetsTheNoticeOnlyWhenItSendsLevels)
{
    make();
    playListening();
    for (int tick = 1; tick <= 20; ++tick) {
        // Keeps the engine from counting as stalled without telling anything about sound. After 20
        // such ticks there is still no notice, because an engine that sends no levels cannot be
        // said to hear nothing.
        send(RecognitionModeResolved{RecognitionMode::onDevice});
        advance(1s, 1s);
    }
    EXPECT_EQ(controller->hearsNothing(), std::nullopt);
    level(0);
    advance(1s, 1s);
    EXPECT_EQ(controller->hearsNothing(), u""_s);
}

TEST_F(FollowControllerTest, ADismissedNoticeDoesNotComeBackInTheSameRun)
{
    localEngines = true;
    make();
    playListening();
    for (int tick = 1; tick <= 10; ++tick) {
        level(0);
        advance(1s, 1s);
    }
    ASSERT_TRUE(controller->hearsNothing());
    controller->dismissVoiceNotice();
    EXPECT_EQ(controller->hearsNothing(), std::nullopt);
    // 40 more ticks pass both limits, 10 and 30, so neither of them can bring the notice back.
    for (int tick = 1; tick <= 40; ++tick) {
        level(0);
        advance(1s, 1s);
    }
    EXPECT_EQ(controller->hearsNothing(), std::nullopt);
}

// ---- deafness and stalls -----------------------------------------------

TEST_F(FollowControllerTest, DeafReportsReopenWithTheModelThenWithoutThenSetTheCause)
{
    make();
    playListening();
    // Loud sound without words is answered in three steps: reopen with the model kept, reopen with
    // the model discarded, and then keep the engine and show the cause.
    loudWithoutWords();
    EXPECT_TRUE(controller->deafSuspected());
    EXPECT_EQ(controller->followerStatus(), FollowerStatus::lost);
    ASSERT_EQ(engines.size(), 2);
    EXPECT_FALSE(engines[0]->modelDiscarded);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::deaf);
    EXPECT_EQ(filed[0].cause, u"deaf"_s);
    // No cause is set while a repair is under way. The user is told only when the repairs have run
    // out.
    EXPECT_EQ(controller->cause(), std::nullopt);

    listening();
    loudWithoutWords();
    ASSERT_EQ(engines.size(), 3);
    EXPECT_TRUE(engines[1]->modelDiscarded);
    EXPECT_EQ(filed.size(), 2);
    // Counts the repairs made before this report, so the second one carries 1.
    EXPECT_EQ(filed[1].retries, 1);

    listening();
    loudWithoutWords();
    EXPECT_EQ(engines.size(), 3);
    EXPECT_EQ(controller->cause(), VoiceCause::deaf);
    // The last engine stays open, since it may yet begin to hear.
    EXPECT_TRUE(engineOpen());

    controller->dismissVoiceNotice();
    EXPECT_EQ(controller->cause(), std::nullopt);
}

TEST_F(FollowControllerTest, AnEngineThatProvesItHearsGetsItsRepairBudgetBack)
{
    make();
    playListening();
    loudWithoutWords();
    listening();
    // Three final results with new words count as proof and give the whole budget back. The
    // deafness after them is treated as the first again, which the kept model shows.
    for (int final = 0; final < 3; ++final)
        say(words(final * 2, final * 2 + 1), true);
    loudWithoutWords();
    ASSERT_EQ(engines.size(), 3);
    EXPECT_FALSE(engines[1]->modelDiscarded); // the first repair again
    listening();
    loudWithoutWords();
    // The fourth engine is possible only with the refilled budget. Otherwise the first engine and
    // two repairs would have ended at three.
    EXPECT_EQ(engines.size(), 4);
}

TEST_F(FollowControllerTest, AStallOnceTheBudgetIsSpentKeepsTheEngineWithTheRecogniserStopped)
{
    make();
    playListening();
    loudWithoutWords();
    listening();
    // One partial result is too little to win the budget back, so the next deafness takes the
    // second and last repair.
    say(words(0, 1));
    loudWithoutWords();
    listening();
    // New words lift the suspicion of deafness, so that the stall below is judged by itself.
    say(words(2, 3));
    ASSERT_EQ(engines.size(), 3);
    EXPECT_FALSE(controller->deafSuspected());

    // No event of any kind arrives for 11 s, more than the 10 s that count as a stall. With the
    // budget spent, the engine is kept and the cause set.
    advance(11s, 1s); // not a sign of life
    EXPECT_EQ(controller->cause(), VoiceCause::recogniserStopped);
    EXPECT_EQ(controller->followerStatus(), FollowerStatus::lost);
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    EXPECT_EQ(engines.size(), 3);
    EXPECT_TRUE(engineOpen());
    EXPECT_EQ(filed.last().kind, EngineFault::stalled);
    EXPECT_EQ(filed.last().cause, u"recogniser_stopped"_s);

    // Any event from the engine ends the stall. The status goes back to unset, not to tracking,
    // because no words have been matched yet.
    level(0.1);
    EXPECT_EQ(controller->cause(), std::nullopt);
    EXPECT_EQ(controller->followerStatus(), std::nullopt);
}

TEST_F(FollowControllerTest, AStallWithinTheBudgetReopensDiscardingTheModel)
{
    make();
    playListening();
    advance(10s, 1s);
    ASSERT_EQ(engines.size(), 2);
    // Unlike deafness, a stall discards the model at the first repair, since an engine that has
    // gone silent altogether may be stuck in it.
    EXPECT_TRUE(engines[0]->modelDiscarded);
    EXPECT_EQ(controller->cause(), std::nullopt);
    EXPECT_EQ(filed.size(), 1);
}

// ---- late continuations ------------------------------------------------

TEST_F(FollowControllerTest, APreparationThatAnswersAfterAPauseOpensNothing)
{
    readiness = ModelReadiness::ready;
    // The pause comes at 1 s and the answer at 2 s, when the read it was meant for is over.
    // Opening an engine then would listen behind a paused screen.
    preparationTakes = 2s;
    make();
    controller->play();
    advance(1s);
    controller->pause();
    advance(2s);
    EXPECT_TRUE(engines.isEmpty());
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
}

TEST_F(FollowControllerTest, EventsOfAnEngineBeingReplacedAreDropped)
{
    // Keeps the old engine alive for a second after the reselection, which leaves its stream open
    // to send into.
    nextStopTakes = 1s;
    make();
    playListening();
    QPointer<RecognitionStream> old = engine().stream;
    controller->reselectEngine();
    // The stream must still exist, or the events below would reach nothing and the test would
    // prove nothing.
    ASSERT_TRUE(old);
    old->add(RecognitionResult{TranscriptionResult::fromText(words(0, 3), false)});
    old->addError(failure("error_listen_failed"));
    pump();
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    advance(1s);
    // The new engine is made once the old one has finished stopping, so the two never hold the
    // microphone together.
    EXPECT_EQ(engines.size(), 2);
}

TEST_F(FollowControllerTest, ANetworkAnswerAfterAPauseChangesNothing)
{
    make();
    playListening();
    say(words(0, 3));
    network->hangs = true;
    fail(failure("error_network"));
    // The pause comes halfway through the one-second limit. If the limit still counted afterwards,
    // it would set a cause and an offline wait on a read that is idle.
    advance(500ms);
    controller->pause();
    advance(2s);
    EXPECT_EQ(controller->cause(), std::nullopt);
    EXPECT_EQ(controller->mode(), FollowMode::rirurOzari);
    EXPECT_EQ(controller->phase(), FollowPhase::idle);
}

TEST_F(FollowControllerTest, AfterDisposeNothingChangesOrCallsBack)
{
    make();
    playListening();
    controller->dispose();
    pump();
    EXPECT_EQ(engine().stops, 1);
    EXPECT_EQ(engine().cancels, 1);
    // Taken after pump(), so whatever disposing itself may report is not counted.
    const int before = changes;
    controller->play();
    controller->setMode(FollowMode::autoScroll);
    // 70 s pass the 60-tick answer limit and the stall limit, so a timer that had survived would
    // have fired by now.
    advance(70s, 1s);
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

// ---- observations ------------------------------------------------------

TEST_F(FollowControllerTest, AnObservationIsNamedThenExplainedThenDiagnosed)
{
    localEngines = true;
    make();
    auto made = settings();
    // Set on a copy of the fixture's settings, and the controller is built again from it, so the
    // surface can be told apart from the one the watchdog fills in.
    made.faultSurface = FaultSurface::voiceSource;
    controller = std::make_unique<PrompterFollowController>(made);
    playListening();
    say(words(0, 3));
    // Adds audible time to the observation, but stays short of what would raise a suspicion of
    // deafness and file a report of its own.
    loudWithoutWords(2s);
    fail(failure("error_listen_failed"));
    ASSERT_EQ(filed.size(), 1);
    const EngineFaultObservation &observation = filed.first();
    EXPECT_EQ(observation.kind, EngineFault::failed);
    EXPECT_EQ(observation.language, u"de"_s);
    EXPECT_EQ(observation.engine, u"t-one"_s);
    // Named: the controller's surface replaces the watchdog's.
    EXPECT_EQ(observation.surface, FaultSurface::voiceSource);
    EXPECT_EQ(observation.backend, std::nullopt);
    // Explained.
    EXPECT_EQ(observation.cause, u"microphone_busy"_s);
    EXPECT_EQ(observation.code, u"error_listen_failed"_s);
    EXPECT_EQ(observation.firstCode, u"error_listen_failed"_s);
    EXPECT_EQ(observation.heard, true);
    EXPECT_EQ(observation.retries, 0);
    EXPECT_EQ(observation.trigger, EngineTrigger::start);
    // Diagnosed from the engine that was open.
    EXPECT_EQ(observation.pack, u"tone-de"_s);
    EXPECT_EQ(observation.packVersion, u"3"_s);
    EXPECT_EQ(observation.workerBusyPercent, 42);
    ASSERT_TRUE(observation.input);
    EXPECT_TRUE(observation.input->contains({u"input_rate"_s, u"48000"_s}));
    EXPECT_EQ(observation.audibleSeconds, 1);
}

struct TriggerRow {
    const char *name;
    std::function<void(PrompterFollowController &)> before;
    // Time between the trigger and the failure, in steps of a second.
    std::chrono::milliseconds wait;
    EngineTrigger trigger;
};

class FollowTriggerTest : public FollowControllerTest, public ::testing::WithParamInterface<TriggerRow>
{};

// clang-format off
const TriggerRow triggerRows[] = {
    {"startJustNow",     [](PrompterFollowController &) {}, 2s, EngineTrigger::start},
    {"startLongAgo",     [](PrompterFollowController &) {}, 16s, EngineTrigger::none},
    {"aDrag",            [](PrompterFollowController &c) { c.seekToWord(3, true); }, 2s, EngineTrigger::drag},
    {"aRestart",         [](PrompterFollowController &c) { c.restart(); }, 2s, EngineTrigger::restart},
};
// clang-format on

TEST_P(FollowTriggerTest, TheReportCarriesTheTriggerOfLessThanFifteenSecondsAgo)
{
    make();
    playListening();
    GetParam().before(*controller);
    for (auto passed = 0ms; passed < GetParam().wait; passed += 1s) {
        // Shows life at each step. Without it the 16 s row would run into the 10 s stall, and a
        // report of that would be filed before the failure.
        level(0.1);
        advance(1s, 1s);
    }
    fail(failure("error_listen_failed"));
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed.first().trigger, GetParam().trigger);
}

INSTANTIATE_TEST_SUITE_P(Triggers, FollowTriggerTest, ::testing::ValuesIn(triggerRows), RowName());

} // namespace
} // namespace kestrovale::testing
