// Screens of the hosted show on the real WebSocket server at 127.0.0.1 and
// through the fake relay, with real member sessions: which member is this
// computer's own window, and the forms and versions a phone receives,
// counted.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/session/testing/received_messages.h"
#include "kestrovale/session/transport_member_session.h"
#include "screen_choices_fake.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Each test builds a hub, hands it the fake screen choices and hosts; then real member sessions
// join as displays, over the loopback server or through the relay. Received collects what a member
// is sent, while the hub itself is asked what it made of that member. The helpers read the hub's
// PIN, address and invite, so they are called only after host().
class HubScreensLoopbackTest : public TestFixture
{
protected:
    HubFixture f{HubLan::loopback};
    ScreenChoicesFake choices;

    // Joins with the PIN, so the device needs no pairing first. The id matters: display:w1 has the
    // form of a window of this computer, phone does not.
    MemberSessionSettings display(const QString &deviceId)
    {
        return MemberSessionSettings{.deviceId = deviceId,
                                     .deviceName = u"Window"_s,
                                     .role = SessionRole::display,
                                     .credential = f.hub->pin()};
    }
    std::unique_ptr<TransportMemberSession> dialLan(MemberSessionSettings settings)
    {
        return f.dialLan(f.hostUrl(), std::move(settings));
    }
    // Takes the relay part of the current invite without checking it, so a relay has to be
    // configured before build() and the hub has to be hosting.
    std::unique_ptr<TransportMemberSession> dialRelay(MemberSessionSettings settings)
    {
        return f.dialRelay(*f.hub->invite()->relay, std::move(settings));
    }
    bool connected(const TransportMemberSession &member) { return f.connected(member); }
    void close(std::unique_ptr<TransportMemberSession> &member) { f.close(member); }
};

TEST_F(HubScreensLoopbackTest, ADisplayWindowOnLoopbackIsThisComputersOwnAndTheSameIdOverTheRelayIsNot)
{
    FakeRelay relay;
    f.settings.relay = relay.config();
    choices.displays = {StripRect{.display = u"d1"_s, .width = 1920, .height = 1080}};
    choices.strips.insert(u"display:w1"_s);
    f.build();
    f.hub->setScreenChoices(choices.hooks());
    f.host();
    // The relay leg has to be up before dialRelay() uses the invite's relay part.
    ASSERT_EQ(f.hub->relayLeg(), 1);
    const StripRect where{.display = u"d1"_s, .x = 0, .y = 900, .width = 1920, .height = 120};

    // The relay's turn comes first, while the member list and ownStrip are still empty. Once the
    // loopback window is in, leftovers of a refused session could not be told from its entries.
    std::unique_ptr<TransportMemberSession> far = dialRelay(display(u"display:w1"_s));
    ASSERT_TRUE(far);
    // A refused dial still gives a session object; the refusal shows when its state becomes
    // terminal.
    ASSERT_TRUE(f.stepUntil([&] { return isTerminal(far->connectionState()); }));
    EXPECT_TRUE(f.hub->members().isEmpty()) << "a window's id from the relay is refused";
    EXPECT_FALSE(f.hub->ownStrip().value());
    close(far);

    std::unique_ptr<TransportMemberSession> window = dialLan(display(u"display:w1"_s));
    ASSERT_TRUE(window && connected(*window));
    // Set up before the window announces its capabilities, so that a form sent in answer would be
    // caught.
    Received<ScreenFormSet> forms(*window);
    window->sendMedia(ScreenCapabilities{
        .caps = {DeviceCapability::strip, DeviceCapability::stripSubtitles}});
    window->sendMedia(StripState{.rect = where, .overlay = true});
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->ownStrip().value().has_value(); }));
    // The window reported no displays, so the list in this state comes from the computer's own
    // choices.
    EXPECT_EQ(f.hub->ownStrip().value(),
              (StripState{.displays = choices.displays, .rect = where, .overlay = true}));
    EXPECT_TRUE(f.hub->hasLocalDisplay());
    EXPECT_FALSE(f.hub->stripStateOf(u"display:w1"_s));
    // The strip for display:w1 is switched on and its capabilities went out ahead of the strip
    // state, so for another device a form would be due by now.
    EXPECT_TRUE(forms.messages.isEmpty()) << "this computer's window is never sent a form";
    close(window);
}

TEST_F(HubScreensLoopbackTest, APhoneReceivesItsFormAndVersionOnlyWhenTheyChange)
{
    f.build();
    f.hub->setScreenChoices(choices.hooks());
    // Both versions name h1, the script's own hash, as their original, so either one belongs to
    // the text that is loaded.
    f.hub->setScript(SessionScriptMessage{
        .id = u"s1"_s,
        .text = u"Good evening"_s,
        .hash = u"h1"_s,
        .versions = {{.orig = u"h1"_s, .lang = u"de"_s, .blocks = {u"Guten Abend"_s}, .ids = {u"b1"_s}},
                     {.orig = u"h1"_s, .lang = u"fr"_s, .blocks = {u"Bonsoir"_s}, .ids = {u"b1"_s}}}});
    choices.strips.insert(u"phone"_s);
    choices.versions.insert(u"phone"_s, u"de"_s);
    f.host();
    std::unique_ptr<TransportMemberSession> phone = dialLan(display(u"phone"_s));
    ASSERT_TRUE(phone && connected(*phone));
    Received<ScreenFormSet> forms(*phone);
    Received<ScriptVersionMessage> versions(*phone);
    phone->sendMedia(ScreenCapabilities{.caps = {DeviceCapability::textVersions, DeviceCapability::strip}});
    // The first form and the German version have to be in before the repeats begin, or the counts
    // below would prove nothing about them.
    ASSERT_TRUE(f.stepUntil([&] { return !forms.messages.isEmpty() && !versions.messages.isEmpty(); }));

    // Three calls with unchanged choices, and then the same capabilities announced again, must not
    // send the phone anything.
    for (int round = 0; round < 3; ++round)
        f.hub->stripChoiceChanged();
    phone->sendMedia(ScreenCapabilities{.caps = {DeviceCapability::textVersions, DeviceCapability::strip}});
    // Going from de to fr makes one more version due, 1 + 1 = 2, while the count of forms has to
    // stay at 1.
    choices.versions.insert(u"phone"_s, u"fr"_s);
    f.hub->syncVersions();
    ASSERT_TRUE(f.stepUntil([&] { return versions.messages.size() == 2; }));
    // The wait above ends with the second version, so one more step is taken before counting, to
    // give a surplus message the chance to show.
    f.stepUntil([] { return true; });
    EXPECT_EQ(forms.messages.size(), 1);
    ASSERT_EQ(versions.messages.size(), 2);
    EXPECT_EQ(versions.messages[0].lang, u"de"_s);
    EXPECT_EQ(versions.messages[1].blocks, QStringList{u"Bonsoir"_s});
    close(phone);
}

} // namespace
