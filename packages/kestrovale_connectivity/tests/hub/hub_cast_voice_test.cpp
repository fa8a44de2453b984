// This computer as the voice of a cast: whether its own windows are told it
// listens, and the place it heard standing in for the caster's. Two hubs
// over the real WebSocket server at 127.0.0.1, the voice source played by
// the test.
#include "kestrovale/connectivity/testing/scripted_cast_voice.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "cast_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// A running read of the caster's script. The id and hash match the script the tests set, so only
// the position differs between two calls.
SessionSnapshot at(qint64 position)
{
    SessionSnapshot snapshot;
    snapshot.scriptId = u"talk"_s;
    snapshot.contentHash = u"hc"_s;
    snapshot.phase = SessionPhase::running;
    snapshot.playing = true;
    snapshot.position = position;
    return snapshot;
}

class CastVoiceTest : public TestFixture
{
protected:
    CastFixture f;
    // A watching pointer: the hub owns the voice, and this one turns null when the hub destroys
    // it, which is how a test sees that it was let go.
    QPointer<ScriptedCastVoice> voice;
    // Kept to compare addresses while the cast runs. Unlike voice, it is not cleared when the
    // session goes away.
    MemberSession *voicedSession = nullptr;

    // Starts hosting and installs the factory. It has to run before f.cast(), because the voice is
    // made for the cast's session.
    void withVoice()
    {
        f.host();
        f.screen.hub->setCastVoiceFactory([this](MemberSession &session) -> std::unique_ptr<CastVoiceSource> {
            voicedSession = &session;
            auto made = std::make_unique<ScriptedCastVoice>();
            // The raw pointer is noted before the ownership goes back to the hub with the return.
            voice = made.get();
            return made;
        });
    }
    // The order a window is expected to get. With fellBack the input is named "system", otherwise
    // it is left unset, so told(true, true) and told(true) are different orders.
    static VoiceSourceSet told(bool on, bool fellBack = false)
    {
        return VoiceSourceSet{.on = on, .in = fellBack ? std::optional(u"system"_s) : std::nullopt};
    }
};

TEST_F(CastVoiceTest, WithoutAVoiceSourceNoVoiceRunsAndTheWindowsNeverHearThisComputerListens)
{
    // Two ways of having no voice: an empty function, which the hub must not call, and a factory
    // that returns null.
    const struct {
        const char *name;
        CastVoiceFactory factory;
    } rows[] = {
        {"no factory", {}},
        {"a factory that cannot listen", [](MemberSession &) { return std::unique_ptr<CastVoiceSource>(); }},
    };
    f.host();
    f.caster.hub->setScript(
        SessionScriptMessage{.id = u"talk"_s, .text = u"Good evening"_s, .hash = u"hc"_s});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        f.screen.hub->setCastVoiceFactory(row.factory);
        f.cast();
        std::unique_ptr<TransportMemberSession> window = f.dial(u"display:w1"_s);
        ASSERT_TRUE(window);
        Received<VoiceSourceSet> orders(*window);
        ASSERT_TRUE(f.joined(*window));
        ASSERT_TRUE(f.settle([&] { return window->lastScript() && window->lastScript()->hash == u"hc"_s; }));
        EXPECT_EQ(f.screen.hub->castVoice(), nullptr);
        // The windows may be told nothing at all or that the voice is off; an order saying that it
        // is on fails the row.
        for (const VoiceSourceSet &order : orders.messages)
            EXPECT_EQ(order, told(false));
        f.close(window);
        f.endCast();
        // Both rows use the same hubs and the same window id, so the members of one row have to be
        // gone before the next cast starts.
        ASSERT_TRUE(f.settle([&] { return f.screen.hub->members().isEmpty(); }));
    }
}

TEST_F(CastVoiceTest, OwnWindowsHearWhetherThisComputerListensAndOthersHearNothing)
{
    withVoice();
    f.cast();
    // The factory runs once the cast session comes up, which takes turns of the event loop.
    ASSERT_TRUE(f.settle([&] { return !voice.isNull(); }));
    EXPECT_EQ(f.screen.hub->castVoice(), voice.data());
    EXPECT_EQ(voicedSession, f.screen.hub->joinedSession()) << "the voice listens on the cast session";

    std::unique_ptr<TransportMemberSession> window = f.dial(u"display:w1"_s);
    std::unique_ptr<TransportMemberSession> phone = f.dial(u"phone-1"_s, SessionRole::controller);
    ASSERT_TRUE(window && phone);
    Received<VoiceSourceSet> windowOrders(*window);
    Received<VoiceSourceSet> phoneOrders(*phone);
    ASSERT_TRUE(f.joined(*window) && f.joined(*phone));
    ASSERT_TRUE(f.settle([&] { return !windowOrders.messages.isEmpty(); }));
    EXPECT_EQ(windowOrders.messages.last(), told(false));

    // The second argument marks the fallback input, the third whether this computer is the voice,
    // and the last is the place it heard. Going from told(true, true) to told(true) shows that a
    // change of input alone is passed on as well.
    voice->hears(true, true, true, 3);
    ASSERT_TRUE(f.settle([&] { return windowOrders.messages.last() == told(true, true); }));
    voice->hears(true, false, true, 4);
    ASSERT_TRUE(f.settle([&] { return windowOrders.messages.last() == told(true); }));
    // Taken before the next report, which differs just in its place, 5 after 4, and so changes
    // nothing in the order itself.
    const qsizetype before = windowOrders.messages.size();
    voice->hears(true, false, true, 5);

    std::unique_ptr<TransportMemberSession> late = f.dial(u"display:w2"_s);
    ASSERT_TRUE(late);
    Received<VoiceSourceSet> lateOrders(*late);
    ASSERT_TRUE(f.joined(*late));
    ASSERT_TRUE(f.settle([&] { return !lateOrders.messages.isEmpty(); }))
        << "a window joining during the cast is told though nothing changed";
    EXPECT_EQ(lateOrders.messages.last(), told(true));
    // The first window gets an order again as well, with the same content, so a window has to
    // accept a repeated order.
    ASSERT_TRUE(f.settle([&] { return windowOrders.messages.size() > before; }));
    EXPECT_EQ(windowOrders.messages.last(), told(true));

    f.endCast();
    // Checked directly after the end of the cast, without a wait: the hub has dropped and
    // destroyed the voice by the time endCast() returns.
    EXPECT_EQ(f.screen.hub->castVoice(), nullptr);
    EXPECT_TRUE(voice.isNull()) << "the voice is let go with the cast";
    ASSERT_TRUE(f.settle([&] { return lateOrders.messages.last() == told(false); }));
    ASSERT_TRUE(f.settle([&] { return windowOrders.messages.last() == told(false); }));
    // Checked last, when the windows have had their final order, so anything meant for the phone
    // had the whole cast to arrive.
    EXPECT_TRUE(phoneOrders.messages.isEmpty()) << "only this computer's windows hear of its voice";
    f.close(late);
    f.close(phone);
    f.close(window);
}

TEST_F(CastVoiceTest, ThePlaceThisComputerHeardStandsForTheCastersWhileItIsTheVoice)
{
    withVoice();
    f.caster.hub->setScript(
        SessionScriptMessage{.id = u"talk"_s, .text = u"Good evening"_s, .hash = u"hc"_s});
    f.caster.hub->publish(at(7));
    f.cast();
    ASSERT_TRUE(f.settle([&] { return !voice.isNull(); }));
    std::unique_ptr<TransportMemberSession> window = f.window(u"display:w1"_s);
    ASSERT_TRUE(window);
    // Empty while there is no snapshot yet, which compares unequal to any number, so the waits
    // below can ask from the start.
    const auto position = [&] {
        return window->lastSnapshot() ? window->lastSnapshot()->position : std::nullopt;
    };
    ASSERT_TRUE(f.settle([&] { return position() == 7; }));

    // The report below is expected to leave the position at 7, so the position can't show that it
    // was handled. The revision grows with the next published snapshot and gives the test
    // something to wait for.
    const qint64 published = window->lastSnapshot()->rev;
    voice->hears(true, false, false, 20);
    ASSERT_TRUE(f.settle([&] { return window->lastSnapshot()->rev > published; }));
    EXPECT_EQ(position(), 7) << "not the voice: the caster's place stands";

    voice->hears(true, false, true, 20);
    ASSERT_TRUE(f.settle([&] { return position() == 20; }));
    f.caster.hub->publish(at(30));
    // Waits until the caster's 30 has reached this computer. The window then has to show 21, the
    // heard place, although 30 is the caster's newest.
    ASSERT_TRUE(f.settle([&] { return f.screen.hub->currentRemoteSnapshot()->position == 30; }));
    voice->hears(true, false, true, 21);
    ASSERT_TRUE(f.settle([&] { return position() == 21; }));
    EXPECT_TRUE(window->lastSnapshot()->presentTo.isEmpty());

    // No longer the voice and no place heard: the window goes to 30, the caster's latest place,
    // and not back to the 7 it had before the voice took over.
    voice->hears(true, false, false, std::nullopt);
    ASSERT_TRUE(f.settle([&] { return position() == 30; })) << "the caster's place again";
    f.close(window);
}

} // namespace
