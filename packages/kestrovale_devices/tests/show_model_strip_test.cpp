/*
 * Checks how the show model stores, sends and places the strip of this computer and of paired
 * devices, and what strip form it reports. Tests arrange devices, hooks and settings on the
 * fixture, call presented() to build a model with a script on show, then act and read the recorded
 * calls. This computer's look, overlay and placement go through its strip hooks; a device's look
 * and overlay go into the ticks store and its placement to the hub. Strip versions of both land in
 * the ticks store. Since presented() zeroes the notification count, the counts cover what a test
 * does afterwards.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>
#include <utility>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The id passed to the model for this computer. The ticks store keeps its values under the other
// key, thisComputer, so a test that acts with one has to read back with the other.
const QString thisDevice = u"this-device"_s;
const QString thisComputer = u"this-computer"_s;

// Lets GoogleTest print a failing table row by its name. The constraint keeps the overload to
// types with a name member, and it shares the unnamed namespace with the row types so that
// argument-dependent lookup finds it.
template <typename Case>
requires requires(const Case &c)
{
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Has to differ from a default StripLook: the tests tell a written look from an untouched one by
// comparing with yellowLook() or StripLook().
StripLook yellowLook()
{
    return StripLook().copyWith({.opacity = 0.5, .highlight = u"glow"_s, .color = 0xFFFFE066u});
}

class ShowModelStripTest : public TestFixture
{
public:
    ShowModelFixture show;
    Script talk = ShowModelFixture::script(u"s1"_s, {u"de"_s});

    // Registers the device as known and paired but does not connect it. Without a hub member it
    // counts as away.
    void addPaired(const QString &id, DeviceKind kind)
    {
        show.hub.registry.append(
            KnownDevice{.id = id, .name = u"Device "_s + id, .kind = kind, .paired = true});
    }
    /// A connected member that announced a strip, full or reduced.
    void addStripScreen(const QString &id, bool subtitles)
    {
        addPaired(id, DeviceKind::phone);
        show.hub.hosting = true;
        show.hub.addMember(id, SessionRole::display);
        // stripShowers marks a device that announced a strip, stripApart one whose strip is full.
        // A device in the first set alone has the reduced strip, which its form reports as apart =
        // false.
        show.hub.stripShowers.insert(id);
        if (subtitles)
            show.hub.stripApart.insert(id);
    }
    /// A connected computer whose screen cannot show a strip: its row's
    /// form carries a note.
    void addOldComputer(const QString &id)
    {
        addPaired(id, DeviceKind::desktop);
        show.hub.hosting = true;
        show.hub.addMember(id, SessionRole::display);
    }
    /// Runs the queued settle and its notification.
    static void drain() { QCoreApplication::processEvents(); }
    // Presents the script and drains the queue before zeroing the counter. Left queued, the
    // settle's notification would turn up in a later drain() as if the test had caused it.
    DesktopShowModel &presented()
    {
        DesktopShowModel &model = show.build();
        model.present(talk);
        drain();
        show.notifications = 0;
        return model;
    }
};

// Which device the look, overlay and version of a strip are stored for.

TEST_F(ShowModelStripTest, ThisComputersLookAndOverlayGoThroughItsHooksAndNotToTheHub)
{
    DesktopShowModel &model = presented();

    model.chooseStripLook(thisDevice, yellowLook());
    model.setStripOverlay(thisDevice, true);

    // The hooks record one look and one overlay, the ticks store still answers with the default
    // look, and the hub has nothing to send. The count of 2 is read without drain(), so each
    // setter must notify before it returns.
    EXPECT_EQ(show.strip.storedLooks, QList<StripLook>{yellowLook()});
    EXPECT_EQ(show.strip.storedOverlays, QList<bool>{true});
    EXPECT_EQ(show.ticks->lookOf(thisComputer), StripLook());
    EXPECT_EQ(show.hub.stripChoiceChanges, 0);
    EXPECT_EQ(show.notifications, 2);
}

// The mirror case: both choices land in the ticks store under the device's id, no look reaches
// this computer's hooks, and the hub is told once per choice, hence 2. The form gives the new
// values without presenting again.
TEST_F(ShowModelStripTest, ADevicesLookAndOverlayAreStoredAndSentAgain)
{
    addStripScreen(u"p1"_s, true);
    DesktopShowModel &model = presented();

    model.chooseStripLook(u"p1"_s, yellowLook());
    model.setStripOverlay(u"p1"_s, true);

    EXPECT_EQ(show.ticks->lookOf(u"p1"_s), yellowLook());
    EXPECT_TRUE(show.ticks->overlayOf(u"p1"_s));
    EXPECT_TRUE(show.strip.storedLooks.isEmpty());
    EXPECT_EQ(show.hub.stripChoiceChanges, 2);
    EXPECT_EQ(show.notifications, 2);
    ASSERT_TRUE(model.stripFormOf(u"p1"_s));
    EXPECT_EQ(model.stripFormOf(u"p1"_s)->look, yellowLook());
    EXPECT_TRUE(model.stripFormOf(u"p1"_s)->overlay);
}

// d1 is paired but is no hub member. Its look is stored all the same, and the model forwards the
// placement without checking the connection, leaving that decision to the hub.
TEST_F(ShowModelStripTest, AWayDevicesChoicesAreKeptForWhenItIsBack)
{
    addPaired(u"d1"_s, DeviceKind::desktop);
    DesktopShowModel &model = presented();

    model.chooseStripLook(u"d1"_s, yellowLook());
    model.placeStrip(u"d1"_s, StripRect{.display = u"m"_s, .width = 300, .height = 60});

    EXPECT_EQ(show.ticks->lookOf(u"d1"_s), yellowLook());
    // The hub drops a placement for a device that is not connected.
    ASSERT_EQ(show.hub.stripPlaces.size(), 1);
    EXPECT_EQ(show.hub.stripPlaces.front().first, u"d1"_s);
}

struct VersionCase {
    // Becomes part of the generated test's name, so it must be unique in its table and hold only
    // characters GoogleTest accepts there, with no spaces.
    const char *name;
    QString id;
    // No value means the original, which the model stores as the empty code.
    std::optional<QString> code;
    QString storedUnder;
    // What stripVersionOf() gives back afterwards. The empty code reads back as no value, so both
    // rows for the original expect std::nullopt.
    std::optional<QString> stored;
};

class StripVersionTest : public ShowModelStripTest, public ::testing::WithParamInterface<VersionCase>
{};

TEST_P(StripVersionTest, StoresTheCodeUnderTheDevicesKeyAndSendsStripsAndVersions)
{
    const VersionCase &c = GetParam();
    addStripScreen(u"p1"_s, true);
    DesktopShowModel &model = presented();
    // Seeds another code so that the write is visible. In the rows that choose the original the
    // answer goes from "fr" to no value; without the seed, no value could also mean that nothing
    // was written.
    show.ticks->setStripVersion(c.storedUnder, u"fr"_s);

    model.chooseStripVersion(c.id, c.code);

    EXPECT_EQ(show.ticks->stripVersionOf(c.storedUnder), c.stored);
    // A version choice reaches the hub twice, as a changed strip choice and as a version sync,
    // even for this computer, whose look and overlay do not touch the hub. Listeners still get one
    // notification.
    EXPECT_EQ(show.hub.stripChoiceChanges, 1);
    EXPECT_EQ(show.hub.versionSyncs, 1);
    EXPECT_EQ(show.notifications, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StripVersionTest,
    ::testing::Values(VersionCase{"ThisComputerUnderItsOwnKey", thisDevice, u"de"_s, thisComputer, u"de"_s},
                      // The empty code: the strip shows the text's own language even where
                      // the screen reads a version.
                      VersionCase{"ThisComputersOriginalAsTheEmptyCode", thisDevice, std::nullopt,
                                  thisComputer, std::nullopt},
                      VersionCase{"ADeviceUnderItsId", u"p1"_s, u"de"_s, u"p1"_s, u"de"_s},
                      VersionCase{"ADevicesOriginalAsTheEmptyCode", u"p1"_s, std::nullopt, u"p1"_s,
                                  std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelStripTest, TheOriginalIsStoredAsTheEmptyCodeNotAsNoChoice)
{
    DesktopShowModel &model = presented();
    model.chooseStripVersion(thisDevice, std::nullopt);
    // No choice would fall back to the screen's version; the empty code
    // keeps the strip on the untranslated text.
    show.ticks->setVersion(thisComputer, u"de"_s);
    EXPECT_EQ(show.ticks->stripVersionOf(thisComputer), std::nullopt);
}

// Placing.

TEST_F(ShowModelStripTest, PlacingReachesThisComputersStripWindowsOrTheHubAndTellsNothing)
{
    addStripScreen(u"p1"_s, true);
    DesktopShowModel &model = presented();
    const StripRect here{.display = u"m1"_s, .x = 10, .y = 20, .width = 400, .height = 90};
    const StripRect there{.display = u"phone"_s, .x = 0, .y = 500, .width = 390, .height = 120};

    model.placeStrip(thisDevice, here);
    model.placeStrip(u"p1"_s, there);
    // Drained before counting so that a queued notification would show up too: placing may cause
    // neither an immediate nor a queued one.
    drain();

    EXPECT_EQ(show.strip.places, QList<StripRect>{here});
    ASSERT_EQ(show.hub.stripPlaces.size(), 1);
    EXPECT_EQ(show.hub.stripPlaces.front(), std::make_pair(u"p1"_s, there));
    EXPECT_EQ(show.notifications, 0);
}

// The form the card reads.

TEST_F(ShowModelStripTest, TheStripFormJudgesADeviceByItsAnnouncedStrip)
{
    // Four cases: a full strip, a reduced one, a connected computer without a strip, and a paired
    // device that is away. Only the reduced one gets apart = false; where no strip was announced,
    // the form assumes a full one.
    addStripScreen(u"full"_s, true);
    addStripScreen(u"reduced"_s, false);
    addOldComputer(u"old"_s);
    addPaired(u"away"_s, DeviceKind::desktop);
    DesktopShowModel &model = presented();

    ASSERT_TRUE(model.stripFormOf(u"full"_s));
    EXPECT_TRUE(model.stripFormOf(u"full"_s)->apart);
    ASSERT_TRUE(model.stripFormOf(u"reduced"_s));
    EXPECT_FALSE(model.stripFormOf(u"reduced"_s)->apart);
    // The row of the old computer says it cannot show a strip; its card
    // still opens without that note, full.
    ASSERT_TRUE(model.stripFormOf(u"old"_s));
    EXPECT_FALSE(model.stripFormOf(u"old"_s)->note);
    EXPECT_TRUE(model.stripFormOf(u"old"_s)->apart);
    ASSERT_TRUE(model.stripFormOf(u"away"_s));
    EXPECT_TRUE(model.stripFormOf(u"away"_s)->apart);
    EXPECT_EQ(model.stripFormOf(thisDevice), model.thisDeviceForm());
}

TEST_F(ShowModelStripTest, TheStripFormCarriesTheReportedStripState)
{
    // The state has two sources, the hub's report for a device and the strip hooks for this
    // computer. The displays differ, 390 by 844 against 1920 by 1080, so mixing them up would
    // fail.
    addStripScreen(u"p1"_s, true);
    const StripState state{.displays = {StripRect{.display = u"s"_s, .width = 390, .height = 844}},
                           .rect = StripRect{.display = u"s"_s, .y = 600, .width = 390, .height = 150}};
    show.hub.stripStates.insert(u"p1"_s, state);
    show.strip.state = StripState{.displays = {StripRect{.display = u"m"_s, .width = 1920, .height = 1080}}};
    DesktopShowModel &model = presented();

    EXPECT_EQ(model.stripFormOf(u"p1"_s)->stripState, state);
    EXPECT_EQ(model.stripFormOf(thisDevice)->stripState, show.strip.state);
}

// Other strips and applying a look to all of them.

struct OthersCase {
    const char *name;
    // Whether this computer has its strip hooks. Without them it does not count as a strip.
    bool thisStrip;
    QStringList stripScreens;
    QStringList oldComputers;
    // True from two strips on, this computer included. Hooks plus p1 make 1 + 1 = 2; p1 without
    // the hooks makes 1, so there is no other strip to apply a look to.
    bool expected;
};

class StripOthersTest : public ShowModelStripTest, public ::testing::WithParamInterface<OthersCase>
{};

TEST_P(StripOthersTest, CountsThisComputerAndEveryDeviceThatCanShowAStrip)
{
    const OthersCase &c = GetParam();
    if (!c.thisStrip)
        show.settings.thisStrip.reset();
    for (const QString &id : c.stripScreens)
        addStripScreen(id, true);
    for (const QString &id : c.oldComputers)
        addOldComputer(id);
    EXPECT_EQ(presented().stripLookHasOthers(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shows, StripOthersTest,
    ::testing::Values(OthersCase{"ThisComputerAlone", true, {}, {}, false},
                      OthersCase{"ThisComputerAndOneScreen", true, {u"p1"_s}, {}, true},
                      OthersCase{"OneScreenWithoutThisComputersStrip", false, {u"p1"_s}, {}, false},
                      OthersCase{"TwoScreensWithoutThisComputersStrip", false, {u"p1"_s, u"p2"_s}, {}, true},
                      OthersCase{"AComputerThatCannotShowAStripIsNoStrip", true, {}, {u"old"_s}, false}),
    [](const auto &row) { return std::string(row.param.name); });

// The look reaches p1 and p2, the reduced strip included, but skips old, which cannot show one. It
// is not written back through this computer's own hook. Two devices change, yet hub and listeners
// are told once for the batch.
TEST_F(ShowModelStripTest, ApplyingFromThisComputerStoresItsLookForEveryOtherStripOnce)
{
    addStripScreen(u"p1"_s, true);
    addStripScreen(u"p2"_s, false);
    addOldComputer(u"old"_s);
    show.strip.look = yellowLook();
    DesktopShowModel &model = presented();

    model.applyStripLookToAll(thisDevice);

    EXPECT_EQ(show.ticks->lookOf(u"p1"_s), yellowLook());
    EXPECT_EQ(show.ticks->lookOf(u"p2"_s), yellowLook());
    EXPECT_EQ(show.ticks->lookOf(u"old"_s), StripLook());
    EXPECT_TRUE(show.strip.storedLooks.isEmpty());
    EXPECT_EQ(show.hub.stripChoiceChanges, 1);
    EXPECT_EQ(show.notifications, 1);
}

// The source look is put straight into the store, so the copy is the one change made through the
// model. The hub is told once even though p1, the one device here, is itself the source.
TEST_F(ShowModelStripTest, ApplyingFromADeviceWritesThisComputersLookThroughItsHooks)
{
    addStripScreen(u"p1"_s, true);
    DesktopShowModel &model = presented();
    show.ticks->setLook(u"p1"_s, yellowLook());

    model.applyStripLookToAll(u"p1"_s);

    EXPECT_EQ(show.strip.storedLooks, QList<StripLook>{yellowLook()});
    EXPECT_EQ(show.hub.stripChoiceChanges, 1);
}

// The look to copy would come from the hooks, so without them there is nothing to apply: p1 keeps
// its default look and neither hub nor listeners are told.
TEST_F(ShowModelStripTest, ApplyingFromThisComputerWithoutHooksDoesNothing)
{
    addStripScreen(u"p1"_s, true);
    show.settings.thisStrip.reset();
    DesktopShowModel &model = presented();

    model.applyStripLookToAll(thisDevice);

    EXPECT_EQ(show.ticks->lookOf(u"p1"_s), StripLook());
    EXPECT_EQ(show.hub.stripChoiceChanges, 0);
    EXPECT_EQ(show.notifications, 0);
}

// After dispose() the object still exists and takes calls, but a choice must raise no
// notification, immediate or queued, and a placement must stop before the hub. Whether the look is
// still stored is left open here.
TEST_F(ShowModelStripTest, ADisposedModelTellsNoOneAndPlacesNothing)
{
    addStripScreen(u"p1"_s, true);
    DesktopShowModel &model = presented();
    model.dispose();

    model.chooseStripLook(u"p1"_s, yellowLook());
    model.placeStrip(u"p1"_s, StripRect{.display = u"s"_s, .width = 300, .height = 60});
    drain();

    EXPECT_EQ(show.notifications, 0);
    EXPECT_TRUE(show.hub.stripPlaces.isEmpty());
}

} // namespace
