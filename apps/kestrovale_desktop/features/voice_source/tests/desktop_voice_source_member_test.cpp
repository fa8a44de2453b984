/*
 * Runs a DesktopVoiceSourceMember as the computer that listens on a leader's orders, with a fake
 * session, fake engines and virtual time. Tests deliver a script, an order and a playing snapshot,
 * feed recognition events to the newest engine, and then look at the messages the session was
 * sent. Time moves only through advance(), and pump() has to run before results of queued work can
 * be checked.
 */
#include "kestrovale/voice_source/desktop_voice_source_member.h"

#include "kestrovale/desktop/testing/follow_controller_fixture.h"
#include "kestrovale/desktop/testing/voice_source_fakes.h"

#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

const CaptureEndpoint builtIn{u"alsa:0"_s, u"Built-in Microphone"_s};
const CaptureEndpoint usb{u"usb:1"_s, u"USB Mic"_s};

QCoro::Task<QList<CaptureEndpoint>> listed(QList<CaptureEndpoint> endpoints)
{
    co_return endpoints;
}

QCoro::Task<> warmedAtOnce()
{
    co_return;
}

// An empty answer stands apart from a refusal: it is what the fixture gives until a test sets
// granted.
QCoro::Task<std::optional<bool>> grantAnswer(std::optional<bool> granted)
{
    co_return granted;
}

/// A voice source over a fake show, fake engines and virtual time.
class VoiceSourceMemberTest : public TestFixture
{
protected:
    VoiceSourceMemberTest()
    {
        // The line break falls after the first 60 words, so the script has two lines while its
        // words keep counting on from 59 to 60.
        text = vocabulary().mid(0, 60).join(u' ') + u'\n' + vocabulary().mid(60).join(u' ');
        message = scriptMessage(text);
        wireScript = prompterScriptOfWire(message);
    }
    ~VoiceSourceMemberTest() override
    {
        // The member goes first and the queue is drained after it, while the fakes that queued
        // work may still touch are alive.
        member.reset();
        pump();
    }

    DesktopVoiceSourceMember &make()
    {
        DesktopVoiceSourceMemberSettings settings;
        settings.session = &session;
        settings.microphones = &microphones;
        settings.createEngine = [this](const QString &) -> FollowEngineCreation {
            // Counted before the failure check, so attempts includes refused creations while
            // engines holds only those that succeeded.
            ++attempts;
            if (creationFails)
                return ListeningError{*creationFails};
            auto log = std::make_shared<FakeEngineLog>();
            engines.append(log);
            return std::unique_ptr<SpeechRecognitionEngine>(new FakeEngine(log, clock));
        };
        settings.engineName = [](const QString &) { return AsrEngine::tOne; };
        settings.microphoneGranted = [this](QString) { return grantAnswer(granted); };
        settings.lifecycle = &lifecycle;
        settings.warmLanguages = [this](Script) {
            ++warmings;
            return warmedAtOnce();
        };
        settings.beginReadActivity = [this](const QString &tag) { readActivity.append(u"begin "_s + tag); };
        settings.endReadActivity = [this](const QString &tag) { readActivity.append(u"end "_s + tag); };
        settings.clock = clock;
        settings.timers = clock;
        settings.adjustController = [this](PrompterFollowControllerSettings &controller) {
            // The shared pointers are captured by value, so the network and the clock live as long
            // as the callback does.
            controller.networkPath = [net = network, time = clock] { return answerPath(net, time); };
            controller.teardowns = &teardowns;
            controller.log = [](const QString &) {};
        };
        member = std::make_unique<DesktopVoiceSourceMember>(std::move(settings));
        pump();
        return *member;
    }

    static void pump()
    {
        // Handling one event can queue another, so several passes let short chains of work run to
        // their end.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    void advance(std::chrono::milliseconds total, std::chrono::milliseconds step = 10ms)
    {
        // Goes in steps and drains the queue after each, so a timer started in one step can fire
        // in a later one. 25 ms in steps of 10 runs as 10, 10 and 5, never past the total.
        for (auto passed = 0ms; passed < total; passed += step) {
            clock->advance(std::min(step, total - passed));
            pump();
        }
    }

    /// The leader orders this computer to follow the script from a token on.
    void orderOn(qint64 pos = 0, std::optional<QString> input = std::nullopt)
    {
        // Uses the fixture script's hash, even when that script has not been delivered yet.
        session.order(VoiceSourceSet{.on = true, .in = std::move(input), .rev = message.hash, .pos = pos});
        pump();
    }
    /// Script, order and a playing snapshot, until the engine answers.
    void listenFromStart()
    {
        session.deliver(message);
        orderOn();
        session.snapshot(true);
        pump();
        // A failed assertion here leaves only this helper; the calling test runs on, so look at
        // the first failure reported.
        ASSERT_FALSE(engines.isEmpty());
        send(RecognitionListening{});
    }
    // An engine that was created but has no open stream cannot take events yet.
    bool engineOpen() const { return !engines.isEmpty() && engines.last()->stream; }
    void send(const RecognitionEvent &event)
    {
        ASSERT_TRUE(engineOpen());
        engines.last()->stream->add(event);
        pump();
    }
    // Sends the whole phrase from the first word to the last, both included, as one result.
    // Repeating the start with a later end imitates a recognizer whose text grows.
    void say(int first, int last)
    {
        send(RecognitionResult{TranscriptionResult::fromText(words(first, last), false)});
    }

    QList<qint64> progressSent() const
    {
        QList<qint64> tokens;
        for (const VoiceProgress &progress : session.sentOf<VoiceProgress>()) {
            // Progress under another hash would be ignored by the leader, so each message is
            // checked while the tokens are gathered.
            EXPECT_EQ(progress.rev, message.hash);
            tokens.append(progress.pos);
        }
        return tokens;
    }
    qint64 tokenOf(int word) const { return wirePositionOf(wireScript, word); }

    // The order of these fields matters: the teardowns need the clock, the preferences the folder,
    // and the microphones the preferences. The member stands last, so it would be destroyed before
    // the things it points to.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    StuckTeardowns teardowns{clock};
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    DesktopVoiceMicrophones microphones{preferences, [] { return listed({builtIn, usb}); }};
    EngineLifecycle lifecycle{nullptr};
    FakeMemberSession session;

    QString text;
    SessionScriptMessage message;
    PrompterScript wireScript;
    // While this is set, engine creation fails with it; clearing it lets engines start again.
    std::optional<ListeningError> creationFails;
    std::optional<bool> granted;
    QList<std::shared_ptr<FakeEngineLog>> engines;
    QStringList readActivity;
    int warmings = 0;
    int attempts = 0;
    std::unique_ptr<DesktopVoiceSourceMember> member;
};

// Later tests write word numbers where tokens are meant. That holds only while each word of this
// script is one token, which is sampled here at words 0 and 7.
TEST_F(VoiceSourceMemberTest, TheFixtureScriptTokensAreItsWords)
{
    ASSERT_EQ(wireScript.totalWords(), 120);
    EXPECT_EQ(tokenOf(0), 0);
    EXPECT_EQ(tokenOf(7), 7);
}

TEST_F(VoiceSourceMemberTest, AConnectedSessionHearsWhichMicrophonesThisComputerOffers)
{
    make();
    const std::optional<VoiceInputs> inputs = session.lastInputs();
    ASSERT_TRUE(inputs);
    EXPECT_TRUE(inputs->ok);
    EXPECT_EQ(inputs->why, std::nullopt);
    EXPECT_EQ(inputs->inputs.size(), 3); // the system entry, then both endpoints
    EXPECT_FALSE(member->active());
    EXPECT_FALSE(member->listening());
}

TEST_F(VoiceSourceMemberTest, ProgressIsSpacedOutAndNeverRepeatsAToken)
{
    make();
    listenFromStart();
    EXPECT_TRUE(member->listening());
    EXPECT_EQ(readActivity, QStringList{u"begin "_s + member->readTag()});

    say(0, 2);
    // The first progress leaves at once, and the 50 ms spacing is counted from here.
    EXPECT_EQ(progressSent(), QList<qint64>{tokenOf(2)});
    // Two words within 20 ms of that send: one more message, 50 ms after the first, the later token.
    advance(10ms);
    say(0, 3);
    advance(10ms);
    say(0, 4);
    EXPECT_EQ(progressSent().size(), 1);
    // 20 ms have passed already, so this reaches 49 ms, just short of the limit. The 1 ms steps
    // keep the edge exact; the next one reaches 50.
    advance(29ms, 1ms);
    EXPECT_EQ(progressSent().size(), 1);
    advance(1ms, 1ms);
    // Token 3 is missing from the list: it was replaced by token 4 while waiting.
    EXPECT_EQ(progressSent(), (QList<qint64>{tokenOf(2), tokenOf(4)}));

    // A word on the token already sent sends nothing, even long after.
    advance(200ms);
    say(0, 4);
    advance(200ms);
    EXPECT_EQ(progressSent().size(), 2);
    // Long enough after the last send, progress leaves at once.
    say(0, 6);
    EXPECT_EQ(progressSent().last(), tokenOf(6));
}

TEST_F(VoiceSourceMemberTest, TheHeardPlaceIsTheOrdersStartThenEachWordHeardAndNoneWhenOff)
{
    make();
    EXPECT_EQ(member->heardPosition(), std::nullopt);
    session.deliver(message);
    // An order names the token to listen for next. One for token 6 therefore means that token 5
    // counts as heard, which is what the next check expects.
    orderOn(tokenOf(5) + 1);
    EXPECT_EQ(member->heardPosition(), tokenOf(5));
    session.snapshot(true);
    pump();
    send(RecognitionListening{});
    say(0, 8);
    EXPECT_EQ(member->heardPosition(), tokenOf(8));
    session.order(VoiceSourceSet{.on = false, .rev = message.hash});
    pump();
    // The place belongs to the order, so it goes with the order and does not linger at token 8.
    EXPECT_EQ(member->heardPosition(), std::nullopt);
}

TEST_F(VoiceSourceMemberTest, AnOrderWaitsForTheScriptItsHashNames)
{
    make();
    session.snapshot(true);
    // Order and playing snapshot come before any script here. The member is active, yet it has no
    // reader and opens no engine until it knows the text.
    orderOn(5);
    EXPECT_TRUE(member->active());
    EXPECT_EQ(member->follow(), nullptr);
    EXPECT_TRUE(engines.isEmpty());
    EXPECT_FALSE(member->listening());

    // Another script does not start anything; the one with the hash does.
    session.deliver(scriptMessage(u"something else entirely"_s));
    EXPECT_EQ(member->follow(), nullptr);
    session.deliver(message);
    pump();
    ASSERT_NE(member->follow(), nullptr);
    EXPECT_TRUE(member->follow()->playing());
    EXPECT_EQ(engines.size(), 1);
    // Two scripts were delivered and two warmings ran, so warming does not wait for the script the
    // order names.
    EXPECT_EQ(warmings, 2);

    // The reader stands one token before the order's position.
    send(RecognitionListening{});
    say(4, 5);
    EXPECT_EQ(progressSent(), QList<qint64>{tokenOf(5)});
}

TEST_F(VoiceSourceMemberTest, BusyRetriesEndInARefusalWithItsCause)
{
    // A microphone held elsewhere may come free, so this failure is tried again before it is
    // reported.
    creationFails = ListeningError{MicrophoneStartFailure{u"held by another app"_s, MicrophoneFault::inUse}};
    make();
    session.deliver(message);
    orderOn();
    session.snapshot(true);
    pump();
    // No cause is given while retries remain; the leader would take one for a refusal and pause.
    EXPECT_EQ(member->cause(), std::nullopt);
    EXPECT_FALSE(member->follow()->playing());

    EXPECT_EQ(attempts, 1);

    // First retry after 1 s, the second 4 s after that.
    advance(999ms);
    EXPECT_EQ(attempts, 1);
    advance(1ms, 1ms);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(member->cause(), std::nullopt);
    advance(3999ms);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(member->cause(), std::nullopt);
    advance(1ms, 1ms);
    // The third failure, 5 s after the first (1 s and then 4 s), is the last one, and only now
    // does the cause appear.
    EXPECT_EQ(attempts, 3);

    EXPECT_EQ(member->cause(), VoiceCause::microphoneBusy);
    const std::optional<VoiceInputs> refusal = session.lastInputs();
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->ok);
    // The refusal carries both a short reason and a more exact code, and the two have to agree.
    EXPECT_EQ(refusal->why, u"busy"_s);
    EXPECT_EQ(refusal->vc, u"microphone_busy"_s);
    pump();
    EXPECT_FALSE(member->active()); // idle right after the refusal
    EXPECT_EQ(readActivity.last(), u"end "_s + member->readTag());
}

TEST_F(VoiceSourceMemberTest, PausingAndResumingFollowTheSnapshots)
{
    make();
    listenFromStart();
    ASSERT_TRUE(member->follow()->playing());

    session.snapshot(false);
    EXPECT_FALSE(member->follow()->playing());
    EXPECT_EQ(readActivity.last(), u"end "_s + member->readTag());
    session.snapshot(true);
    pump();
    EXPECT_TRUE(member->follow()->playing());
    // Resuming opens a second engine instead of reusing the one that was stopped.
    EXPECT_EQ(engines.size(), 2);

    // A retry pending when the leader stops is cancelled.
    creationFails = ListeningError{MicrophoneStartFailure{u"held"_s, MicrophoneFault::inUse}};
    session.snapshot(false);
    session.snapshot(true);
    pump();
    // Two engines have started and one creation has failed, so this is 3. The retry makes it 4,
    // and the pause must keep it there.
    const int failedOnce = attempts;
    advance(1s); // the first retry fails too: the second is 4 s away
    EXPECT_EQ(attempts, failedOnce + 1);
    session.snapshot(false);
    // Well past the 4 s at which the second retry would have come, had the pause not cancelled it.
    advance(10s);
    EXPECT_EQ(attempts, failedOnce + 1);
    EXPECT_EQ(member->cause(), std::nullopt);
    EXPECT_FALSE(member->follow()->playing());

    // Playing again starts at once with the retry count reset: 1 s, then 4 s.
    session.snapshot(true);
    pump();
    EXPECT_EQ(attempts, failedOnce + 2);
    advance(1s);
    EXPECT_EQ(attempts, failedOnce + 3);
    EXPECT_EQ(member->cause(), std::nullopt);
    advance(4s);
    EXPECT_EQ(attempts, failedOnce + 4);
    EXPECT_EQ(member->cause(), VoiceCause::microphoneBusy);
}

TEST_F(VoiceSourceMemberTest, APermissionRefusalIsWithdrawnWhenTheAppResumesWithTheMicrophoneGranted)
{
    creationFails = ListeningError{RecognitionFailure(u"error_permission"_s)};
    make();
    session.deliver(message);
    orderOn();
    session.snapshot(true);
    pump();
    // Unlike a busy microphone, a refused permission is reported without moving the clock at all:
    // there is no retry to wait for.
    EXPECT_EQ(member->cause(), VoiceCause::permission);
    ASSERT_TRUE(session.lastInputs());
    EXPECT_EQ(session.lastInputs()->why, u"permission"_s);

    // Still refused on return: nothing changes.
    granted = false;
    // The check runs on the return to the active state, so the application has to leave that state
    // first.
    lifecycle.applicationStateChanged(Qt::ApplicationHidden);
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    pump();
    EXPECT_EQ(member->cause(), VoiceCause::permission);

    // The user turns the microphone on in the system settings meanwhile.
    granted = true;
    lifecycle.applicationStateChanged(Qt::ApplicationSuspended);
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    pump();
    // Withdrawing the refusal also sends a new report that says this computer can listen, which
    // the next lines check.
    EXPECT_EQ(member->cause(), std::nullopt);
    ASSERT_TRUE(session.lastInputs());
    EXPECT_TRUE(session.lastInputs()->ok);
}

TEST_F(VoiceSourceMemberTest, ALeadersMicrophoneIsUsedForTheSessionButNeverStored)
{
    // The user's own choice is stored first and differs from the microphone the leader names, so
    // the two can be told apart.
    resultOf(microphones.choose(builtIn.id));
    make();
    session.deliver(message);
    orderOn(0, usb.id);
    session.snapshot(true);
    pump();
    send(RecognitionListening{});

    // The leader's microphone is in use while the stored preference still holds the user's; mixing
    // them up would change the user's setting for good.
    EXPECT_EQ(microphones.endpoint(), usb);
    EXPECT_EQ(preferences.getText(u"desk.voice.inputId"_s), builtIn.id);
    EXPECT_EQ(session.lastInputs()->chosen, usb.id);
    ASSERT_EQ(member->microphoneInUseFor(), u"Studio Desk"_s);
    const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    EXPECT_EQ(english->voiceSourceMicInUse(*member->microphoneInUseFor()),
              u"Microphone in use for Studio Desk");

    // A pause ends the notice although the order still stands, because the microphone is no longer
    // in use.
    session.snapshot(false);
    EXPECT_EQ(member->microphoneInUseFor(), std::nullopt);

    // The session ending gives the microphone back to the user's choice.
    session.setState(SessionConnectionState::disconnected);
    EXPECT_FALSE(member->active());
    // The endpoint returns to the stored choice by itself, with no call to choose().
    EXPECT_EQ(microphones.endpoint(), builtIn);
    EXPECT_EQ(preferences.getText(u"desk.voice.inputId"_s), builtIn.id);
}

TEST_F(VoiceSourceMemberTest, AnOrderOffStopsListeningAndDisposingSendsNothingMore)
{
    make();
    listenFromStart();
    session.order(VoiceSourceSet{.on = false, .rev = message.hash});
    pump();
    EXPECT_FALSE(member->active());
    EXPECT_EQ(member->follow(), nullptr);
    EXPECT_EQ(engines.last()->stops, 1);

    // Taken after the order to stop has been handled, so messages from stopping do not count
    // against the disposed member.
    const qsizetype sent = session.sent.size();
    member->dispose();
    // The full sequence that started listening above is repeated, to show that no part of it
    // reaches a disposed member.
    session.deliver(message);
    orderOn();
    session.snapshot(true);
    pump();
    EXPECT_EQ(session.sent.size(), sent);
    EXPECT_FALSE(member->active());
}

} // namespace
} // namespace kestrovale::testing
