// A read that follows the voice: a scripted speech engine's recognised texts
// go through the real follow controller and script follower to the read's
// position and the snapshots it publishes, in virtual time.

#include "kestrovale/desktop/testing/voice_read_fixture.h"

#include "kestrovale/prompter/prompter_script.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// An engine whose listening sessions the test speaks into.
class ScriptedEngine final : public SpeechRecognitionEngine
{
public:
    // Only a reference is kept, so the list must outlive the engine; the test fixture owns it.
    explicit ScriptedEngine(QList<QPointer<RecognitionStream>> &streams) : m_streams(streams) {}

    std::unique_ptr<RecognitionStream> start(const QString &, PcmAudioSource *) override
    {
        auto stream = std::make_unique<RecognitionStream>([] {});
        // The caller owns the stream. The guarded pointer turns null when the stream is destroyed,
        // which say checks before speaking into it.
        m_streams.append(stream.get());
        // Listening is announced from the event loop and not from inside start, so the caller has
        // the stream in hand before the event arrives. With the stream as context, the timer does
        // nothing once the stream is gone.
        QTimer::singleShot(0, stream.get(), [open = QPointer(stream.get())] {
            if (open)
                open->add(RecognitionListening{});
        });
        return stream;
    }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> reset() override { co_return; }

private:
    QList<QPointer<RecognitionStream>> &m_streams;
};

struct RecordedAnalytics final : Analytics {
    QList<AnalyticsEvent> events;
    void track(const AnalyticsEvent &event) override { events.append(event); }
};

// Word positions count from zero: jumps is 4, seven is 10 and away is 20, the numbers used in the
// tests below.
const QString speech = u"the quick brown fox jumps over the lazy dog while seven curious otters paddle "
                       u"beneath a silver bridge and far away the morning bells ring out across the valley"_s;

class VoiceReadTest : public VoiceReadFixture
{
protected:
    std::shared_ptr<PrompterSession> read(bool paused = false)
    {
        // The hub counts as hosting from the beginning, so the read has somewhere to publish its
        // snapshots.
        hub.hosting = true;
        // The speech engine is scripted, but the follow controller is the real one, so matching
        // words to positions is part of what is tested.
        PrompterReadServices given{
            .connectivity = &hub,
            .createEngine = [this](const QString &) { return std::make_unique<ScriptedEngine>(streams); },
            .follow = [](PrompterFollowSetup setup) { return controllerFollow(std::move(setup)); }};
        auto session = start(Script(ScriptFields{.id = u"s1"_s, .languageCode = u"en"_s, .text = speech}),
                             std::move(given), {.analytics = analytics, .startPaused = paused});
        // Lets the queued listening event arrive, so a read that is not paused is already
        // listening when it is returned.
        drainEvents();
        return session;
    }

    /// The reader says the words, as the recogniser's final text.
    void say(const QString &words)
    {
        // A failed assertion leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_FALSE(streams.isEmpty());
        ASSERT_TRUE(streams.last());
        streams.last()->add(RecognitionResult{TranscriptionResult::fromText(words, true)});
        drainEvents();
    }

    std::optional<qint64> lastPublishedToken() const
    {
        // Empty when nothing was published, and also when the newest snapshot carries no position.
        return hub.published.isEmpty() ? std::nullopt : hub.published.last().position;
    }

    FakeConnectivity hub;
    QList<QPointer<RecognitionStream>> streams;
    std::shared_ptr<RecordedAnalytics> analytics = std::make_shared<RecordedAnalytics>();
};

TEST_F(VoiceReadTest, RecognisedWordsMoveTheReadAndItsSnapshotToTheFurthestMatch)
{
    const auto session = read();
    ASSERT_EQ(session->voice().followPhase(), FollowPhase::listening);
    ASSERT_EQ(streams.size(), 1);

    say(u"the quick brown fox jumps"_s);
    EXPECT_EQ(session->position(), 4);
    // Snapshots carry a wire position and not the word index, so the expected value is converted
    // from word 4 first.
    EXPECT_EQ(lastPublishedToken(), wirePositionOf(session->script(), 4));

    // The words go on from position 5, over, up to seven at 10, and the read moves to the last one
    // matched.
    say(u"over the lazy dog while seven"_s);
    EXPECT_EQ(session->position(), 10);
    EXPECT_EQ(session->furthestWord(), 10);
    EXPECT_EQ(lastPublishedToken(), wirePositionOf(session->script(), 10));
    EXPECT_FALSE(session->voice().followLost());

    // The start was measured once, naming no pack: none covers the read here.
    ASSERT_EQ(analytics->events.size(), 1);
    EXPECT_EQ(analytics->events[0].name, u"voice_start"_s);
    EXPECT_EQ(analytics->events[0].properties.value(u"outcome"_s).toString(), u"listening"_s);
    EXPECT_EQ(analytics->events[0].properties.value(u"engine"_s).toString(), asrEngineName(AsrEngine::none));
}

TEST_F(VoiceReadTest, ResultsJustAfterASeekDoNotMoveTheRead)
{
    const auto session = read();
    say(u"the quick brown fox jumps"_s);
    ASSERT_EQ(session->position(), 4);

    session->seekTo(20);
    // Taken after the seek, so a snapshot published by the seek itself is not counted.
    const qsizetype published = hub.published.size();
    clock->advance(std::chrono::milliseconds(300));
    say(u"over the lazy dog"_s); // still the old place, within 600 ms
    EXPECT_EQ(session->position(), 20);
    EXPECT_EQ(hub.published.size(), published);

    // 300 and 400 make 700 ms since the seek, past the 600 ms, so words matching near position 20
    // move the read again.
    clock->advance(std::chrono::milliseconds(400));
    say(u"far away the morning bells ring"_s);
    EXPECT_GT(session->position(), 20);
}

TEST_F(VoiceReadTest, ALanguageNoPackCoversCarriesTheReadOnInAutoScroll)
{
    // The language is the same as in the other tests; what differs is that the services are empty,
    // with no speech engine to create.
    const auto session = start(Script(ScriptFields{.id = u"s2"_s, .languageCode = u"en"_s, .text = speech}),
                               PrompterReadServices{}, {.startPaused = true});
    session->togglePlay();
    drainEvents();
    // Play does not fail or stall without a voice: the read scrolls by itself, and the voice state
    // keeps the reason.
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_TRUE(session->playing());
    EXPECT_EQ(session->voice().follow().cause(), VoiceCause::languageUnavailable);
}

TEST_F(VoiceReadTest, APausedReadIgnoresAnotherDevicesWords)
{
    const auto session = read(true);
    const qsizetype published = hub.published.size();
    // A word reported from outside must neither move the paused read nor cause a snapshot.
    session->heard(7);
    EXPECT_EQ(session->position(), 0);
    EXPECT_EQ(hub.published.size(), published);
    EXPECT_TRUE(streams.isEmpty()); // nothing listens while paused
}

} // namespace
