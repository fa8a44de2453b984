/*
 * Makes device rows from hand-written data over the fixture's show model, then checks their look,
 * what a press does, what assistive technology is told, and how the parts are laid out. A test
 * first sets the shared state, such as ticks, a running read or goodbyes, and then has the model
 * built, by itself or through tile(). Presses act through that model, and their effect is read
 * back from the fixture's ticks and the hub's reconnect asks. The row data is given directly, so a
 * status can be tested without bringing a device into that state.
 */
#include "kestrovale/devices/device_row_tile.h"

#include "device_tally.h"
#include "elided_line.h"
#include "row_tick.h"
#include "show_list_testing.h"

#include "kestrovale/core/testing/wait_until.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/devices/this_device_tick_row.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DeviceRowTileTest : public ShowListTestBase
{
public:
    /// A show runs: the current read shows on a device.
    void runShow()
    {
        // The read targets an id that no row here uses, so a show is live while the row under test
        // is no part of it. It is called before the model is built.
        auto read = fixture.prompter.startRead(ShowModelFixture::script(u"talk"_s));
        read->targets = {u"elsewhere"_s};
    }

    DeviceRowTile *tile(const DeviceRow &row, bool isLast = false)
    {
        // Builds the model only if the test has not, so whatever the model should find at its
        // start must be set before the first call.
        if (!fixture.model)
            fixture.build();
        // The window is the parent and deletes the tile; the callback notes in `managed` which id
        // the more button passed on.
        auto *made = new DeviceRowTile(
            row, fixture.model.get(), strings(), isLast, [this](const QString &id) { managed.append(id); },
            window.get());
        // 460 is wide enough for a form switch to stand beside the name; from 399 down it moves
        // below.
        made->resize(460, 60);
        made->show();
        return made;
    }

    static QRgb statusInk(DeviceRowTile *tile)
    {
        // A row without a status line has no such child, and 0, fully transparent black, is
        // returned for it.
        auto *status = tile->findChild<ElidedLine *>(u"row-status"_s);
        return status ? status->ink() : 0;
    }

    // The ids handed over by more buttons, in the order they were pressed.
    QStringList managed;
};

// The first three fields after the name are what the row is given; `look`, `warns` and
// `statusWarns` are what it must show for them.
struct LookCase {
    const char *name;
    DeviceRowStatus status;
    bool ticked;
    bool live;
    TallyLook look;
    // Expected of the tally itself, apart from the status line: a ticked device that is away
    // during a show warns here while its line keeps the secondary colour.
    bool warns;
    /// The status line in the warning colour rather than the secondary one.
    bool statusWarns;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes; it
// has to stay in the namespace of LookCase for that.
void PrintTo(const LookCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class DeviceRowTileLookTest : public DeviceRowTileTest, public ::testing::WithParamInterface<LookCase>
{};

TEST_P(DeviceRowTileLookTest, ShowsWhereTheDeviceStands)
{
    const LookCase &given = GetParam();
    // Has to come before tile(), which builds the model.
    if (given.live)
        runShow();
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s,
                                         .name = u"Tablet"_s,
                                         .kind = DeviceKind::tablet,
                                         .status = given.status,
                                         .ticked = given.ticked,
                                         .manageable = true});
    // Checks the setup: were the model idle in a live case, the looks below would be judged
    // against the wrong expectation.
    ASSERT_EQ(fixture.model->phase() != ShowPhase::idle, given.live);
    // The look is part of the tally's object name, so a tally with another look is not found and
    // the message names the missing one.
    auto *tally = made->findChild<DeviceTally *>(u"tally-"_s + enumName(given.look));
    ASSERT_TRUE(tally) << "no tally-" << enumName(given.look).toStdString();
    EXPECT_EQ(tally->warns(), given.warns);
    const DeskColors &colors = desk(made);
    // The warning colour is derived from the same desk colours the tile uses, so the check follows
    // the theme.
    EXPECT_EQ(statusInk(made), given.statusWarns ? kestrovaleColorsFor(colors).warning() : colors.text2);
}

// Warnings need a tick and a live show together. The away and the failed device, both ticked, are
// listed live and idle: live their tally warns, idle it does not, though the look stays outlined.
// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceRowTileLookTest,
    ::testing::Values(
        LookCase{"showingTickedLive", DeviceRowStatus::showing, true, true, TallyLook::filled, false, false},
        LookCase{"showingUntickedLive", DeviceRowStatus::showing, false, true, TallyLook::filled, false,
                 false},
        LookCase{"awayTickedLive", DeviceRowStatus::away, true, true, TallyLook::outlined, true, false},
        LookCase{"notShowingTickedLive", DeviceRowStatus::notShowing, true, true, TallyLook::outlined, true,
                 true},
        LookCase{"recordingTickedLive", DeviceRowStatus::recording, true, true, TallyLook::outlined, true,
                 true},
        LookCase{"failedTickedLive", DeviceRowStatus::failed, true, true, TallyLook::outlined, true, true},
        LookCase{"readyUntickedLive", DeviceRowStatus::ready, false, true, TallyLook::plain, false, false},
        LookCase{"awayTickedIdle", DeviceRowStatus::away, true, false, TallyLook::outlined, false, false},
        LookCase{"failedTickedIdle", DeviceRowStatus::failed, true, false, TallyLook::outlined, false, false},
        LookCase{"readyUntickedIdle", DeviceRowStatus::ready, false, false, TallyLook::plain, false, false}),
    [](const ::testing::TestParamInfo<LookCase> &shown) { return std::string(shown.param.name); });

TEST_F(DeviceRowTileTest, ATapOnTheBodyTicksTheDeviceInAndOut)
{
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    fixture.build();
    // The status is ready and no show runs, so a press on the body simply ticks.
    const DeviceRow row{.id = u"tab"_s, .name = u"Tablet"_s, .status = DeviceRowStatus::ready};
    QTest::mouseClick(tile(row)->body(), Qt::LeftButton);
    EXPECT_TRUE(fixture.ticks->isTicked(u"tab"_s));

    // The way out starts from a second tile whose row says it is ticked, and presses the tick
    // instead of the body, so both places are covered.
    DeviceRow ticked = row;
    ticked.ticked = true;
    DeviceRowTile *tickedTile = tile(ticked);
    QTest::mouseClick(tickedTile->tick(), Qt::LeftButton);
    EXPECT_FALSE(fixture.ticks->isTicked(u"tab"_s));
}

TEST_F(DeviceRowTileTest, ATapOnADeviceThatStoppedShowingAsksItBackAndKeepsItTicked)
{
    // Tick, running read and goodbye are all set before build(), so the model starts out with a
    // ticked device that has left a live show.
    fixture.ticks->set(u"tab"_s, true);
    runShow();
    fixture.hub.goodbyes.insert(u"tab"_s);
    fixture.build();
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s,
                                         .name = u"Tablet"_s,
                                         .status = DeviceRowStatus::notShowing,
                                         .ticked = true,
                                         .manageable = true});
    // As the tap does not untick such a row, unticking is offered under a label of its own.
    EXPECT_EQ(made->parts().untickLabel, u"Untick"_s);
    QTest::mouseClick(made->body(), Qt::LeftButton);
    // The same press that would tick a ready device out must leave this one ticked.
    EXPECT_TRUE(fixture.ticks->isTicked(u"tab"_s));
    // The ask is waited for, as it need not have reached the hub when the click returns.
    EXPECT_TRUE(waitUntil([&] { return fixture.hub.reconnectAsks.contains(u"tab"_s); }));
}

TEST_F(DeviceRowTileTest, OnlyDevicesHaveTheMoreButtonNamingTheDevice)
{
    DeviceRowTile *device = tile(DeviceRow{.id = u"tab"_s, .name = u"Tablet"_s, .manageable = true});
    // The cast gives null for a missing button as well as for one of another type, and the
    // assertion catches both.
    auto *more = qobject_cast<DeskIconButton *>(device->moreButton());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->options().tooltip, u"Manage: Tablet"_s);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(managed, QStringList{u"tab"_s});

    // A screen of this computer is a display, not a device to manage, so there is no button at
    // all, not a disabled one.
    DeviceRowTile *screen = tile(DeviceRow{.id = u"this-computer:window"_s,
                                           .name = u"Separate window"_s,
                                           .kind = DeviceKind::desktop,
                                           .relation = DeviceRelation::display,
                                           .icon = DeviceRowIcon::window});
    EXPECT_FALSE(screen->moreButton());
}

TEST_F(DeviceRowTileTest, TheLastRowOfAGroupHasNoDivider)
{
    const DeviceRow row{.id = u"tab"_s, .name = u"Tablet"_s};
    // Both tiles are made from the same data; only the `isLast` argument differs.
    EXPECT_TRUE(tile(row, false)->hasDivider());
    EXPECT_FALSE(tile(row, true)->hasDivider());
}

TEST(DeviceKindGlyphTest, EveryKindHasAGlyphAndUnknownOnesCast)
{
    EXPECT_EQ(deviceKindGlyph(DeviceKind::phone), u"phone"_s);
    EXPECT_EQ(deviceKindGlyph(DeviceKind::tablet), u"tablet"_s);
    EXPECT_EQ(deviceKindGlyph(DeviceKind::desktop), u"laptop"_s);
    EXPECT_EQ(deviceKindGlyph(DeviceKind::tv), u"tv"_s);
    // A watch has no glyph of its own and shares the one for unknown kinds.
    EXPECT_EQ(deviceKindGlyph(DeviceKind::watch), u"cast"_s);
    EXPECT_EQ(deviceKindGlyph(DeviceKind::unknown), u"cast"_s);
}

TEST_F(DeviceRowTileTest, ALocalScreenShowsItsOwnGlyph)
{
    // The kind alone would give the laptop glyph; the row's own icon takes precedence and gives
    // "pip".
    DeviceRowTile *separate = tile(DeviceRow{.id = u"this-computer:window"_s,
                                             .name = u"Separate window"_s,
                                             .kind = DeviceKind::desktop,
                                             .relation = DeviceRelation::display,
                                             .icon = DeviceRowIcon::window});
    auto *tally = separate->findChild<DeviceTally *>();
    ASSERT_TRUE(tally);
    EXPECT_EQ(tally->icon()->name(), u"pip"_s);
}

TEST_F(DeviceRowTileTest, ThisComputersTickSetsWhetherItReadsHere)
{
    // Starts from false, so the true at the end can only come from the click.
    fixture.ticks->setThisDeviceReads(false);
    fixture.build();
    auto *row = new ThisDeviceTickRow(ThisDeviceRow{.shownHere = false,
                                                    .tickLabel = u"This computer: Read here"_s,
                                                    .statusLine = u"Station"_s},
                                      fixture.model.get(), strings(), window.get());
    row->resize(460, 60);
    row->show();
    EXPECT_FALSE(row->hasDivider());
    // Not reading here, the row has the plain tally of an unticked device.
    EXPECT_TRUE(row->findChild<DeviceTally *>(u"tally-plain"_s));
    EXPECT_EQ(row->tick()->accessibleName(), u"This computer: Read here"_s);
    QTest::mouseClick(row->tick(), Qt::LeftButton);
    EXPECT_TRUE(fixture.ticks->thisDeviceReads());
}

} // namespace

namespace {

TEST_F(DeviceRowTileTest, AFormSwitchGoesUnderTheNameInANarrowRow)
{
    // The window must be visible for the frame's layout to be carried out and the geometry below
    // to mean anything.
    window->show();
    auto *formSwitch = new QWidget(window.get());
    formSwitch->setFixedSize(80, 28);
    auto *frame = new DeviceRowFrame(DeviceRowFrameParts{.name = u"Studio laptop"_s,
                                                         .statusLine = u"Ready"_s,
                                                         .ticked = false,
                                                         .formSwitch = formSwitch},
                                     window.get());
    frame->show();
    // Narrowed and widened again, the same row moves its switch both ways.
    for (const auto &[width, inlineHere] :
         {std::pair{400, true}, std::pair{399, false}, std::pair{400, true}}) {
        // The limit lies between the two widths: 400 keeps the switch beside the name, 399 sends
        // it below. The second 400 shows that the move can be undone.
        frame->resize(width, 100);
        // A resize posts its layout work; the positions are up to date only after these events
        // have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->switchInline(), inlineHere) << width;
        // Inline it stands level with the name; otherwise below the body.
        const QRect body = frame->body()->geometry();
        if (inlineHere)
            EXPECT_LT(formSwitch->geometry().top(), body.bottom()) << width;
        else
            EXPECT_GE(formSwitch->geometry().top(), body.bottom()) << width;
    }
}

} // namespace

namespace {

QAccessibleInterface *nodeOf(QWidget *widget)
{
    // Qt keeps the interface and deletes it with the widget, so callers must neither delete it nor
    // use it after the widget is gone.
    return QAccessible::queryAccessibleInterface(widget);
}

// A row as given, with the extra actions its body must offer; an empty list means the press is the
// only one.
struct SpeechCase {
    const char *name;
    DeviceRowStatus status;
    bool ticked;
    bool live;
    /// The actions the body offers besides its press.
    QStringList extraActions;
};

void PrintTo(const SpeechCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class DeviceRowSpeechTest : public DeviceRowTileTest, public ::testing::WithParamInterface<SpeechCase>
{};

TEST_P(DeviceRowSpeechTest, TheBodyIsOneButtonCarryingTheTickAndOffersUntickWhereItsTapDoesNot)
{
    const SpeechCase &given = GetParam();
    if (given.live)
        runShow();
    // Assistive technology is told that hidden widgets are invisible, so the tick's invisible
    // state below would prove nothing in a window not shown.
    window->show();
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s,
                                         .name = u"Tablet"_s,
                                         .kind = DeviceKind::tablet,
                                         .status = given.status,
                                         .ticked = given.ticked,
                                         .manageable = true});
    QAccessibleInterface *body = nodeOf(made->body());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->role(), QAccessible::Button);
    EXPECT_EQ(body->text(QAccessible::Name), u"Tablet"_s);
    // The spoken value comes from the same function as the status line, with an empty string where
    // a row has none.
    EXPECT_EQ(body->text(QAccessible::Value),
              deviceRowStatusLine(made->row(), strings(), given.live).value_or(QString()));
    EXPECT_TRUE(body->state().checkable);
    EXPECT_EQ(body->state().checked, given.ticked);
    ASSERT_TRUE(body->actionInterface());
    // The order counts as well: the press comes first, the extra actions after it.
    EXPECT_EQ(body->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()} + given.extraActions);
    // The tick has no voice of its own: the body speaks for it.
    ASSERT_TRUE(made->tick()->isVisible());
    // The tick can be seen on screen yet is reported invisible and without actions, so a screen
    // reader does not meet the same state twice.
    EXPECT_TRUE(nodeOf(made->tick())->state().invisible);
    EXPECT_TRUE(nodeOf(made->tick())->actionInterface()->actionNames().isEmpty());
}

// Untick is offered just where a ticked device has stopped showing or is recording during a show,
// since the press asks those back. The ticked device that is away has no such extra, even in a
// live show.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceRowSpeechTest,
    ::testing::Values(
        SpeechCase{"readyUnticked", DeviceRowStatus::ready, false, false, {}},
        SpeechCase{"readyTicked", DeviceRowStatus::ready, true, false, {}},
        SpeechCase{"awayTickedLive", DeviceRowStatus::away, true, true, {}},
        SpeechCase{"notShowingTickedLive", DeviceRowStatus::notShowing, true, true, {u"Untick"_s}},
        SpeechCase{"recordingTickedLive", DeviceRowStatus::recording, true, true, {u"Untick"_s}},
        // Nothing to untick: the press ticks it in.
        SpeechCase{"notShowingUnticked", DeviceRowStatus::notShowing, false, true, {}}),
    [](const ::testing::TestParamInfo<SpeechCase> &shown) { return std::string(shown.param.name); });

TEST_F(DeviceRowTileTest, UntickThroughAssistiveTechnologyTakesARowOutThatItsTapWouldAskBack)
{
    // The same state as for the tap on a device that stopped showing, here with the recording
    // status and reached through the accessible actions.
    fixture.ticks->set(u"tab"_s, true);
    runShow();
    fixture.hub.goodbyes.insert(u"tab"_s);
    fixture.build();
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s,
                                         .name = u"Tablet"_s,
                                         .status = DeviceRowStatus::recording,
                                         .ticked = true,
                                         .manageable = true});
    QAccessibleActionInterface *actions = nodeOf(made->body())->actionInterface();
    // The press action must do what a click on the body does: ask the device back and leave the
    // tick alone.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(fixture.ticks->isTicked(u"tab"_s)) << "the press shows it anyway";
    EXPECT_TRUE(waitUntil([&] { return fixture.hub.reconnectAsks.contains(u"tab"_s); }));
    EXPECT_EQ(actions->localizedActionName(u"Untick"_s), u"Untick"_s);
    // Now the other action, on the same row: it takes the tick out, which the press cannot do
    // here.
    actions->doAction(u"Untick"_s);
    EXPECT_FALSE(fixture.ticks->isTicked(u"tab"_s));
}

TEST_F(DeviceRowTileTest, ATickWithItsOwnNameIsACheckableButtonAndTheBodyLeavesItsStateToIt)
{
    fixture.ticks->setThisDeviceReads(true);
    fixture.build();
    window->show();
    // Giving `tickLabel` makes the difference from a device row: the tick has its own name, so it
    // speaks for itself.
    auto *row = new ThisDeviceTickRow(ThisDeviceRow{.shownHere = true,
                                                    .tickLabel = u"This computer: Read here"_s,
                                                    .statusLine = u"Station"_s},
                                      fixture.model.get(), strings(), window.get());
    row->resize(460, 60);
    row->show();
    // Were the body checkable too, the one state would be announced twice.
    EXPECT_FALSE(nodeOf(row->body())->state().checkable);
    QAccessibleInterface *tick = nodeOf(row->tick());
    EXPECT_EQ(tick->role(), QAccessible::Button);
    EXPECT_EQ(tick->text(QAccessible::Name), u"This computer: Read here"_s);
    EXPECT_FALSE(tick->state().invisible);
    EXPECT_TRUE(tick->state().checked);
    // The row starts out reading here, so the press has to turn it off.
    tick->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(fixture.ticks->thisDeviceReads());
}

} // namespace

namespace {

TEST_F(DeviceRowTileTest, ADeviceRowCarriesItsChoosersInOrderBeforeTheTickAndTheMoreButton)
{
    fixture.build();
    // The model gets a script with a "de" entry before the tile is made, so that there is
    // something to choose from when the version chooser is built.
    fixture.model->present(ShowModelFixture::script(u"talk"_s, {u"de"_s}));
    window->show();
    // Voice, version and form are each set here; they are what brings the three choosers into the
    // row.
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s,
                                         .name = u"Tablet"_s,
                                         .kind = DeviceKind::tablet,
                                         .status = DeviceRowStatus::ready,
                                         .manageable = true,
                                         .voice = DeviceVoice{.available = true},
                                         .version = DeviceVersion{},
                                         .form = DeviceForm{.full = true}});
    made->resize(460, 100);
    QCoreApplication::processEvents();
    const QStringList keys{u"version-chip-tab"_s, u"form-switch-tab"_s, u"voice-mark-tab"_s};
    // Begins at the body's right edge and then moves to each control's left edge, so every control
    // must start further right than the one before it. Only the order is checked, not the gaps.
    int before = made->body()->geometry().right();
    for (const QString &key : keys) {
        auto *control = made->findChild<QWidget *>(key);
        ASSERT_TRUE(control) << key.toStdString();
        EXPECT_GT(control->geometry().left(), before) << key.toStdString();
        before = control->geometry().left();
    }
    // After the loop `before` is the left edge of the voice mark, the last chooser, and the tick
    // must follow it.
    EXPECT_LT(before, made->tick()->geometry().left());
    EXPECT_LT(made->tick()->geometry().left(), made->moreButton()->geometry().left());

    // One pixel under the limit, and taller, to give the switch room below the body.
    made->resize(399, 130);
    QCoreApplication::processEvents();
    EXPECT_FALSE(made->switchInline());
    EXPECT_GE(made->findChild<QWidget *>(u"form-switch-tab"_s)->geometry().top(),
              made->body()->geometry().bottom());
}

TEST_F(DeviceRowTileTest, ARowWithoutChoicesHasNoChoosers)
{
    fixture.build();
    // The script is the same as in the test before, so the missing choosers are due to the row,
    // which sets neither voice, version nor form.
    fixture.model->present(ShowModelFixture::script(u"talk"_s, {u"de"_s}));
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s, .name = u"Tablet"_s, .manageable = true});
    for (const QString &key : {u"version-chip-tab"_s, u"form-switch-tab"_s, u"voice-mark-tab"_s})
        EXPECT_FALSE(made->findChild<QWidget *>(key)) << key.toStdString();
}

} // namespace

namespace {

TEST_F(DeviceRowTileTest, ActionsOfARowWhoseModelWentDoNothing)
{
    fixture.ticks->set(u"tab"_s, true);
    runShow();
    fixture.build();
    window->show();
    DeviceRowTile *made = tile(DeviceRow{.id = u"tab"_s,
                                         .name = u"Tablet"_s,
                                         .status = DeviceRowStatus::notShowing,
                                         .ticked = true,
                                         .manageable = true});
    // Taken while the model still exists, the way a screen reader may hold on to an interface it
    // asked for earlier.
    QAccessibleActionInterface *actions = nodeOf(made->body())->actionInterface();
    // The tile outlives its model here, so from now on each action has to cope with a model that
    // is gone.
    fixture.model.reset();
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction(u"Untick"_s);
    // All three ways to act are tried, the press, the extra action and the tick itself; the device
    // was ticked at the start and must still be.
    QTest::mouseClick(made->tick(), Qt::LeftButton);
    EXPECT_TRUE(fixture.ticks->isTicked(u"tab"_s));
}

} // namespace
