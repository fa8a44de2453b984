// Strips and rigs of the hosted show's screens over the in-memory LAN leg,
// in virtual time: the forms each screen is sent (and when it is sent
// nothing), strip moves, what screens report back, and this computer's own
// strip window.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "hub_test_support.h"
#include "screen_choices_fake.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <string>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A look whose every value differs from its default, opacity 0.2.
StripLook faintLook()
{
    return StripLook::of({.opacity = 0.2,
                          .highlight = u"focus"_s,
                          .color = 0xFF112233u,
                          .fontScale = 1.5,
                          .lineSpacing = 1.2,
                          .paragraphs = true,
                          .wordsBefore = 3,
                          .wordsAfter = 2});
}

// The form for a plain strip. faintLook asks for an opacity of 0.2, yet 0.3 is expected, as such a
// strip keeps its ground visible. Colour, scales and word counts are left out.
ScreenFormSet shortForm(bool strip)
{
    if (!strip)
        return ScreenFormSet{.strip = false};
    return ScreenFormSet{.strip = true, .opacity = 0.3, .highlight = u"focus"_s};
}

// The form for a strip set apart: faintLook's values go through unchanged, the 0.2 included. full
// is false and overlay true because the test puts the phone in fullOff and overlays; with the
// strip off, full is true all the same.
ScreenFormSet wholeForm(bool strip)
{
    if (!strip)
        return ScreenFormSet{.strip = false, .full = true};
    return ScreenFormSet{.strip = true,
                         .opacity = 0.2,
                         .highlight = u"focus"_s,
                         .full = false,
                         .color = 0xFF112233,
                         .fontScale = 1.5,
                         .lineSpacing = 1.2,
                         .paragraphs = true,
                         .wordsBefore = 3,
                         .wordsAfter = 2,
                         .overlay = true};
}

// Screens join over the in-memory LAN and announce what they can do, and the hub answers with
// forms made from the fake's choices. A test edits choices, calls stripChoiceChanged() and reads
// what the LAN leg sent. Hub calls name a screen by its member id, such as phone, while the LAN
// leg goes by connection, such as p. SetUp hosts at once, so a choice has to be made before the
// screen announces itself or be followed by stripChoiceChanged().
class HubScreensTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    ScreenChoicesFake choices;
    int changes = 0;

    void SetUp() override
    {
        f.build();
        f.hub->setScreenChoices(choices.hooks());
        // Connected before host(), so hosting and joining can raise the count too. Tests therefore
        // compare it with a value taken right before the step in question.
        QObject::connect(f.hub.get(), &DesktopConnectivity::changed, [this] { ++changes; });
        f.host();
    }
    // Delivers a message as if the peer had sent it and then steps the fixture, so that the hub's
    // answer can be checked on the next line.
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        f.stepUntil([] { return true; });
    }
    /// A phone on the LAN, member id "phone", on connection "p".
    void joinPhone(DeviceCapabilities caps)
    {
        // Set before the join, so that the hub sees a peer on another machine. The w connections
        // further down get no such entry and pass for windows of this computer.
        f.peerAddresses.insert(u"p"_s, QHostAddress(u"192.168.1.20"_s));
        ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin(), SessionRole::display));
        from(u"p"_s, ScreenCapabilities{.caps = caps});
    }
    // Gives every form sent on that connection so far, in order, so comparing the whole list also
    // catches a surplus one.
    QList<ScreenFormSet> formsTo(const QString &peer) const { return f.lan()->sentOf<ScreenFormSet>(peer); }
};

struct FormRow {
    std::string name;
    DeviceCapabilities caps;
    bool stripFirst = false;
    /// What the screen was sent once it announced itself, then after its
    /// strip was switched over.
    QList<ScreenFormSet> first;
    QList<ScreenFormSet> afterSwitch;
};

// gtest finds this by argument-dependent lookup and prints the row's name in place of its bytes.
void PrintTo(const FormRow &row, std::ostream *out)
{
    *out << row.name;
}

class HubScreenForms : public HubScreensTest, public ::testing::WithParamInterface<FormRow>
{};

TEST_P(HubScreenForms, AScreenIsSentItsFormOnlyWhenItDiffersFromWhatItShows)
{
    const FormRow &row = GetParam();
    // The same look, overlay and full-prompter choices hold for every row, so what is sent differs
    // only by the capabilities and the strip. They are made before the phone joins, as its
    // announcement already draws the first form.
    choices.looks.insert(u"phone"_s, faintLook());
    choices.overlays.insert(u"phone"_s);
    choices.fullOff.insert(u"phone"_s);
    if (row.stripFirst)
        choices.strips.insert(u"phone"_s);
    joinPhone(row.caps);
    EXPECT_EQ(formsTo(u"p"_s), row.first);

    if (row.stripFirst)
        choices.strips.remove(u"phone"_s);
    else
        choices.strips.insert(u"phone"_s);
    f.hub->stripChoiceChanged();
    f.stepUntil([] { return true; });
    // Nothing clears the list in between, so it has to be the first forms followed by the new
    // ones: for the first row, strip on and then strip off.
    EXPECT_EQ(formsTo(u"p"_s), row.first + row.afterSwitch);
}

// Both kinds of strip start once switched on and once switched off. Off is what a screen shows
// anyway, so those rows begin with an empty list. The last row has its strip switched on as well,
// but without a strip capability both lists stay empty.
INSTANTIATE_TEST_SUITE_P(
    Forms, HubScreenForms,
    ::testing::Values(
        FormRow{.name = "a plain strip gets the short form with its ground kept visible, then strip off",
                .caps = {DeviceCapability::strip},
                .stripFirst = true,
                .first = {shortForm(true)},
                .afterSwitch = {shortForm(false)}},
        FormRow{.name = "a plain strip that is off is sent nothing until its strip goes on",
                .caps = {DeviceCapability::strip},
                .stripFirst = false,
                .first = {},
                .afterSwitch = {shortForm(true)}},
        FormRow{.name = "a strip set apart gets the whole look, then strip off with the full prompter",
                .caps = {DeviceCapability::strip, DeviceCapability::stripSubtitles},
                .stripFirst = true,
                .first = {wholeForm(true)},
                .afterSwitch = {wholeForm(false)}},
        FormRow{.name = "a strip set apart that is off is sent nothing until its strip goes on",
                .caps = {DeviceCapability::strip, DeviceCapability::stripSubtitles},
                .stripFirst = false,
                .first = {},
                .afterSwitch = {wholeForm(true)}},
        FormRow{.name = "a screen that shows no strip is never sent a form",
                .caps = {DeviceCapability::textVersions},
                .stripFirst = false,
                .first = {},
                .afterSwitch = {}}),
    RowName());

TEST_F(HubScreensTest, ChoicesThatChangedNothingSendNothingAgain)
{
    choices.strips.insert(u"phone"_s);
    joinPhone({DeviceCapability::strip});
    ASSERT_EQ(formsTo(u"p"_s).size(), 1);
    f.hub->stripChoiceChanged();
    f.hub->stripChoiceChanged();
    // Announcing the same capabilities again on the same connection is no reason to repeat the
    // form.
    from(u"p"_s, ScreenCapabilities{.caps = {DeviceCapability::strip}});
    EXPECT_EQ(formsTo(u"p"_s).size(), 1);

    choices.looks.insert(u"phone"_s, faintLook());
    f.hub->stripChoiceChanged();
    f.stepUntil([] { return true; });
    // The first entry is the default look sent after the join, the second the changed one; the
    // three repeats between them added nothing.
    EXPECT_EQ(formsTo(u"p"_s),
              (QList<ScreenFormSet>{ScreenFormSet::showing(StripLook(), true, {}), shortForm(true)}));
}

TEST_F(HubScreensTest, AScreenBackOnANewConnectionIsToldItsFormAnew)
{
    choices.strips.insert(u"phone"_s);
    joinPhone({DeviceCapability::strip});
    ASSERT_EQ(formsTo(u"p"_s).size(), 1);
    f.lan()->leave(u"p"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().isEmpty(); }));
    EXPECT_FALSE(f.hub->showsStrip(u"phone"_s)) << "what a member announced leaves with it";

    ASSERT_TRUE(joinInMemory(f, u"p2"_s, u"phone"_s, f.hub->pin(), SessionRole::display));
    // The strip is still chosen for the phone, but its capabilities went with the old connection,
    // so even this call has nobody to send a form to.
    f.hub->stripChoiceChanged();
    f.stepUntil([] { return true; });
    EXPECT_TRUE(formsTo(u"p2"_s).isEmpty()) << "not before it announced its strip again";
    from(u"p2"_s, ScreenCapabilities{.caps = {DeviceCapability::strip}});
    // The form is the one p already got and is sent all the same: what a screen was last told
    // counts for one connection only.
    EXPECT_EQ(formsTo(u"p2"_s).size(), 1);
}

TEST_F(HubScreensTest, ThisComputersOwnWindowIsNeverSentAFormAndItsStripIsThisComputersOwn)
{
    choices.displays = {StripRect{.display = u"d1"_s, .width = 1920, .height = 1080},
                        StripRect{.display = u"d2"_s, .width = 1280, .height = 720}};
    // With its strip switched on and both strip capabilities announced, another device would be
    // sent a form here; only being this computer's window prevents it.
    choices.strips.insert(u"display:w1"_s);
    ASSERT_TRUE(joinInMemory(f, u"w"_s, u"display:w1"_s, f.hub->pin(), SessionRole::display));
    from(u"w"_s, ScreenCapabilities{.caps = {DeviceCapability::strip, DeviceCapability::stripSubtitles}});
    f.hub->stripChoiceChanged();
    f.stepUntil([] { return true; });
    EXPECT_TRUE(formsTo(u"w"_s).isEmpty());

    const StripRect where{.display = u"d2"_s, .x = 20, .y = 600, .width = 1200, .height = 90};
    const int before = changes;
    // The window names d2 alone while choices holds d1 and d2, so the result shows which of the
    // two lists was kept.
    from(u"w"_s,
         StripState{.displays = {StripRect{.display = u"d2"_s, .width = 1280, .height = 720}},
                    .rect = where,
                    .overlay = true});
    EXPECT_FALSE(f.hub->stripStateOf(u"display:w1"_s));
    EXPECT_EQ(f.hub->ownStrip().value(),
              (StripState{.displays = choices.displays, .rect = where, .overlay = true}))
        << "the window's own display list is replaced by this computer's";
    EXPECT_GT(changes, before);
}

TEST_F(HubScreensTest, AStripStateOfAnotherDeviceIsKeptAndToldOnlyWhenItChanges)
{
    joinPhone({DeviceCapability::strip});
    const StripState state{.displays = {StripRect{.display = u"main"_s, .width = 390, .height = 844}},
                           .rect = StripRect{.display = u"main"_s, .y = 700, .width = 390, .height = 80},
                           .overlay = false};
    int before = changes;
    from(u"p"_s, state);
    EXPECT_EQ(f.hub->stripStateOf(u"phone"_s), state);
    EXPECT_EQ(changes, before + 1);
    before = changes;
    // The hub compares the report with the state it holds, so an equal one raises no further
    // change.
    from(u"p"_s, state);
    EXPECT_EQ(changes, before);
    // The phone's strip has a place too, but it stays under the phone's id and never becomes this
    // computer's own.
    EXPECT_FALSE(f.hub->ownStrip().value());
}

TEST_F(HubScreensTest, ADeviceOnTheLanCallingItselfADisplayWindowNeverSetsThisComputersStrip)
{
    // The id has the form of a window of this computer, but the address belongs to another
    // machine, and that is what must decide.
    f.peerAddresses.insert(u"x"_s, QHostAddress(u"192.168.1.66"_s));
    // The result is left unchecked, since the test holds whether the hub lets the device in or
    // turns it away: its strip state must end up nowhere.
    joinInMemory(f, u"x"_s, u"display:x"_s, f.hub->pin(), SessionRole::display);
    from(u"x"_s, StripState{.rect = StripRect{.display = u"d1"_s, .width = 100, .height = 10}});
    EXPECT_FALSE(f.hub->ownStrip().value());
    EXPECT_FALSE(f.hub->stripStateOf(u"display:x"_s));
}

TEST_F(HubScreensTest, ClosingTheOwnStripKeepsTheDisplaysAndTellsOnce)
{
    f.hub->ownStripClosed();
    EXPECT_FALSE(f.hub->ownStrip().value()) << "nothing to close before a window said where it is";

    choices.displays = {StripRect{.display = u"d1"_s, .width = 1920, .height = 1080}};
    ASSERT_TRUE(joinInMemory(f, u"w"_s, u"display:w1"_s, f.hub->pin(), SessionRole::display));
    from(u"w"_s,
         StripState{.rect = StripRect{.display = u"d1"_s, .width = 1000, .height = 80}, .overlay = true});
    ASSERT_TRUE(f.hub->ownStrip().value() && f.hub->ownStrip().value()->rect);

    int before = changes;
    f.hub->ownStripClosed();
    // After closing, ownStrip still holds a state, with the displays but no rect. That differs
    // from the empty value it has before a window reported.
    EXPECT_EQ(f.hub->ownStrip().value(),
              (StripState{.displays = choices.displays, .rect = {}, .overlay = false}));
    EXPECT_EQ(changes, before + 1);
    before = changes;
    f.hub->ownStripClosed();
    EXPECT_EQ(changes, before) << "closed already";
}

/// This computer's display list answering only when the test opens its
/// gate, one gate per ask.
class HubOwnStripWaitTest : public HubScreensTest
{
protected:
    // Held by pointer, because a waiting listedAt() keeps a reference to its gate while further
    // gates are added.
    std::deque<std::unique_ptr<TestGate>> gates;

    void SetUp() override
    {
        HubScreensTest::SetUp();
        ScreenChoices hooks = choices.hooks();
        hooks.ownDisplays = [this] {
            gates.push_back(std::make_unique<TestGate>());
            return listedAt(*gates.back(), choices.displays);
        };
        // Replaces the hooks SetUp of the base class gave the hub. The window joins after this, so
        // its reports already ask the gated list.
        f.hub->setScreenChoices(std::move(hooks));
        choices.displays = {StripRect{.display = u"d1"_s, .width = 1920, .height = 1080}};
        ASSERT_TRUE(joinInMemory(f, u"w"_s, u"display:w1"_s, f.hub->pin(), SessionRole::display));
    }
    // displays is taken by value, so the coroutine keeps the list as it was when asked, whatever
    // choices holds by the time the gate opens. The gate is only referred to and has to outlive
    // the wait.
    static QCoro::Task<QList<StripRect>> listedAt(TestGate &gate, QList<StripRect> displays)
    {
        co_await gate.wait();
        co_return displays;
    }
    static StripRect at(double y)
    {
        return StripRect{.display = u"d1"_s, .y = y, .width = 1920, .height = 100};
    }
};

TEST_F(HubOwnStripWaitTest, TheNewestReportWinsWhicheverDisplayListAnswersFirst)
{
    from(u"w"_s, StripState{.rect = at(100)});
    from(u"w"_s, StripState{.rect = at(800)});
    // Neither report has been answered yet, so gates[0] belongs to the place at 100 and gates[1]
    // to the one at 800.
    ASSERT_EQ(gates.size(), 2u);
    // The newer report is answered first. Opening its gate lets it finish at once, so the strip is
    // read without a step in between.
    gates[1]->open();
    EXPECT_EQ(f.hub->ownStrip().value()->rect, at(800));
    gates[0]->open();
    EXPECT_EQ(f.hub->ownStrip().value()->rect, at(800)) << "the older place came late, and is stale";
}

TEST_F(HubOwnStripWaitTest, AReportOverTakenByTheClosingOfTheStripSetsNothing)
{
    from(u"w"_s, StripState{.rect = at(100)});
    // The closing is newer than the waiting report, so the late answer must not bring the closed
    // strip back.
    f.hub->ownStripClosed();
    gates[0]->open();
    EXPECT_FALSE(f.hub->ownStrip().value());
}

TEST_F(HubOwnStripWaitTest, AReportStillWaitingWhenTheHubGoesTouchesNothing)
{
    from(u"w"_s, StripState{.rect = at(100)});
    // The gate belongs to the test and outlives the hub, so opening it resumes a report whose hub
    // is already gone. No hub is left to ask, so the test can only show that this ends without
    // touching freed memory.
    f.stop();
    f.hub.reset();
    gates[0]->open();
    SUCCEED() << "the sanitizers watch the pass end";
}

TEST_F(HubScreensTest, AStripMovesOnlyOnAScreenThatSetsItApart)
{
    const StripRect where{.display = u"main"_s, .x = 0, .y = 600, .width = 390, .height = 100};
    joinPhone({DeviceCapability::strip});
    f.hub->placeStrip(u"phone"_s, where);
    f.stepUntil([] { return true; });
    EXPECT_TRUE(f.lan()->sentOf<StripPlace>(u"p"_s).isEmpty()) << "a plain strip has no place of its own";

    // A later announcement on the same connection replaces the earlier one, so the phone now sets
    // its strip apart without joining again.
    from(u"p"_s, ScreenCapabilities{.caps = {DeviceCapability::strip, DeviceCapability::stripSubtitles}});
    EXPECT_TRUE(f.hub->setsStripApart(u"phone"_s));
    f.hub->placeStrip(u"phone"_s, where);
    // No tablet is in the show; the call has to pass without effect on the phone's list.
    f.hub->placeStrip(u"tablet"_s, where);
    f.stepUntil([] { return true; });
    EXPECT_EQ(f.lan()->sentOf<StripPlace>(u"p"_s), QList<StripPlace>{StripPlace{.rect = where}});

    f.stop();
    EXPECT_FALSE(f.hub->setsStripApart(u"phone"_s));
    // After the stop the phone no longer counts as setting its strip apart, so the list stays at
    // the one place sent before.
    f.hub->placeStrip(u"phone"_s, where);
    EXPECT_EQ(f.lan()->sentOf<StripPlace>(u"p"_s).size(), 1);
}

TEST_F(HubScreensTest, ARigIsSetOnlyOnAScreenThatReportedOne)
{
    joinPhone({DeviceCapability::display});
    // The order is dropped and not kept for later: once the phone has reported a rig, only the
    // order given after that is in the list.
    f.hub->setScreenRig(u"phone"_s, true, std::nullopt, 1.5);
    f.stepUntil([] { return true; });
    EXPECT_TRUE(f.lan()->sentOf<ScreenRigSet>(u"p"_s).isEmpty());

    from(u"p"_s, ScreenRigState{});
    f.hub->setScreenRig(u"phone"_s, std::nullopt, std::nullopt, std::nullopt);
    f.hub->setScreenRig(u"phone"_s, true, std::nullopt, 1.5);
    f.hub->setScreenRig(u"tablet"_s, true, true, 1.0);
    f.stepUntil([] { return true; });
    // A value that was not given travels as absent, not as false, so the order names only the
    // mirroring and the text scale that were set.
    const ScreenRigSet expected{.mirrorH = true, .mirrorV = std::nullopt, .textScale = 1.5};
    EXPECT_EQ(f.lan()->sentOf<ScreenRigSet>(u"p"_s), QList{expected})
        << "an order without a value does not read on the screen, so it is not sent";
}

TEST_F(HubScreensTest, VoiceInputsAreRememberedWithTheDeviceAndToldOnlyWhenTheyChange)
{
    joinPhone({DeviceCapability::display});
    const VoiceInputs inputs{.ok = true,
                             .inputs = {VoiceInput{.id = u"mic-1"_s, .name = u"Headset"_s}},
                             .chosen = u"mic-1"_s};
    int before = changes;
    from(u"p"_s, inputs);
    EXPECT_EQ(f.hub->voiceInputsOf(u"phone"_s), inputs);
    // The report goes into the known-devices store as well, under the device id, where the inputs
    // and the chosen one can be read without asking the hub.
    const std::optional<RememberedVoiceInputs> remembered = f.knownDevices->lastVoiceInputsOf(u"phone"_s);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->inputs, inputs.inputs);
    EXPECT_EQ(remembered->chosen, u"mic-1"_s);
    EXPECT_EQ(changes, before + 1);
    before = changes;
    from(u"p"_s, inputs);
    EXPECT_EQ(changes, before);

    // The result tells whether there was a member to send to: true for the phone, false for the
    // absent tablet. Unlike a rig order without values, a VoiceSourceSet with nothing set is still
    // sent.
    EXPECT_TRUE(f.hub->sendVoiceSource(u"phone"_s, VoiceSourceSet{}));
    EXPECT_FALSE(f.hub->sendVoiceSource(u"tablet"_s, VoiceSourceSet{}));
    f.stepUntil([] { return true; });
    EXPECT_EQ(f.lan()->sentOf<VoiceSourceSet>(u"p"_s).size(), 1);
}

} // namespace
