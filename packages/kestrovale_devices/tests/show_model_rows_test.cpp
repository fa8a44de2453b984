/*
 * Fakes the sources a show model reads from and checks the rows, phase and start permission it
 * then reports. A test fills the fakes of the fixture (hub, screens, ticks, aliases, voice,
 * prompter), calls build(), and then questions show.model; checks that need a text also call
 * present() after build(). The table tests share one base class with the arrange steps, and their
 * cases carry the changes to the fakes along with the values the model must report. Device tables
 * mostly use the single id "d", so that rowOf() can pick out the row under test. A few tests go on
 * changing the fakes after build() and expect the answers to follow.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/rirurozari/voice_cause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The tables spell these digits out in the detail "at 1700000000000", so a change here has to be
// made there as well.
constexpr qint64 lastSeen = 1'700'000'000'000;

/// A failing case of a table is named, not dumped as bytes.
template <typename Case>
requires requires(const Case &c)
{
    c.name;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case structs. A new case struct gets it by having a printable `name` member.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Public: the arrange steps of the tables below use it.
class ShowModelRowsTest : public TestFixture
{
public:
    // The fakes in here are filled before build(); show.model is used only after that call.
    ShowModelFixture show;

    /// A paired device of the registry, last seen at `lastSeen`.
    void addPaired(const QString &id, const QString &name, DeviceKind kind = DeviceKind::phone,
                   DeviceTier tier = DeviceTier::screen)
    {
        // The tier reaches the hub as a yes or no: DeviceTier::linked gives true and any other
        // tier false, so the default `screen` gives false.
        show.hub.addPaired(id, name, kind, tier == DeviceTier::linked, lastSeen);
    }
    /// A connected device: in the registry and a member of the hosted session.
    void addMember(const QString &id, SessionRole role, DeviceKind kind = DeviceKind::phone)
    {
        // The name comes from the id, so member "d" is called "Device d" unless a test gives it an
        // alias. The device also gets the `lastSeen` time through addPaired().
        addPaired(id, u"Device "_s + id, kind);
        show.hub.hosting = true;
        show.hub.addMember(id, role);
    }
    // Gives the first row with this id, or nothing if there is none. The rows are asked for again
    // on each call, so a test can change a fake and call this again to see the effect.
    std::optional<DeviceRow> rowOf(const QString &id) const
    {
        // Both iterators of the search must belong to one list, so the rows are held in a local
        // variable.
        const QList<DeviceRow> rows = show.model->rows();
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                        [&](const DeviceRow &row) { return row.id == id; });
        // The row is copied into the result, because `found` points into a list that ends with
        // this call.
        return found == rows.cend() ? std::nullopt : std::optional<DeviceRow>(*found);
    }
    // Keeps the order of the rows, so one comparison with a list of ids checks which rows exist
    // and how they are sorted.
    QStringList idsOf(const QList<DeviceRow> &rows) const
    {
        QStringList ids;
        for (const DeviceRow &row : rows)
            ids.append(row.id);
        return ids;
    }
    /// A read whose present targets make the show live.
    std::shared_ptr<FakeShowRead> liveRead(const QStringList &targets = {u"elsewhere"_s})
    {
        // The prompter holds on to the read it starts, so callers may drop the returned pointer;
        // others use it to set flags such as `led` or `isEnded`. The default target "elsewhere" is
        // no device of these tests, so a device row cannot count as showing by being a target.
        // With an empty list the targets do not make the show live.
        auto read = show.prompter.startRead(ShowModelFixture::script(u"s1"_s));
        read->targets = targets;
        return read;
    }
    static ShowScreen display(const QString &displayId, const QString &name, bool present = true)
    {
        // The row of a display has this same id: display "1" is found as
        // "this-computer:display:1", also in the ticks, the wanted list and the window states.
        return ShowScreen{.id = u"this-computer:display:"_s + displayId,
                          .name = name,
                          .displayId = displayId,
                          .present = present};
    }
    static ShowScreen separateWindow()
    {
        // Unlike a display it has no displayId. Its plain name "window" is not what the row shows;
        // the model is expected to name that row "Separate window".
        return ShowScreen{.id = u"this-computer:window"_s, .name = u"window"_s, .present = true};
    }
};

// A case that leaves out `detail` or `statusWords` still checks them: the missing value is an
// empty optional, and the row must then have none either.
struct StatusCase {
    // Also becomes the last part of the test's name, so it must be unique within its table and
    // hold only letters, digits and underscores.
    const char *name;
    // Receives the running test as its argument, because the table exists apart from any test
    // object.
    std::function<void(ShowModelRowsTest &)> arrange;
    DeviceRowStatus status;
    std::optional<QString> detail;
    std::optional<QString> statusWords;
};

// WithParamInterface adds only GetParam() to the shared base, so table tests and plain TEST_F
// tests use the same arrange steps.
class DeviceRowStatusTest : public ShowModelRowsTest, public ::testing::WithParamInterface<StatusCase>
{};

// Every case looks at the device "d".
TEST_P(DeviceRowStatusTest, RowOfTheDeviceHasItsStatus)
{
    // The case fills the fakes first, so that the model is built on the arranged state.
    GetParam().arrange(*this);
    show.build();
    const auto row = rowOf(u"d"_s);
    // Has to be an ASSERT: the lines after it read through the optional, which is empty when the
    // device has no row.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, GetParam().status);
    EXPECT_EQ(row->detail, GetParam().detail);
    EXPECT_EQ(row->statusWords, GetParam().statusWords);
}

// In a live show a display member counts as showing even if it is not a target, while a controller
// member must be one. A device that said goodbye is notShowing only if it is ticked and the show
// is live; with either missing it is away, with its last-seen time as detail. A reconnect by the
// hub outranks the goodbye and gives joining.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, DeviceRowStatusTest,
    ::testing::Values(
        StatusCase{"DisplayMemberWithoutARead", [](auto &f) { f.addMember(u"d"_s, SessionRole::display); },
                   DeviceRowStatus::ready},
        StatusCase{"DisplayMemberOutsideThePresentTargetsOfALiveShow",
                   [](auto &f) {
                       // The only target is "elsewhere", so "d" is showing here because of its
                       // role as display.
                       f.addMember(u"d"_s, SessionRole::display);
                       f.liveRead();
                   },
                   DeviceRowStatus::showing},
        StatusCase{"ControllerMemberOutsideThePresentTargetsOfALiveShow",
                   [](auto &f) {
                       // The same live read as in the case before, with only the role changed,
                       // which turns showing into ready.
                       f.addMember(u"d"_s, SessionRole::controller);
                       f.liveRead();
                   },
                   DeviceRowStatus::ready},
        StatusCase{"ControllerMemberAmongThePresentTargets",
                   [](auto &f) {
                       // Naming "d" as a target is what lifts the controller from ready to
                       // showing.
                       f.addMember(u"d"_s, SessionRole::controller);
                       f.liveRead({u"d"_s});
                   },
                   DeviceRowStatus::showing},
        StatusCase{"TickedDeviceThatSaidGoodbyeDuringALiveShow",
                   [](auto &f) {
                       // Tick, goodbye and live read come together here. The next two cases each
                       // leave out one of them, first the tick and then the read, and both fall
                       // back to away.
                       f.addPaired(u"d"_s, u"Dee"_s);
                       f.show.ticks->set(u"d"_s, true);
                       f.show.hub.goodbyes.insert(u"d"_s);
                       f.liveRead();
                   },
                   DeviceRowStatus::notShowing},
        StatusCase{"UntickedDeviceThatSaidGoodbye",
                   [](auto &f) {
                       f.addPaired(u"d"_s, u"Dee"_s);
                       f.show.hub.goodbyes.insert(u"d"_s);
                       f.liveRead();
                   },
                   DeviceRowStatus::away, u"at 1700000000000"_s},
        StatusCase{"TickedDeviceThatSaidGoodbyeWhileNoShowRuns",
                   [](auto &f) {
                       f.addPaired(u"d"_s, u"Dee"_s);
                       f.show.ticks->set(u"d"_s, true);
                       f.show.hub.goodbyes.insert(u"d"_s);
                   },
                   DeviceRowStatus::away, u"at 1700000000000"_s},
        StatusCase{"UntickedDeviceThatSaidGoodbyeWhileTheHubReconnectsIt",
                   [](auto &f) {
                       f.addPaired(u"d"_s, u"Dee"_s);
                       f.show.hub.goodbyes.insert(u"d"_s);
                       // Without this entry the device would be away, as in the case of the
                       // unticked goodbye above.
                       f.show.hub.reconnecting.insert(u"d"_s);
                       f.liveRead();
                   },
                   DeviceRowStatus::joining},
        StatusCase{"DeviceCastingHereWhileJoinedToItsHost",
                   [](auto &f) {
                       // Both the casting device and the joined session are needed. The next case
                       // leaves out `joined`, and the row falls back to away with its last-seen
                       // time, without the word "Casting".
                       f.addPaired(u"d"_s, u"Dee"_s);
                       f.show.hub.castingDevice = u"d"_s;
                       f.show.hub.joined = true;
                   },
                   DeviceRowStatus::ready, std::nullopt, u"Casting"_s},
        StatusCase{"DeviceCastingHereWithoutAJoinedSession",
                   [](auto &f) {
                       f.addPaired(u"d"_s, u"Dee"_s);
                       f.show.hub.castingDevice = u"d"_s;
                   },
                   DeviceRowStatus::away, u"at 1700000000000"_s},
        StatusCase{"PairedDeviceOfTheRegistryThatIsNotHere", [](auto &f) { f.addPaired(u"d"_s, u"Dee"_s); },
                   DeviceRowStatus::away, u"at 1700000000000"_s},
        StatusCase{"RegistryDeviceThatWasNeverSeen",
                   [](auto &f) {
                       f.addPaired(u"d"_s, u"Dee"_s);
                       // addPaired() always fills in a last-seen time, so it is taken out again
                       // from the entry just added. The row is still away but has no detail.
                       f.show.hub.registry.back().presence.lastSeenMs.reset();
                   },
                   DeviceRowStatus::away},
        StatusCase{"DeviceOfTheHubsSources",
                   [](auto &f) {
                       // The device is known from the sources alone and not from the registry, so
                       // the row has no last-seen detail.
                       f.show.hub.sourceList.append(
                           MountedSource{.deviceId = u"d"_s, .name = u"Dee"_s, .paired = true});
                   },
                   DeviceRowStatus::away}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, WithoutAReadMembersAreReadyAndNoLocalScreenIsInTheShow)
{
    addMember(u"screen"_s, SessionRole::display);
    addMember(u"remote"_s, SessionRole::controller);
    show.screens.screenList = {display(u"1"_s, u"Left"_s), display(u"2"_s, u"Right"_s), separateWindow()};
    // The screens still hold on to an earlier read that is gone now.
    show.screens.shownRead = u"read-1"_s;
    show.screens.wanted = {u"this-computer:display:1"_s, u"this-computer:display:2"_s,
                           u"this-computer:window"_s};
    // In a live show these states would give showing, failed and notShowing rows. That all rows
    // come out ready proves that what the screens still hold counts for nothing without a running
    // read.
    show.screens.states = {{u"this-computer:display:1"_s, ShowScreenState::showing},
                           {u"this-computer:display:2"_s, ShowScreenState::failed},
                           {u"this-computer:window"_s, ShowScreenState::closedHere}};
    show.build();

    const QList<DeviceRow> rows = show.model->rows();
    // Two members and three local screens make five rows. The check also keeps the loop below from
    // passing on an empty list.
    ASSERT_EQ(rows.size(), 5);
    for (const DeviceRow &row : rows)
        EXPECT_EQ(row.status, DeviceRowStatus::ready) << row.id.toStdString();
}

struct ScreenCase {
    const char *name;
    // Empty means that the screens hold no entry for the window at all, which is different from an
    // entry that says `opening`, though both must give joining.
    std::optional<ShowScreenState> state;
    DeviceRowStatus status;
    std::optional<QString> detail;
};

class LocalScreenStatusTest : public ShowModelRowsTest, public ::testing::WithParamInterface<ScreenCase>
{};

TEST_P(LocalScreenStatusTest, WantedScreenOfALiveShowFollowsItsWindow)
{
    const ShowScreen left = display(u"1"_s, u"Left"_s);
    const ShowScreen right = display(u"2"_s, u"Right"_s);
    show.screens.screenList = {left, right};
    const auto read = show.prompter.startRead(ShowModelFixture::script(u"s1"_s));
    // The id ties the screens to the running read, in contrast to the leftover "read-1" in the
    // test without a read.
    show.screens.shownRead = read->readId();
    show.screens.wanted = {left.id};
    if (GetParam().state) {
        show.screens.states.insert(left.id, *GetParam().state);
        // The unwanted screen gets the same state as the wanted one, yet must stay ready without a
        // detail. This shows that a window state counts only for a screen on the wanted list.
        show.screens.states.insert(right.id, *GetParam().state);
    }
    show.build();

    const auto wanted = rowOf(left.id);
    ASSERT_TRUE(wanted);
    EXPECT_EQ(wanted->status, GetParam().status);
    EXPECT_EQ(wanted->detail, GetParam().detail);
    EXPECT_FALSE(wanted->statusWords);
    const auto unwanted = rowOf(right.id);
    ASSERT_TRUE(unwanted);
    EXPECT_EQ(unwanted->status, DeviceRowStatus::ready);
    EXPECT_FALSE(unwanted->detail);
}

// A window that opened without full screen is reported as failed, with a detail that tells what
// happened, while a plain failure has no detail. A window closed on this computer is notShowing
// and not a failure.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, LocalScreenStatusTest,
    ::testing::Values(ScreenCase{"NoWindowYet", std::nullopt, DeviceRowStatus::joining},
                      ScreenCase{"Opening", ShowScreenState::opening, DeviceRowStatus::joining},
                      ScreenCase{"Showing", ShowScreenState::showing, DeviceRowStatus::showing},
                      ScreenCase{"NotFullScreen", ShowScreenState::notFullScreen, DeviceRowStatus::failed,
                                 u"Opened as a window — full screen was not available on this display"_s},
                      ScreenCase{"ClosedHere", ShowScreenState::closedHere, DeviceRowStatus::notShowing},
                      ScreenCase{"Failed", ShowScreenState::failed, DeviceRowStatus::failed}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, RememberedDisplayGivesAnAwayRowOnlyWhenTicked)
{
    // The last argument makes both displays absent. What decides between a row and no row is then
    // the tick set below.
    const ShowScreen ticked = display(u"7"_s, u"Projector"_s, false);
    const ShowScreen unticked = display(u"8"_s, u"Old TV"_s, false);
    show.screens.screenList = {ticked, unticked};
    show.ticks->set(ticked.id, true);
    show.build();

    const auto row = rowOf(ticked.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, DeviceRowStatus::away);
    EXPECT_EQ(row->statusWords, u"Not connected"_s);
    // The tick has to stay visible in the away row, since it is the reason why the row exists.
    EXPECT_TRUE(row->ticked);
    EXPECT_FALSE(rowOf(unticked.id));
}

TEST_F(ShowModelRowsTest, LocalScreenRowsComeAfterTheDevicesAndNameTheirGlyph)
{
    show.screens.screenList = {display(u"1"_s, u"Left"_s), separateWindow()};
    // The version is stored under the row's id, so it must appear on the window's row and leave
    // the display's version at its default.
    show.ticks->setVersion(u"this-computer:window"_s, u"de"_s);
    // "Zed" sorts after "Left", so the phone can come first only because device rows precede local
    // screens whatever their names.
    addPaired(u"phone"_s, u"Zed"_s);
    show.build();

    const QList<DeviceRow> rows = show.model->rows();
    EXPECT_EQ(idsOf(rows),
              (QStringList{u"phone"_s, u"this-computer:display:1"_s, u"this-computer:window"_s}));
    // Comparing the whole row also checks the fields not named here, such as the tick or the
    // detail, which must have their default values.
    const DeviceRow expectedDisplay{.id = u"this-computer:display:1"_s,
                                    .name = u"Left"_s,
                                    .kind = DeviceKind::desktop,
                                    .relation = DeviceRelation::display,
                                    .status = DeviceRowStatus::ready,
                                    .icon = DeviceRowIcon::monitor,
                                    .manageable = false,
                                    .version = DeviceVersion{}};
    EXPECT_EQ(rows[1], expectedDisplay);
    EXPECT_EQ(rows[2].name, u"Separate window"_s);
    EXPECT_EQ(rows[2].icon, DeviceRowIcon::window);
    EXPECT_EQ(rows[2].version, DeviceVersion{.chosen = u"de"_s});
    // The paired phone can be managed, in contrast to the local display expected above with
    // `manageable` false.
    EXPECT_TRUE(rows[0].manageable);
}

TEST_F(ShowModelRowsTest, WithoutLocalScreensThereAreNoLocalRows)
{
    // A null pointer here means that there are no local screens; the model must still build and
    // give the device rows.
    show.settings.screens = nullptr;
    addPaired(u"phone"_s, u"Zed"_s);
    show.build();
    EXPECT_EQ(idsOf(show.model->rows()), QStringList{u"phone"_s});
}

// A loose screen is a source that is neither paired, online nor linked. It loses its row only when
// `storeLoaded` is true and `holdsToken` is false; before the store has loaded, a missing token is
// no reason to drop it.
struct SourceCase {
    const char *name;
    MountedSource source;
    bool storeLoaded;
    bool holdsToken;
    bool givesRow;
};

class SourceRowTest : public ShowModelRowsTest, public ::testing::WithParamInterface<SourceCase>
{};

TEST_P(SourceRowTest, SourceGivesARowUnlessItIsALooseScreenTheStoreNoLongerHolds)
{
    show.hub.sourceList = {GetParam().source};
    show.hub.storeLoaded = GetParam().storeLoaded;
    // The token is stored under the id of the source itself, so the store holds exactly this
    // screen or nothing from this test.
    if (GetParam().holdsToken)
        show.hub.hostTokens.insert(GetParam().source.deviceId);
    show.build();
    EXPECT_EQ(rowOf(GetParam().source.deviceId).has_value(), GetParam().givesRow);
}

// The first case is the one that drops a loose screen, and the five after it each change one
// condition that saves the row. The last case is online and has a token but still gives no row,
// because `localDisplay` marks a display window of this computer and outranks both.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, SourceRowTest,
    ::testing::Values(
        SourceCase{"LooseScreenWithoutTokenOnceLoaded", {.deviceId = u"s"_s}, true, false, false},
        SourceCase{"LooseScreenWithoutTokenBeforeTheStoreLoaded", {.deviceId = u"s"_s}, false, false, true},
        SourceCase{"LooseScreenWithToken", {.deviceId = u"s"_s}, true, true, true},
        SourceCase{"OnlineScreen", {.deviceId = u"s"_s, .online = true}, true, false, true},
        SourceCase{"PairedScreen", {.deviceId = u"s"_s, .paired = true}, true, false, true},
        SourceCase{"LinkedDevice", {.deviceId = u"s"_s, .tier = DeviceTier::linked}, true, false, true},
        SourceCase{"OwnDisplayWindow",
                   {.deviceId = u"s"_s, .online = true, .localDisplay = true},
                   true,
                   true,
                   false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, RegistryAddsOnlyPairedDevicesThatAreNeitherThisComputerNorASource)
{
    // This device is in the sources and in the registry under one id but with different names and
    // kinds, so the row tells which of the two was used.
    show.hub.sourceList = {MountedSource{.deviceId = u"both"_s,
                                         .name = u"From source"_s,
                                         .kind = DeviceKind::tablet,
                                         .online = true,
                                         .tier = DeviceTier::linked}};
    addPaired(u"both"_s, u"From registry"_s);
    // This computer is paired in the registry too and is left out because of its own id.
    addPaired(show.hub.ownId, u"This desk"_s, DeviceKind::desktop);
    addPaired(u"stranger"_s, u"Seen only"_s);
    // back() is the entry of "stranger", so this must follow its addPaired() call directly, before
    // "paired" is added.
    show.hub.registry.back().paired = false;
    addPaired(u"paired"_s, u"Paired"_s, DeviceKind::tv);
    show.build();

    const QList<DeviceRow> rows = show.model->rows();
    EXPECT_EQ(idsOf(rows), (QStringList{u"both"_s, u"paired"_s}));
    EXPECT_EQ(rows[0].name, u"From source"_s);
    EXPECT_EQ(rows[0].kind, DeviceKind::tablet);
    // The linked tier of the source gives the relation `mine`; the device "paired" below has the
    // default tier and gets `screen`.
    EXPECT_EQ(rows[0].relation, DeviceRelation::mine);
    // The registry holds a last-seen time for this id, but the row of the online source does not
    // carry it.
    EXPECT_FALSE(rows[0].detail);
    EXPECT_EQ(rows[1].relation, DeviceRelation::screen);
    EXPECT_EQ(rows[1].kind, DeviceKind::tv);
}

TEST_F(ShowModelRowsTest, RowsSortByRelationThenNameInLowerCaseThenId)
{
    addPaired(u"s2"_s, u"beta"_s);
    addPaired(u"s1"_s, u"Alpha"_s);
    // "same" and "Same" are equal in lower case, so the id decides and s3 precedes s4. They are
    // added in the opposite order, so keeping the order of adding would fail.
    addPaired(u"s4"_s, u"same"_s);
    addPaired(u"s3"_s, u"Same"_s);
    // A linked device has the relation `mine`, which sorts before `screen`. So "zulu" comes ahead
    // of "Alpha".
    addPaired(u"m1"_s, u"zulu"_s, DeviceKind::desktop, DeviceTier::linked);
    // An alias is the name the row shows and sorts by.
    addPaired(u"m2"_s, u"yankee"_s, DeviceKind::desktop, DeviceTier::linked);
    show.aliases.insert(u"m2"_s, u"Able"_s);
    show.build();

    const QList<DeviceRow> rows = show.model->rows();
    EXPECT_EQ(idsOf(rows), (QStringList{u"m2"_s, u"m1"_s, u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s}));
    EXPECT_EQ(rows[0].name, u"Able"_s);
}

TEST_F(ShowModelRowsTest, LaterMemberOfTheSameIdStandsForTheDevice)
{
    addPaired(u"d"_s, u"Dee"_s);
    // Set by hand because addMember() of the test class, which does this otherwise, is not used:
    // the device needs one registry entry and two memberships.
    show.hub.hosting = true;
    // Under a live read that does not target "d", a controller is ready and a display is showing.
    // The status below therefore tells which of the two memberships was used.
    show.hub.addMember(u"d"_s, SessionRole::controller);
    show.hub.addMember(u"d"_s, SessionRole::display);
    // A member without an id has no row of its own.
    show.hub.addMember(QString(), SessionRole::display);
    liveRead();
    show.build();

    const QList<DeviceRow> rows = show.model->rows();
    // One row means that the two memberships were merged and the member without an id was left
    // out. It also guards the access to rows[0].
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].status, DeviceRowStatus::showing);
}

// `member` decides between a connected and an away device, `showsStrip` and `apart` are what the
// device announced to the hub, and the two ticks are the user's choice. An empty `form` means that
// the row must have no form at all.
struct FormCase {
    const char *name;
    DeviceKind kind;
    bool member;
    bool showsStrip;
    bool apart;
    bool stripTicked;
    bool fullTicked;
    std::optional<DeviceForm> form;
};

class DeviceFormTest : public ShowModelRowsTest, public ::testing::WithParamInterface<FormCase>
{};

TEST_P(DeviceFormTest, FormFollowsWhatTheDeviceAnnounced)
{
    const FormCase &c = GetParam();
    if (c.member)
        addMember(u"d"_s, SessionRole::display, c.kind);
    else
        addPaired(u"d"_s, u"Dee"_s, c.kind);
    if (c.showsStrip)
        show.hub.stripShowers.insert(u"d"_s);
    if (c.apart)
        show.hub.stripApart.insert(u"d"_s);
    // setForms() takes the full text before the strip, while the struct lists the strip first.
    // Both are plain bools, so a swap would compile.
    show.ticks->setForms(u"d"_s, c.fullTicked, c.stripTicked);
    show.build();

    const auto row = rowOf(u"d"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->form, c.form);
}

// Expected although the strip is ticked: a connected computer that did not announce strips gets
// the full text instead, no look, and a note that explains it.
const DeviceForm noStripHere{.full = true,
                             .strip = false,
                             .note = u"Update Kestrovale on that computer to show a strip"_s,
                             .apart = false};

// With both forms ticked, a computer that cannot set them apart shows only the strip, while one
// that can shows both. An away computer has announced nothing, yet its strip choice is kept and no
// note appears. A phone without strips has no form, where a connected computer would get the note.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, DeviceFormTest,
    ::testing::Values(
        FormCase{"ComputerThatShowsNoStrip", DeviceKind::desktop, true, false, false, true, true,
                 noStripHere},
        FormCase{"ComputerThatShowsNoStripButSetsFormsApart", DeviceKind::desktop, true, false, true, true,
                 false,
                 DeviceForm{.full = false,
                            .strip = false,
                            .note = u"Update Kestrovale on that computer to show a strip"_s,
                            .apart = true}},
        FormCase{"ComputerWithOneFormOnly", DeviceKind::desktop, true, true, false, true, true,
                 DeviceForm{.full = false, .strip = true, .look = StripLook(), .apart = false}},
        FormCase{"ComputerWithFormsApart", DeviceKind::desktop, true, true, true, true, true,
                 DeviceForm{.full = true, .strip = true, .look = StripLook(), .apart = true}},
        FormCase{"AwayComputerSetsFormsApart", DeviceKind::desktop, false, false, false, true, false,
                 DeviceForm{.full = false, .strip = true, .look = StripLook(), .apart = true}},
        FormCase{"PhoneThatShowsStrips", DeviceKind::phone, true, true, true, false, true,
                 DeviceForm{.full = true, .strip = false, .look = StripLook(), .apart = true}},
        FormCase{"PhoneWithoutStrips", DeviceKind::phone, true, false, false, true, true, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, FormCarriesTheDevicesOverlayStripStateAndLook)
{
    addMember(u"d"_s, SessionRole::display, DeviceKind::desktop);
    show.hub.stripShowers.insert(u"d"_s);
    // The state is compared as a whole at the end, so it has to reach the row unchanged.
    const StripState state{.rect = StripRect{}, .overlay = true};
    show.hub.stripStates.insert(u"d"_s, state);
    // Two values differ from the default look, so a row that fell back to StripLook() would fail
    // the comparison.
    const StripLook look = StripLook().copyWith({.opacity = 0.5, .highlight = u"plain"_s});
    show.ticks->setLook(u"d"_s, look);
    show.ticks->setOverlay(u"d"_s, true);
    show.build();

    const auto row = rowOf(u"d"_s);
    // Checks the row before its form, since reading `form` through an empty optional is not
    // allowed; the lines below rely on both.
    ASSERT_TRUE(row && row->form);
    EXPECT_EQ(row->form->look, look);
    EXPECT_TRUE(row->form->overlay);
    EXPECT_EQ(row->form->stripState, state);
}

struct VersionCase {
    const char *name;
    /// The device shows only the strip: a member that sets its forms apart
    /// with the strip on and the full text off.
    bool stripOnly;
    // Whether the device announced that it can show other versions. This decides if the row's
    // version carries the update note, but not for a device that shows only the strip.
    bool showsVersions;
    // Empty stands for the untranslated strip.
    std::optional<QString> stripVersion;
    DeviceVersion version;
    std::optional<QString> formStripVersion;
};

class DeviceVersionTest : public ShowModelRowsTest, public ::testing::WithParamInterface<VersionCase>
{};

TEST_P(DeviceVersionTest, VersionOfAConnectedComputer)
{
    const VersionCase &c = GetParam();
    addMember(u"d"_s, SessionRole::display, DeviceKind::desktop);
    // Strip support and separate forms are announced in every case, so `stripOnly` alone decides
    // whether the full text is on.
    show.hub.stripShowers.insert(u"d"_s);
    show.hub.stripApart.insert(u"d"_s);
    if (c.showsVersions)
        show.hub.versionShowers.insert(u"d"_s);
    show.ticks->setForms(u"d"_s, !c.stripOnly, true);
    // The screen's version is "fr" in every case. Where the row reports "de" instead, it can only
    // have come from the strip's version.
    show.ticks->setVersion(u"d"_s, u"fr"_s);
    show.ticks->setStripVersion(u"d"_s, c.stripVersion);
    show.build();
    // The text offers just "de" and "fr". A strip version outside these, such as "ja" in the
    // table, must therefore be dropped from the row and its form.
    show.model->present(ShowModelFixture::script(u"s1"_s, {u"de"_s, u"fr"_s}));

    const auto row = rowOf(u"d"_s);
    ASSERT_TRUE(row && row->form);
    EXPECT_EQ(row->version, c.version);
    EXPECT_EQ(row->form->stripVersion, c.formStripVersion);
}

// For a strip-only device the row's version is that of the strip: "de" replaces the chosen "fr",
// and a missing or unavailable strip version leaves it empty. With both forms on, the row keeps
// "fr" and the form reports "de" separately. The note appears in the last case only, where the
// full text is on and the device announced no versions.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, DeviceVersionTest,
    ::testing::Values(
        VersionCase{"StripOnlyShowsTheStripsVersion", true, false, u"de"_s, {.chosen = u"de"_s}, u"de"_s},
        VersionCase{"StripOnlyWithAVersionTheTextLacks", true, true, u"ja"_s, {}, std::nullopt},
        VersionCase{"StripOnlyWithTheUntranslatedStrip", true, true, std::nullopt, {}, std::nullopt},
        VersionCase{"BothFormsShowTheScreensVersion", false, true, u"de"_s, {.chosen = u"fr"_s}, u"de"_s},
        VersionCase{"ScreenThatShowsNoVersions",
                    false,
                    false,
                    u"de"_s,
                    {.chosen = u"fr"_s,
                     .note = u"Update Kestrovale on that device to show another version"_s},
                    u"de"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, StripVersionsCountTheRunningReadsTextBeforeThePresentedOne)
{
    addPaired(u"d"_s, u"Dee"_s, DeviceKind::desktop);
    show.ticks->setStripVersion(u"d"_s, u"it"_s);
    show.build();
    // The presented text has "it" and no read is running yet, so the strip version stands.
    show.model->present(ShowModelFixture::script(u"s1"_s, {u"it"_s}));
    ASSERT_TRUE(rowOf(u"d"_s)->form);
    EXPECT_EQ(rowOf(u"d"_s)->form->stripVersion, u"it"_s);

    // The running read offers only "es", so "it" is no longer available, though the presented text
    // still has it. rowOf() asks for fresh rows, so no second build() is needed.
    show.prompter.startRead(ShowModelFixture::script(u"s2"_s, {u"es"_s}));
    EXPECT_EQ(rowOf(u"d"_s)->form->stripVersion, std::nullopt);
}

struct VoiceCase {
    const char *name;
    std::function<void(ShowModelRowsTest &)> arrange;
    // Empty means that the row has no voice part. That differs from DeviceVoice{}, which is a
    // voice part with nothing available and no note.
    std::optional<DeviceVoice> voice;
};

class DeviceVoiceTest : public ShowModelRowsTest, public ::testing::WithParamInterface<VoiceCase>
{};

TEST_P(DeviceVoiceTest, VoiceOfTheDevice)
{
    GetParam().arrange(*this);
    show.build();
    // Needed for the rows to have a voice at all, as a test further down checks without it.
    show.model->present(ShowModelFixture::script(u"s1"_s));
    const auto row = rowOf(u"d"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->voice, GetParam().voice);
}

// Used in the reports and in the expected values alike, so the inputs must come through complete
// and in this order.
const QList<VoiceInput> twoInputs{{.id = u"system"_s, .name = u"Default"_s, .system = true},
                                  {.id = u"usb"_s, .name = u"USB microphone"_s}};

// A connected device that reports no microphones is asked to update, unless it is a television,
// which gets no voice part. An away device lives on its remembered inputs and has none if nothing
// was remembered.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, DeviceVoiceTest,
    ::testing::Values(
        VoiceCase{
            "ReportedAndShownAsTheSource",
            [](auto &f) {
                f.addMember(u"d"_s, SessionRole::display);
                f.show.hub.voiceReports.insert(
                    u"d"_s, VoiceInputs{.ok = true, .inputs = twoInputs, .chosen = u"usb"_s});
                // Makes "d" the source shown as listening, which is what sets `chosen`; the
                // microphone "usb" comes from the device's own report.
                f.show.voice.shownSource = u"d"_s;
            },
            DeviceVoice{.available = true, .chosen = true, .inputs = twoInputs, .chosenInput = u"usb"_s}},
        VoiceCase{"RefusedBecauseTheMicrophoneIsBusy",
                  [](auto &f) {
                      f.addMember(u"d"_s, SessionRole::display);
                      // The short reason "busy" from the device is turned into the cause named in
                      // the note, microphoneBusy.
                      f.show.hub.voiceReports.insert(u"d"_s, VoiceInputs{.ok = false, .why = u"busy"_s});
                  },
                  DeviceVoice{.note = u"Can't listen: microphoneBusy"_s}},
        VoiceCase{"KnownCauseWinsOverTheReason",
                  [](auto &f) {
                      f.addMember(u"d"_s, SessionRole::display);
                      // The report carries a reason and a cause that disagree. The note must say
                      // noConnection, where the reason alone would give microphoneBusy.
                      f.show.hub.voiceReports.insert(u"d"_s,
                                                     VoiceInputs{.ok = false,
                                                                 .why = u"busy"_s,
                                                                 .vc = wireName(VoiceCause::noConnection)});
                  },
                  DeviceVoice{.note = u"Can't listen: noConnection"_s}},
        VoiceCase{"RefusedForAnUnknownReason",
                  [](auto &f) {
                      f.addMember(u"d"_s, SessionRole::display);
                      // "mystery" matches no cause, so the voice stays unavailable and the row
                      // gives no note instead of passing the raw word on.
                      f.show.hub.voiceReports.insert(u"d"_s, VoiceInputs{.ok = false, .why = u"mystery"_s});
                  },
                  DeviceVoice{}},
        VoiceCase{"HearsButCannotMakeOutWordsUnderItsAlias",
                  [](auto &f) {
                      f.addMember(u"d"_s, SessionRole::display);
                      // The sentence about the trouble has to use the alias; without it the
                      // member's name would be "Device d". The inputs remain available, because
                      // the report itself is ok.
                      f.show.aliases.insert(u"d"_s, u"Kitchen phone"_s);
                      f.show.hub.voiceReports.insert(
                          u"d"_s,
                          VoiceInputs{.ok = true, .vc = wireName(VoiceCause::deaf), .inputs = twoInputs});
                  },
                  DeviceVoice{.available = true,
                              .inputs = twoInputs,
                              .trouble = u"Kitchen phone hears the reader but can't make out the words."_s}},
        VoiceCase{"MemberThatSendsNoMicrophones", [](auto &f) { f.addMember(u"d"_s, SessionRole::display); },
                  DeviceVoice{.note = u"Update needed"_s}},
        VoiceCase{"TelevisionThatSendsNoMicrophones",
                  [](auto &f) { f.addMember(u"d"_s, SessionRole::display, DeviceKind::tv); }, std::nullopt},
        VoiceCase{"AwayDeviceWithRememberedMicrophones",
                  [](auto &f) {
                      f.addPaired(u"d"_s, u"Dee"_s);
                      f.show.hub.rememberedInputs.insert(
                          u"d"_s,
                          RememberedVoiceInputs{.inputs = twoInputs, .chosen = u"system"_s, .at = 5000});
                      // The stored choice is "d" while the source shown is another one. For this
                      // away device the stored choice is what marks the row as chosen.
                      f.show.voice.stored = u"d"_s;
                      f.show.voice.shownSource = u"this-device"_s;
                  },
                  DeviceVoice{.available = true,
                              .chosen = true,
                              .inputs = twoInputs,
                              .chosenInput = u"system"_s,
                              .lastKnown = u"Last known · at 5000"_s}},
        VoiceCase{"AwayDeviceWhosePreferredInputWasChosenSince",
                  [](auto &f) {
                      f.addPaired(u"d"_s, u"Dee"_s);
                      f.show.hub.rememberedInputs.insert(
                          u"d"_s,
                          RememberedVoiceInputs{.inputs = twoInputs, .chosen = u"system"_s, .at = 5000});
                      // The choice made since then outranks the remembered "system", so the row
                      // reports "usb". The inputs themselves still come from memory, hence the
                      // "Last known" words with the time 5000.
                      f.show.hub.preferredInputs.insert(u"d"_s, u"usb"_s);
                  },
                  DeviceVoice{.available = true,
                              .inputs = twoInputs,
                              .chosenInput = u"usb"_s,
                              .lastKnown = u"Last known · at 5000"_s}},
        VoiceCase{"AwayDeviceNeverHeardOf", [](auto &f) { f.addPaired(u"d"_s, u"Dee"_s); }, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, DevicesHaveNoVoiceUntilAScriptIsPresented)
{
    addMember(u"d"_s, SessionRole::display);
    // The report is in place, so the script not yet presented is the only thing that keeps the
    // voice away.
    show.hub.voiceReports.insert(u"d"_s, VoiceInputs{.ok = true, .inputs = twoInputs});
    show.build();
    EXPECT_FALSE(rowOf(u"d"_s)->voice);
}

TEST_F(ShowModelRowsTest, ThisDeviceAndVoiceHelpWaitForAPresentedScript)
{
    show.build();
    EXPECT_FALSE(show.model->thisDevice());
    EXPECT_FALSE(show.model->voiceHelpTitle());

    // The same model is used before and after, so it is present() alone that brings both answers
    // up.
    show.model->present(ShowModelFixture::script(u"s1"_s));
    EXPECT_TRUE(show.model->thisDevice());
    EXPECT_EQ(show.model->voiceHelpTitle(), u"Who listens"_s);
}

struct ThisDeviceCase {
    const char *name;
    std::function<void(ShowModelRowsTest &)> arrange;
    // Filled by position in the table: first whether this computer takes part by reading or
    // showing the strip, then the label, then the words for what it does.
    ThisDeviceRow row;
};

class ThisDeviceRowTest : public ShowModelRowsTest, public ::testing::WithParamInterface<ThisDeviceCase>
{};

TEST_P(ThisDeviceRowTest, RowOfThisComputer)
{
    GetParam().arrange(*this);
    show.build();
    show.model->present(ShowModelFixture::script(u"s1"_s));
    EXPECT_EQ(show.model->thisDevice(), GetParam().row);
}

// Expected in every case of the table, also where the last text of the row is "Strip" or
// "Station".
const QString thisComputerLabel = u"This computer: Read here"_s;

// A read led from the editor stops this computer from reading here only once the show is live.
// With the target "elsewhere" the row says "Station"; with no targets it still says "Read here".
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, ThisDeviceRowTest,
    ::testing::Values(ThisDeviceCase{"ReadsHere", [](auto &) {}, {true, thisComputerLabel, u"Read here"_s}},
                      ThisDeviceCase{"ShowsTheStrip",
                                     [](auto &f) {
                                         f.show.ticks->setThisDeviceReads(false);
                                         f.show.ticks->setStrip(true);
                                     },
                                     {true, thisComputerLabel, u"Strip"_s}},
                      ThisDeviceCase{"StripChosenWithoutNativeWindows",
                                     [](auto &f) {
                                         f.show.ticks->setThisDeviceReads(false);
                                         f.show.ticks->setStrip(true);
                                         // The strip is still the choice, but without native
                                         // windows it cannot be shown, so the row falls back to
                                         // "Station" and its first value turns false.
                                         f.show.settings.windowsAvailable = false;
                                     },
                                     {false, thisComputerLabel, u"Station"_s}},
                      ThisDeviceCase{"ReadShownInTheMainWindowReadsHereWhateverTheChoice",
                                     [](auto &f) {
                                         f.show.ticks->setThisDeviceReads(false);
                                         f.show.prompter.startRead(ShowModelFixture::script(u"s1"_s));
                                         // A read shown in the main window outranks the ticks:
                                         // reading here was switched off above, yet the row must
                                         // say "Read here".
                                         f.show.prompter.showsHere = true;
                                     },
                                     {true, thisComputerLabel, u"Read here"_s}},
                      ThisDeviceCase{"LiveReadLedFromTheEditorDoesNotReadHere",
                                     [](auto &f) { f.liveRead()->led = true; },
                                     {false, thisComputerLabel, u"Station"_s}},
                      ThisDeviceCase{"ReadLedFromTheEditorBeforeTheShowIsLive",
                                     [](auto &f) { f.liveRead({})->led = true; },
                                     {true, thisComputerLabel, u"Read here"_s}},
                      ThisDeviceCase{"EndedReadCountsAsNone",
                                     [](auto &f) {
                                         auto read = f.liveRead();
                                         read->led = true;
                                         // Takes the effect of `led` away again: without this flag
                                         // the same read gives "Station", as in the case above
                                         // that leads a live read.
                                         read->isEnded = true;
                                     },
                                     {true, thisComputerLabel, u"Read here"_s}}),
    [](const auto &row) { return std::string(row.param.name); });

struct LiveCase {
    const char *name;
    std::function<void(ShowModelRowsTest &)> arrange;
    bool live;
};

class ShowLiveTest : public ShowModelRowsTest, public ::testing::WithParamInterface<LiveCase>
{};

TEST_P(ShowLiveTest, PhaseTellsWhetherTheShowIsOn)
{
    GetParam().arrange(*this);
    show.build();
    // Every case ends in one of two phases, so any phase other than live or idle would fail the
    // test.
    EXPECT_EQ(show.model->phase(), GetParam().live ? ShowPhase::live : ShowPhase::idle);
}

/// A hosted session with the display member "tv", ticked, and a read of no targets.
void joinedTickedScreen(ShowModelRowsTest &f)
{
    // The read has no targets, so the show is live only because a display member is ticked. The
    // cases that call this first and then change one thing show which condition the phase depends
    // on.
    f.addMember(u"tv"_s, SessionRole::display);
    f.show.ticks->set(u"tv"_s, true);
    f.liveRead({});
}

// There are three ways to be live here: present targets, local screens that show the read, or a
// ticked display member that has joined. Ending the read undoes the first, and withdrawing it
// undoes the last.
INSTANTIATE_TEST_SUITE_P(
    ShowModelRows, ShowLiveTest,
    ::testing::Values(LiveCase{"NoRead", [](auto &) {}, false},
                      LiveCase{"ReadWithPresentTargets", [](auto &f) { f.liveRead({u"phone"_s}); }, true},
                      LiveCase{"EndedReadWithPresentTargets",
                               [](auto &f) { f.liveRead({u"phone"_s})->isEnded = true; }, false},
                      LiveCase{"ReadShownOnLocalScreens",
                               [](auto &f) {
                                   f.show.screens.screenList = {ShowModelRowsTest::separateWindow()};
                                   // liveRead({}) has no targets, so only the wanted window tied
                                   // to this read's id can make the show live.
                                   f.show.screens.shownRead = f.liveRead({})->readId();
                                   f.show.screens.wanted = {u"this-computer:window"_s};
                               },
                               true},
                      LiveCase{"TickedJoinedScreen", joinedTickedScreen, true},
                      LiveCase{"TickedJoinedScreenOfAWithdrawnRead",
                               [](auto &f) {
                                   joinedTickedScreen(f);
                                   // The read is the one the helper has just started, so the flag
                                   // can be set only after that call.
                                   f.show.prompter.read->isWithdrawn = true;
                               },
                               false},
                      LiveCase{"UntickedJoinedScreen",
                               [](auto &f) {
                                   joinedTickedScreen(f);
                                   f.show.ticks->set(u"tv"_s, false);
                               },
                               false},
                      LiveCase{"TickedControllerMember",
                               [](auto &f) {
                                   // A controller is ticked and joined like the display "tv" in
                                   // the helper, but its role does not make the show live.
                                   f.addMember(u"remote"_s, SessionRole::controller);
                                   f.show.ticks->set(u"remote"_s, true);
                                   f.liveRead({});
                               },
                               false},
                      LiveCase{"TickedOwnDisplayWindow",
                               [](auto &f) {
                                   joinedTickedScreen(f);
                                   // Marks "tv" as a display window of this computer; such a
                                   // member does not make the show live, though it is ticked and
                                   // joined.
                                   f.show.hub.ownScreenIds.insert(u"tv"_s);
                               },
                               false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelRowsTest, CanStartWithAPresentedScriptAndATickedRowWhileNoShowRuns)
{
    addPaired(u"d"_s, u"Dee"_s);
    show.build();
    // The conditions are added to one model step by step, so each check fails for the single
    // reason that is still left.
    EXPECT_FALSE(show.model->canStart()) << "nothing presented";

    show.model->present(ShowModelFixture::script(u"s1"_s));
    EXPECT_FALSE(show.model->canStart()) << "nothing ticked";

    // A tick of something that has no row does not count.
    show.ticks->set(u"gone"_s, true);
    EXPECT_FALSE(show.model->canStart());

    show.ticks->set(u"d"_s, true);
    // The tick of "gone" is still set here; one ticked row among the ticks is enough.
    EXPECT_TRUE(show.model->canStart());

    // The text and the tick remain as they were, so the running show alone turns the answer back
    // to false.
    liveRead();
    EXPECT_FALSE(show.model->canStart()) << "already live";
}

} // namespace
