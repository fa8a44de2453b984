// Language versions on the hosted show's screens over the in-memory LAN
// leg, in virtual time: frames counted, to show that each screen is sent
// its version, and the strip's, only when they change.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "hub_test_support.h"
#include "screen_choices_fake.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// orig is the hash of the script that was translated and ties the version to it. The text is a
// single block, and ids names that block.
ScriptVersionMessage versionOf(const QString &hash, const QString &language, const QString &text)
{
    return {.orig = hash, .lang = language, .blocks = {text}, .ids = {u"b1"_s}};
}

// German comes first and French second. The tests pick the expected frames by that index, so the
// order matters.
SessionScriptMessage evening()
{
    return {.id = u"s1"_s,
            .text = u"Good evening"_s,
            .hash = u"h-evening"_s,
            .versions = {versionOf(u"h-evening"_s, u"de"_s, u"Guten Abend"_s),
                         versionOf(u"h-evening"_s, u"fr"_s, u"Bonsoir"_s)}};
}

// Has German only, so a screen set to French finds no version here.
SessionScriptMessage morning()
{
    return {.id = u"s2"_s,
            .text = u"Good morning"_s,
            .hash = u"h-morning"_s,
            .versions = {versionOf(u"h-morning"_s, u"de"_s, u"Guten Morgen"_s)}};
}

// The frame that takes a screen back to the original: no language and no blocks, just the hash of
// the script it applies to.
ScriptVersionMessage untranslated(const QString &hash, bool strip = false)
{
    return {.orig = hash, .strip = strip};
}

// The hub reads the choices through hooks and does not notice when a test changes them. After a
// change it has to be told, by syncVersions() or stripChoiceChanged().
class HubVersionsTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    ScreenChoicesFake choices;

    // The hooks and the script are in place before the hosting starts, so the first screen to join
    // already finds both.
    void SetUp() override
    {
        f.build();
        f.hub->setScreenChoices(choices.hooks());
        f.hub->setScript(evening());
        f.host();
    }
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        settle();
    }
    // Waits for no particular state and just gives work the hub has pending its turn. Checks that
    // nothing was sent need this as much as the others, or they would pass too early.
    void settle()
    {
        f.stepUntil([] { return true; });
    }
    // Joins as a screen and then announces what it can do in a message of its own. Versions are
    // sent only after the second step. A failed ASSERT here ends this helper, not the test that
    // called it.
    void join(const QString &peer, const QString &deviceId, DeviceCapabilities caps)
    {
        ASSERT_TRUE(joinInMemory(f, peer, deviceId, f.hub->pin(), SessionRole::display));
        from(peer, ScreenCapabilities{.caps = caps});
    }
    // An empty language stands for the untranslated text.
    void chooseVersion(const QString &deviceId, const QString &language)
    {
        choices.versions.insert(deviceId, language);
        f.hub->syncVersions();
        settle();
    }
    /// The frames for the full text and for the strip, apart.
    QList<ScriptVersionMessage> framesTo(const QString &peer, bool strip = false) const
    {
        QList<ScriptVersionMessage> frames;
        // The leg's record only grows while it runs, so the tests compare whole lists or totals,
        // not what came since the last check.
        for (const ScriptVersionMessage &frame : f.lan()->sentOf<ScriptVersionMessage>(peer)) {
            if (frame.strip == strip)
                frames.append(frame);
        }
        return frames;
    }
};

TEST_F(HubVersionsTest, AScreenIsSentItsVersionOnceAndTheUntranslatedTextOnceWhenItGoesBack)
{
    join(u"p"_s, u"phone"_s, {DeviceCapability::textVersions});
    EXPECT_TRUE(framesTo(u"p"_s).isEmpty()) << "it shows the untranslated text already";
    EXPECT_TRUE(f.hub->showsVersions(u"phone"_s));

    chooseVersion(u"phone"_s, u"de"_s);
    // Told twice more with nothing changed: the screen must still have just the one frame.
    f.hub->syncVersions();
    f.hub->stripChoiceChanged();
    settle();
    EXPECT_EQ(framesTo(u"p"_s), QList{evening().versions[0]});

    chooseVersion(u"phone"_s, QString());
    EXPECT_EQ(framesTo(u"p"_s), (QList{evening().versions[0], untranslated(u"h-evening"_s)}));

    f.hub->setScript(morning());
    f.hub->setScript(evening());
    settle();
    EXPECT_EQ(framesTo(u"p"_s).size(), 2) << "a new script while untranslated sends nothing";
}

TEST_F(HubVersionsTest, AChosenVersionFollowsTheScriptAndALanguageItLacksGivesTheUntranslatedText)
{
    join(u"p"_s, u"phone"_s, {DeviceCapability::textVersions});
    chooseVersion(u"phone"_s, u"fr"_s);
    f.hub->setScript(morning());
    settle();
    EXPECT_EQ(framesTo(u"p"_s), (QList{evening().versions[1], untranslated(u"h-morning"_s)}))
        << "the new script has no French version";

    // The third frame, after French for the evening and the untranslated morning. Setting the same
    // script again must not make a fourth.
    chooseVersion(u"phone"_s, u"de"_s);
    f.hub->setScript(morning());
    settle();
    EXPECT_EQ(framesTo(u"p"_s).size(), 3) << "the same script again is no change";
    EXPECT_EQ(framesTo(u"p"_s).last(), morning().versions[0]);

    f.hub->withdrawScript();
    settle();
    EXPECT_EQ(framesTo(u"p"_s).last(), untranslated(QString())) << "no script, no version";
}

TEST_F(HubVersionsTest, AStripSetApartGetsItsOwnStreamWhileItsStripIsOn)
{
    // Chosen before the join, so that announcing the capabilities brings both streams at once,
    // German for the full text and French for the strip.
    choices.versions.insert(u"phone"_s, u"de"_s);
    choices.stripVersions.insert(u"phone"_s, u"fr"_s);
    choices.strips.insert(u"phone"_s);
    join(u"p"_s, u"phone"_s,
         {DeviceCapability::textVersions, DeviceCapability::strip, DeviceCapability::stripSubtitles});
    EXPECT_EQ(framesTo(u"p"_s), QList{evening().versions[0]});
    EXPECT_EQ(framesTo(u"p"_s, true), QList{evening().versions[1].asForStrip(true)});

    // The strip's language changes to German while the strip is off. The change is held back and
    // sent only when the strip comes on again.
    choices.strips.remove(u"phone"_s);
    choices.stripVersions.insert(u"phone"_s, u"de"_s);
    f.hub->stripChoiceChanged();
    settle();
    EXPECT_EQ(framesTo(u"p"_s, true).size(), 1) << "no strip frame while the strip is off";

    choices.strips.insert(u"phone"_s);
    f.hub->stripChoiceChanged();
    settle();
    EXPECT_EQ(framesTo(u"p"_s, true).last(), evening().versions[0].asForStrip(true));
    EXPECT_EQ(framesTo(u"p"_s).size(), 1) << "the full text's version did not change";
}

TEST_F(HubVersionsTest, APlainStripGetsNoStripStream)
{
    // The strip is on, but the screen does not announce stripSubtitles and no language is set for
    // its strip, so the full text's frame is the only one.
    choices.versions.insert(u"phone"_s, u"de"_s);
    choices.strips.insert(u"phone"_s);
    join(u"p"_s, u"phone"_s, {DeviceCapability::textVersions, DeviceCapability::strip});
    EXPECT_EQ(framesTo(u"p"_s).size(), 1);
    EXPECT_TRUE(framesTo(u"p"_s, true).isEmpty());
}

TEST_F(HubVersionsTest, AScreenBackOnANewConnectionIsSentItsVersionAnew)
{
    choices.versions.insert(u"phone"_s, u"de"_s);
    join(u"p"_s, u"phone"_s, {DeviceCapability::textVersions});
    ASSERT_EQ(framesTo(u"p"_s).size(), 1);
    f.lan()->leave(u"p"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().isEmpty(); }));
    EXPECT_FALSE(f.hub->showsVersions(u"phone"_s));

    // The same device under a new peer name. What was sent is forgotten with the old connection.
    // Had it been kept for the device, German would count as already there and "p2" would get
    // nothing.
    join(u"p2"_s, u"phone"_s, {DeviceCapability::textVersions});
    EXPECT_EQ(framesTo(u"p2"_s), QList{evening().versions[0]});
}

TEST_F(HubVersionsTest, ThisComputersWindowReadsItsVersionButGetsNoStripStream)
{
    // The window joins like any other member and its choices are found under its id. Its strip is
    // on and it announces stripSubtitles, and still only the full text's version is sent.
    choices.versions.insert(u"display:w1"_s, u"fr"_s);
    choices.strips.insert(u"display:w1"_s);
    join(u"w"_s, u"display:w1"_s,
         {DeviceCapability::textVersions, DeviceCapability::strip, DeviceCapability::stripSubtitles});
    EXPECT_EQ(framesTo(u"w"_s), QList{evening().versions[1]});
    EXPECT_TRUE(framesTo(u"w"_s, true).isEmpty());
}

TEST_F(HubVersionsTest, AStopForgetsWhatScreensAnnouncedAndWereSent)
{
    choices.versions.insert(u"phone"_s, u"de"_s);
    join(u"p"_s, u"phone"_s, {DeviceCapability::textVersions});
    ASSERT_EQ(framesTo(u"p"_s).size(), 1);
    f.stop();
    EXPECT_FALSE(f.hub->showsVersions(u"phone"_s));
    f.host();
    // Joined without the join() helper, which would announce the capabilities straight away and
    // hide the state in between.
    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin(), SessionRole::display));
    settle();
    // The choice of German outlives the stop, so only the missing announcement holds the frame
    // back. The empty list also shows that the frame from the first run is no longer counted.
    EXPECT_TRUE(framesTo(u"p"_s).isEmpty()) << "a new run's member reads versions once it says it can";
    from(u"p"_s, ScreenCapabilities{.caps = {DeviceCapability::textVersions}});
    EXPECT_EQ(framesTo(u"p"_s).size(), 1);
}

} // namespace
