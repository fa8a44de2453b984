// The live reading signal over a real read of the prompter and the
// editor's voice source: what the editor asks reaches the read, and the
// read's changes and end reach the signal.
#include "kestrovale/editor_live_read/editor_live_voice_source.h"
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_model/live_reading_signal.h"

#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/voice_source/editor_voice_source.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Joins a real read to the signal through its adapter, with a count of the signal's notifications.
class LiveReadAdaptersTest : public VoiceReadFixture
{
protected:
    void SetUp() override
    {
        const Script script = scriptIn({u"one two three four"_s, u"five six seven"_s, u"eight nine ten"_s},
                                       {u"en"_s, u"en"_s, u"en"_s});
        // Started paused, so the position changes only by what a test does.
        read = start(script, services(false),
                     PrompterStartOptions{.initialMode = FollowMode::autoScroll, .startPaused = true});
        view = std::make_unique<PrompterLiveReadSession>(*read);
        signal.bind(1, view.get());
        // Observed after the bind, so the count leaves the binding out.
        connection = signal.observe([this] { ++notifications; });
    }

    std::shared_ptr<PrompterSession> read;
    // Declared before the signal, so it is destroyed after it and the signal isn't left with a
    // dead session.
    std::unique_ptr<PrompterLiveReadSession> view;
    LiveReadingSignal signal{clock};
    ScopedConnection connection;
    int notifications = 0;
};

// The bound read has three blocks all along, yet the signal reports none until the editor leads
// it.
TEST_F(LiveReadAdaptersTest, AReadStartedElsewhereIsLiveOnlyOnceTheEditorLeadsIt)
{
    EXPECT_FALSE(signal.isLive());
    EXPECT_EQ(signal.blockCount(), 0);
    read->setLedFromEditor(true);
    EXPECT_GE(notifications, 1);
    EXPECT_TRUE(signal.isLive());
    EXPECT_TRUE(signal.ledFromEditor());
    EXPECT_EQ(signal.blockCount(), 3);
    EXPECT_EQ(signal.block(), 1);
}

// Words 0 to 3 make the first block, 4 to 6 the second and 7 to 9 the third. A step from word 2
// goes to 4, and undo returns to word 2, not to the block's start. From word 8 there is no next
// block, so the read stays and no undo is kept.
TEST_F(LiveReadAdaptersTest, BlockStepsAndTheirUndoMoveTheRead)
{
    read->setLedFromEditor(true);
    read->seekTo(2);
    signal.stepBlock(1);
    EXPECT_EQ(read->position(), 4);
    EXPECT_EQ(signal.block(), 2);
    ASSERT_TRUE(signal.undo());
    EXPECT_EQ(signal.undo()->block, 1);
    EXPECT_TRUE(signal.undoJump());
    EXPECT_EQ(read->position(), 2);

    read->seekTo(8);
    signal.stepBlock(1);
    EXPECT_EQ(read->position(), 8);
    EXPECT_FALSE(signal.undo());
}

// The first lead reaches the read at once. The second comes within the same tick and is held back,
// so the position stays at 3 until the clock has moved on by leadTick.
TEST_F(LiveReadAdaptersTest, TheLeadSeeksTheReadThroughItsThrottle)
{
    read->setLedFromEditor(true);
    signal.lead(true);
    signal.leadTo(3);
    signal.leadTo(6);
    EXPECT_EQ(read->position(), 3);
    clock->advance(LiveReadingSignal::leadTick);
    EXPECT_EQ(read->position(), 6);
}

TEST_F(LiveReadAdaptersTest, StoppingEndsTheReadAndTheSignalSeesIt)
{
    read->setLedFromEditor(true);
    bool showStopped = false;
    // The lambda stays stored in the signal while its coroutine runs, which keeps the captured
    // reference usable.
    signal.stopShow = [&showStopped]() -> QCoro::Task<void> {
        showStopped = true;
        co_return;
    };
    resultOf(signal.stop());
    EXPECT_TRUE(showStopped);
    EXPECT_TRUE(read->ended());
    EXPECT_FALSE(signal.isLive());
}

TEST_F(LiveReadAdaptersTest, TheVoiceSourceOfThisComputerGivesNoTroubleDevice)
{
    read->setLedFromEditor(true);
    EditorVoiceSource source(EditorVoiceSourceSettings{.preferences = engine.preferences()});
    EditorLiveVoiceSource voice(source);
    signal.setVoice(&voice);
    EXPECT_EQ(voice.listeningDevice(), EditorVoiceSource::thisDevice.toString());
    EXPECT_FALSE(voice.troubleDevice());
    EXPECT_FALSE(signal.voiceTrouble());
    // Setting up may have notified already, so the count starts afresh to show that one change
    // gives exactly one notification.
    notifications = 0;
    Q_EMIT source.changed();
    EXPECT_EQ(notifications, 1);
    source.dispose();
}

} // namespace
