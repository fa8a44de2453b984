// The editor's voice source over a real read: a linked device's voice drives
// it in place of this computer's microphone, moves reach the device, and
// the read is let go of when the source is bound elsewhere.
#include "kestrovale/voice_source/prompter_voice_read.h"

#include "kestrovale/desktop/testing/follow_controller_fixture.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/desktop/testing/voice_source_fakes.h"

#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/read/prompter_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

// At namespace scope, so the captureless `candidates` lambda in the fixture can name it.
const QString phone = u"phone-1"_s;

class PrompterVoiceReadTest : public TestFixture
{
protected:
    // The body runs after the default member initialisers, so `source` already exists, unbound,
    // when the read starts. The read starts paused, which makes the first `togglePlay()` in a test
    // the one that starts it.
    PrompterVoiceReadTest()
    {
        read = resultOf(PrompterSession::start(test.engine,
                                               Script(ScriptFields{.id = u"s1"_s,
                                                                   .title = u"Talk"_s,
                                                                   .languageCode = u"en"_s,
                                                                   .text = words(0, 39)}),
                                               {.connectivity = &hub,
                                                .follow =
                                                    [this](PrompterFollowSetup setup) {
                                                        // The read takes ownership of the fake. `follow`
                                                        // keeps only a plain pointer, so a test can see
                                                        // whether the computer's own listening is running.
                                                        auto made = std::make_unique<FakeFollow>(
                                                            std::move(setup));
                                                        follow = made.get();
                                                        return made;
                                                    }},
                                               {.onReadEnded = [](double) {}, .startPaused = true}));
        read->setLedFromEditor(true);
        view = std::make_unique<PrompterVoiceRead>(*read);
    }
    // Torn down from the outside in: `source` may still be bound to `view`, and `view` refers to
    // `*read`. The read is ended and pending events are drained while the hub and the engine still
    // exist. A test may have ended the read already, so `end()` has to accept a second call.
    ~PrompterVoiceReadTest() override
    {
        source.reset();
        view.reset();
        resultOf(read->end());
        drainEvents();
    }

    // Orders to a device and its progress reports carry wire positions, while `position()` and
    // `seekTo()` count words, so expectations about the wire go through here.
    qint64 tokenOf(int word) const { return wirePositionOf(read->script(), word); }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    TestEngine test;
    FakeVoiceHub hub;
    Observable candidatesNotifier;
    // Built from `hub`, `preferences` and `candidatesNotifier`, which must stay declared above it
    // because members are initialised in declaration order.
    std::unique_ptr<EditorVoiceSource> source = std::make_unique<EditorVoiceSource>(
        EditorVoiceSourceSettings{.hub = &hub,
                                  .preferences = preferences,
                                  .candidates = [] { return QStringList{phone}; },
                                  .candidatesChanged = &candidatesNotifier});
    FakeFollow *follow = nullptr;
    std::shared_ptr<PrompterSession> read;
    std::unique_ptr<PrompterVoiceRead> view;
};

TEST_F(PrompterVoiceReadTest, ALinkedDevicesVoiceDrivesTheReadInPlaceOfThisComputersMicrophone)
{
    hub.link(phone, true);
    source->choose(phone);
    source->bind(view.get());
    EXPECT_EQ(read->voiceDrive(), source.get());

    read->togglePlay();
    ASSERT_TRUE(read->playing());
    EXPECT_FALSE(follow->running) << "the phone listens, not this computer";
    // Exactly one order in total: choosing the phone and binding the paused read sent none, and
    // starting to play sent this one.
    ASSERT_EQ(hub.orders.size(), 1);
    EXPECT_EQ(hub.orders.last().first, phone);
    EXPECT_TRUE(hub.orders.last().second.on);

    // The report names the script by its hash and the place by its wire position. Word 12 goes out
    // as `tokenOf(12)` and must come back as position 12.
    hub.progress(phone, desktopScriptHashOf(read->sourceScript()), tokenOf(12));
    EXPECT_EQ(read->position(), 12);

    read->seekTo(30);
    // The count moves from 1 to 2 for the seek alone, so the progress report above was not sent
    // back to the phone as an order.
    ASSERT_EQ(hub.orders.size(), 2) << "the phone follows to the new place";
    EXPECT_EQ(hub.orders.last().second.pos, tokenOf(30));
}

TEST_F(PrompterVoiceReadTest, ADeviceThatCannotBeReachedKeepsTheReadFromPlaying)
{
    hub.link(phone, true);
    source->choose(phone);
    // Cleared after `choose()`, so the phone is still the chosen source but the hub has no channel
    // to it when the read tries to play.
    hub.channels.clear();
    source->bind(view.get());
    read->togglePlay();
    EXPECT_FALSE(read->playing());
    // Besides staying paused, the source has to name the device that stood in the way.
    EXPECT_EQ(source->troubleSource(), phone);
}

TEST_F(PrompterVoiceReadTest, BoundElsewhereTheSourceLetsGoOfTheReadWhichListensItselfAgain)
{
    hub.link(phone, true);
    source->choose(phone);
    source->bind(view.get());
    read->togglePlay();
    // Makes the later check meaningful: the local follow must be off first, or finding it running
    // would prove nothing.
    ASSERT_FALSE(follow->running);

    // Unbound in the middle of playing: the read must stay in play while its drive changes.
    source->bind(nullptr);
    EXPECT_EQ(read->voiceDrive(), nullptr);
    EXPECT_TRUE(read->playing());
    EXPECT_TRUE(follow->running) << "this computer's microphone drives it again at once";

    // The source is no longer bound here, so the view has to notice the end of the read by itself.
    resultOf(read->end());
    EXPECT_TRUE(view->closed());
}

} // namespace
} // namespace kestrovale::testing
