// A read the editor leads, while another part decides whose voice drives it:
// the read asks before it plays, leaves the listening to a linked device's
// voice, tells of moves made by other means and puts the drive's cause on
// the wire.
#include "prompter_session_fixture.h"

#include "kestrovale/read/read_voice_drive.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A drive played by fields, recording what the read tells it.
struct ScriptedDrive final : ReadVoiceDrive {
    bool agrees = true;
    bool otherDevice = false;
    std::optional<VoiceCause> cause;
    int starts = 0;
    QList<bool> moves;

    bool start() override
    {
        ++starts;
        return agrees;
    }
    void moved(bool sameWord) override { moves.append(sameWord); }
    bool elsewhere() const override { return otherDevice; }
    std::optional<VoiceCause> voiceCause() const override { return cause; }
};

TEST_F(PrompterSessionTest, AReadThatFollowsTheVoicePlaysOnlyWhenItsDriveAgreesAndListensOnlyToThisComputer)
{
    const auto session = startPaused(scriptOf(tenWords));
    ScriptedDrive drive;
    session->setVoiceDrive(&drive);

    drive.agrees = false;
    int changes = 0;
    QObject::connect(session.get(), &PrompterSession::changed, [&changes] { ++changes; });
    session->togglePlay();
    EXPECT_FALSE(session->playing()) << "the chosen device cannot be reached";
    EXPECT_EQ(changes, 1) << "the screens still hear, to show why";

    drive.agrees = true;
    drive.otherDevice = true;
    session->togglePlay();
    EXPECT_TRUE(session->playing());
    EXPECT_FALSE(follow->running) << "a linked device listens instead";
    EXPECT_TRUE(session->voiceElsewhere());

    drive.otherDevice = false;
    session->voiceDriveChanged();
    EXPECT_TRUE(follow->running) << "back to this computer's microphone";

    // Auto-scroll asks no drive and always runs its own controller.
    drive.otherDevice = true;
    const int asked = drive.starts;
    session->toggleMode();
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_TRUE(follow->running);
    EXPECT_FALSE(session->voiceElsewhere());
    session->togglePlay();
    session->togglePlay();
    EXPECT_EQ(drive.starts, asked);

    // Back to the voice while playing: refused, the read stops.
    drive.agrees = false;
    session->toggleMode();
    EXPECT_FALSE(session->playing());
    EXPECT_FALSE(follow->running);

    // Without a drive the read's own controller listens again.
    drive.agrees = true;
    session->setVoiceDrive(nullptr);
    session->togglePlay();
    EXPECT_TRUE(follow->running);
}

TEST_F(PrompterSessionTest, MovesByOtherMeansThanTheVoiceAreToldToTheDrive)
{
    hub.hosting = true;
    const auto session = start(scriptOf(tenWords));
    ScriptedDrive drive;
    session->setVoiceDrive(&drive);

    session->seekTo(4);
    session->seekWords(2);
    session->reset();
    hub.send(SeekTo{2});
    hub.send(SeekTo{2}); // already there: no move
    hub.send(ResetCommand{});
    EXPECT_EQ(drive.moves, (QList<bool>{false, false, false, false, false}));

    drive.moves.clear();
    session->heard(6);
    EXPECT_TRUE(drive.moves.isEmpty()) << "the voice's own words are no move";
    ASSERT_TRUE(session->replaceScript(scriptOf(u"zero "_s + tenWords)));
    EXPECT_EQ(drive.moves, QList<bool>{true}) << "the same word in an edited text";

    drive.moves.clear();
    session->toggleMode();
    session->seekTo(1);
    EXPECT_TRUE(drive.moves.isEmpty()) << "auto-scroll has no voice to tell";
}

TEST_F(PrompterSessionTest, TheDrivesCauseGoesOnTheWireInPlaceOfThisComputersAndOnlyAChangeIsPublished)
{
    hub.hosting = true;
    const auto session = start(scriptOf(tenWords));
    ScriptedDrive drive;
    session->setVoiceDrive(&drive);
    follow->followCause = VoiceCause::microphoneBusy;
    follow->report();
    ASSERT_EQ(hub.published.last().voiceCause, u"microphone_busy"_s);

    drive.otherDevice = true;
    session->voiceDriveChanged();
    EXPECT_EQ(hub.published.last().voiceCause, std::nullopt) << "this computer's microphone is not listening";

    drive.cause = VoiceCause::noConnection;
    session->voiceDriveChanged();
    EXPECT_EQ(hub.published.last().voiceCause, u"no_connection"_s);
    const qsizetype published = hub.published.size();
    session->voiceDriveChanged();
    EXPECT_EQ(hub.published.size(), published) << "nothing new to tell";

    drive.cause.reset();
    drive.otherDevice = false;
    session->voiceDriveChanged();
    EXPECT_EQ(hub.published.last().voiceCause, u"microphone_busy"_s);
}

} // namespace
