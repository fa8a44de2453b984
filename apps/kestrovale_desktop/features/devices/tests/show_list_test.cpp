/*
 * Checks what a ShowList builds from its model and how it follows it. A test of the list fills the
 * shared fixture's hub, ticks and screens, lets it build a model, may present a script, and then
 * opens a list in the window. Later changes reach the list through the model's notification, so
 * tests wait for that before they look, and find widgets anew by object name, since a rebuild
 * replaces them. Other tests cover the rule that picks the button, the button widget by itself,
 * and lists whose model or palette changes.
 */
#include "kestrovale/devices/show_list.h"

#include "busy_spinner.h"
#include "primary_button.h"
#include "show_list_button.h"
#include "show_list_testing.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/kestrovale_list_group.h"
#include "kestrovale/design/controls/kestrovale_switch_tile.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/desk/components/desk_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ShowListTest : public ShowListTestBase
{
public:
    // Opens one more list over the fixture's model, building the model only if the test has not; a
    // script is presented on a built model, so those tests build first. The window owns the list,
    // and its size is copied once, so a test resizes the window before calling this.
    ShowList *list(bool offersStop = true)
    {
        if (!fixture.model)
            fixture.build();
        auto *made = new ShowList(offersStop, fixture.model.get(), strings(), u"Displays"_s, window.get());
        made->resize(window->size());
        window->show();
        made->show();
        return made;
    }

    /// The headers of the list's groups, top to bottom, as shown.
    static QStringList groupTitles(ShowList *list)
    {
        QStringList titles;
        // The group is no QObject of its own kind: found by its C++ type.
        for (auto *widget : list->findChildren<QWidget *>()) {
            auto *group = dynamic_cast<KestrovaleListGroup *>(widget);
            if (!group)
                continue;
            auto *header = static_cast<KestrovaleHelpLabel *>(group->header());
            if (header)
                titles.append(static_cast<WrappingText *>(header->label())->text());
        }
        return titles;
    }

    static QStringList rowKeys(ShowList *list)
    {
        QStringList keys;
        for (auto *tile : list->findChildren<DeviceRowTile *>())
            keys.append(tile->objectName());
        return keys;
    }

    /// The model notified and the list is built again.
    void settle()
    {
        // The count is taken before the hub is touched, so a notification sent during the call
        // itself is not missed. The assertion ends only this helper; the calling test goes on.
        const int before = fixture.notifications;
        fixture.hub.touch();
        ASSERT_TRUE(waitUntil([&] { return fixture.notifications > before; }));
    }

    void present() { fixture.model->present(ShowModelFixture::script(u"talk"_s)); }
};

TEST_F(ShowListTest, WithoutAScriptOnlyTheDevicesAndTheAddRowShow)
{
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    ShowList *shown = list();
    EXPECT_FALSE(shown->findChild<QWidget *>(u"this-device-row"_s));
    EXPECT_FALSE(shown->findChild<QWidget *>(u"voice-source-header"_s));
    EXPECT_FALSE(shown->findChild<QWidget *>(u"start-at-once-switch"_s));
    EXPECT_FALSE(shown->findChild<QWidget *>(u"start-showing"_s));
    EXPECT_FALSE(shown->findChild<QWidget *>(u"stop-showing"_s));
    EXPECT_FALSE(shown->primaryButton());
    EXPECT_TRUE(shown->findChild<QWidget *>(u"add-device-row"_s));
}

TEST_F(ShowListTest, APresentedScriptBringsThisComputerTheVoiceHeaderTheSwitchAndStart)
{
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    // The tick gives the idle show something to start on; with nothing to start the list has no
    // button.
    fixture.ticks->set(u"tab"_s, true);
    fixture.build();
    present();
    ShowList *shown = list();
    settle();
    EXPECT_TRUE(shown->findChild<QWidget *>(u"this-device-row"_s));
    EXPECT_TRUE(shown->findChild<QWidget *>(u"voice-source-header"_s));
    auto *atOnce = shown->findChild<KestrovaleSwitchTile *>(u"start-at-once-switch"_s);
    ASSERT_TRUE(atOnce);
    auto *start = shown->findChild<PrimaryButton *>(u"start-showing"_s);
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->button()->isDisabledState());
    EXPECT_FALSE(start->spinner());

    QTest::mouseClick(atOnce, Qt::LeftButton);
    EXPECT_TRUE(fixture.ticks->startsAtOnce());
    // The change came back through the model: the new switch shows it.
    ASSERT_TRUE(waitUntil([&] {
        // Looked up again on each try, because the rebuild may have replaced the tile that was
        // clicked; null while none is there just means trying again.
        auto *now = shown->findChild<KestrovaleSwitchTile *>(u"start-at-once-switch"_s);
        return now && now->value();
    }));
}

TEST_F(ShowListTest, GroupsStandInOrderAndAnEmptyGroupIsLeftOut)
{
    // Added in the reverse of the expected order, so the list is seen to put Alpha, Beta and Lobby
    // in order itself.
    knowDevice(u"tv"_s, u"Lobby TV"_s, DeviceKind::tv, false);
    knowDevice(u"b"_s, u"Beta tablet"_s, DeviceKind::tablet, false);
    knowDevice(u"a"_s, u"Alpha phone"_s, DeviceKind::phone, false);
    fixture.screens.screenList = {
        ShowScreen{.id = u"this-computer:window"_s, .name = u"Separate window"_s, .present = true}};
    ShowList *shown = list();
    EXPECT_EQ(groupTitles(shown), (QStringList{u"SCREENS"_s, u"DISPLAYS"_s}));
    EXPECT_EQ(rowKeys(shown),
              (QStringList{u"device-row-a"_s, u"device-row-b"_s, u"device-row-tv"_s,
                           u"device-row-this-computer:window"_s}));
    QList<bool> dividers;
    for (auto *tile : shown->findChildren<DeviceRowTile *>())
        dividers.append(tile->hasDivider());
    // The third screen is the last of its group; the window is alone in its own.
    EXPECT_EQ(dividers, (QList<bool>{true, true, false, false}));
}

TEST_F(ShowListTest, TheAddRowAsksForTheAddDeviceFlow)
{
    ShowList *shown = list();
    auto *add = shown->findChild<QWidget *>(u"add-device-row"_s);
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(fixture.addDeviceFlows, 1);
}

TEST_F(ShowListTest, ALiveShowOffersStopOnlyWhereTheListMayStopIt)
{
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    fixture.ticks->set(u"tab"_s, true);
    // A device the show misses: its row warns.
    knowDevice(u"gone"_s, u"Rehearsal phone"_s, DeviceKind::phone, true);
    fixture.ticks->set(u"gone"_s, true);
    // A ticked device that said goodbye and is not among the read's targets is the one whose row
    // must say notShowing.
    fixture.hub.goodbyes.insert(u"gone"_s);
    fixture.build();
    present();
    auto read = fixture.prompter.startRead(ShowModelFixture::script(u"talk"_s));
    read->targets = {u"tab"_s};
    settle();
    ASSERT_EQ(fixture.model->phase(), ShowPhase::live);

    ShowList *card = list(true);
    auto *missed = card->findChild<DeviceRowTile *>(u"device-row-gone"_s);
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->row().status, DeviceRowStatus::notShowing);
    auto *stop = card->findChild<PrimaryButton *>(u"stop-showing"_s);
    ASSERT_TRUE(stop);
    EXPECT_FALSE(card->findChild<QWidget *>(u"start-showing"_s));

    // A second list over the same live model, one that may not stop it. The lookups start from
    // this list and not from the window, where the first list's Stop would be found.
    ShowList *pane = list(false);
    EXPECT_FALSE(pane->primaryButton());
    EXPECT_FALSE(pane->findChild<QWidget *>(u"stop-showing"_s));
    EXPECT_FALSE(pane->findChild<QWidget *>(u"start-showing"_s));
}

// One call of showListButton and its answer; an empty expected means no button at all. The name
// also ends the test's name, so it has to be unique and made of letters, digits or underscores.
struct ButtonCase {
    const char *name;
    ShowPhase phase;
    bool offersStop;
    bool presented;
    bool canStart;
    std::optional<ShowListButton> expected;
};

void PrintTo(const ButtonCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class ShowListButtonTest : public ::testing::TestWithParam<ButtonCase>
{};

TEST_P(ShowListButtonTest, OffersTheButtonOfThePhase)
{
    const ButtonCase &given = GetParam();
    EXPECT_EQ(showListButton(given.phase, given.offersStop, given.presented, given.canStart), given.expected);
}

// Stop depends on offersStop while starting does not: the live pane gets nothing, the starting
// pane keeps its busy button. A start without a presented script shows none. canStart is false in
// the live and starting rows that do have a button, so only the two idle rows turn on it.
INSTANTIATE_TEST_SUITE_P(
    Phases, ShowListButtonTest,
    ::testing::Values(
        ButtonCase{"liveInTheCard", ShowPhase::live, true, true, false, ShowListButton::stop},
        ButtonCase{"liveInThePane", ShowPhase::live, false, true, false, std::nullopt},
        ButtonCase{"starting", ShowPhase::starting, true, true, false, ShowListButton::starting},
        ButtonCase{"startingInThePane", ShowPhase::starting, false, true, false, ShowListButton::starting},
        ButtonCase{"startingWithoutAScript", ShowPhase::starting, true, false, false, std::nullopt},
        ButtonCase{"idleAndReady", ShowPhase::idle, true, true, true, ShowListButton::start},
        ButtonCase{"idleWithNothingToStart", ShowPhase::idle, true, true, false, std::nullopt}),
    [](const ::testing::TestParamInfo<ButtonCase> &shown) { return std::string(shown.param.name); });

TEST_F(ShowListTest, ABusyButtonShowsASpinnerBeforeItsLabelAndCannotBePressed)
{
    window->show();
    auto *busy = new PrimaryButton(u"Start showing"_s, 0xFFFF375F, {}, true, window.get());
    busy->resize(400, 80);
    busy->show();
    ASSERT_TRUE(busy->spinner());
    EXPECT_TRUE(busy->button()->isDisabledState());
    EXPECT_LT(busy->spinner()->geometry().right(), busy->button()->labelRect().left());
    // Drawn disabled: the colour at 40 %, the label white at 80 %.
    EXPECT_EQ(busy->button()->fillColour(), qRgba(0xFF, 0x37, 0x5F, 102));
    EXPECT_EQ(busy->button()->textColour(), qRgba(0xFF, 0xFF, 0xFF, 204));
    // The spinner and the label are centred together.
    const QRectF label = busy->button()->labelRect();
    // Centred together means equal margins: the gap left of the spinner matches the gap right of
    // the label. The 1.5 pixels allow for the spinner standing on whole pixels while the label's
    // rectangle is fractional.
    const double left = busy->spinner()->geometry().left();
    EXPECT_NEAR(left, busy->button()->width() - label.right(), 1.5);

    int presses = 0;
    auto *ready = new PrimaryButton(
        u"Start showing"_s, 0xFFFF375F, [&] { ++presses; }, false, window.get());
    ready->resize(400, 80);
    ready->show();
    EXPECT_FALSE(ready->spinner());
    EXPECT_EQ(ready->button()->fillColour(), 0xFFFF375F);
    EXPECT_EQ(ready->button()->textColour(), 0xFFFFFFFF);
    QTest::mouseClick(ready->button(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // Assistive technology meets the same: a busy button that cannot be
    // pressed, and one that presses.
    QAccessibleInterface *busyNode = QAccessible::queryAccessibleInterface(busy->button());
    EXPECT_EQ(busyNode->role(), QAccessible::Button);
    EXPECT_EQ(busyNode->text(QAccessible::Name), u"Start showing"_s);
    EXPECT_TRUE(busyNode->state().disabled);
    EXPECT_TRUE(busyNode->state().busy);
    EXPECT_TRUE(busyNode->actionInterface()->actionNames().isEmpty());
    QAccessibleInterface *readyNode = QAccessible::queryAccessibleInterface(ready->button());
    EXPECT_FALSE(readyNode->state().disabled);
    // The action runs the same callback as the click, taking the count from 1 to 2.
    readyNode->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, 2);
}

TEST_F(ShowListTest, ALongLabelWrapsToTwoLinesAndIsCutAfterThem)
{
    window->show();
    const QString words = u"Start showing on every screen of the studio and the hall and the lobby"_s;
    auto *button = new PrimaryButton(
        words, 0xFFFF375F, [] {}, false, window.get());
    button->resize(220, 120);
    button->show();
    const QStringList lines = button->button()->shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(words.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_LE(button->button()->labelRect().width(), button->button()->width());

    // The lines are worked out again from the full words, so the wider button shows them whole and
    // without the ellipsis.
    button->resize(1200, 120);
    EXPECT_EQ(button->button()->shownLines(), QStringList{words});
}

TEST_F(ShowListTest, ALongListInAShortWindowScrollsAndKeepsTheButtonInView)
{
    for (int i = 0; i < 20; ++i)
        knowDevice(u"dev-%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Device %1"_s.arg(i), DeviceKind::phone,
                   true);
    fixture.ticks->set(u"dev-00"_s, true);
    fixture.build();
    present();
    window->resize(420, 360);
    ShowList *shown = list();
    settle();
    QWidget *button = shown->primaryButton();
    ASSERT_TRUE(button);
    QTest::qWait(0);
    EXPECT_TRUE(button->isVisible());
    // isVisible() stays true for a widget outside its parent's rectangle, so the place is checked
    // as well.
    EXPECT_TRUE(shown->rect().contains(button->geometry()));
    EXPECT_GT(shown->sections()->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(shown->sections()->geometry().bottom(), button->geometry().top());
}

TEST_F(ShowListTest, OpeningTheListReadsTheDisplaysOnceAndAgainForANewModel)
{
    fixture.build();
    // Read after the model is built, so any reading done by the build itself is not counted
    // against the list.
    const int before = fixture.screens.refreshes;
    ShowList *shown = list();
    EXPECT_TRUE(waitUntil([&] { return fixture.screens.refreshes == before + 1; }));
    shown->hide();
    shown->show();
    shown->setModel(fixture.model.get());
    // Hiding, showing and setting the same model again must not read the displays; the turn of the
    // event loop gives a queued reading the chance to show up.
    QTest::qWait(0);
    EXPECT_EQ(fixture.screens.refreshes, before + 1);

    ShowModelFixture other;
    other.build();
    shown->setModel(other.model.get());
    EXPECT_TRUE(waitUntil([&] { return other.screens.refreshes == 1; }));
    // The second fixture ends with this test's scope, before the window that holds the list, so
    // the list is taken off its model first.
    shown->setModel(nullptr);
}

TEST_F(ShowListTest, EveryListThatOpensAsksForTheDisplaysAgain)
{
    fixture.build();
    const int before = fixture.screens.refreshes;
    list();
    list();
    EXPECT_TRUE(waitUntil([&] { return fixture.screens.refreshes == before + 2; }));
}

TEST_F(ShowListTest, TheButtonAndTheAddRowOfAListWhoseModelWentDoNothing)
{
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    fixture.ticks->set(u"tab"_s, true);
    fixture.build();
    present();
    ShowList *shown = list();
    settle();
    // Both controls are picked up while the model is alive, because the list drops its content
    // when the model goes and could not be asked for them afterwards.
    auto *start = shown->findChild<PrimaryButtonFace *>();
    ASSERT_TRUE(start);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(start);
    auto *add = shown->findChild<QWidget *>(u"add-device-row"_s);
    ASSERT_TRUE(button);
    ASSERT_TRUE(add);
    fixture.model.reset();
    // The old content is still there, taken out of the list: its presses end quietly.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    // Runs whatever the presses may have queued before the count is read. Start has no count here:
    // the test only asks that its presses end without a crash.
    drainEvents();
    EXPECT_EQ(fixture.addDeviceFlows, 0);
}

TEST_F(ShowListTest, ANewPaletteBuildsTheListInItsColours)
{
    ShowList *shown = list();
    const QWidget *before = shown->findChild<QWidget *>(u"add-device-row"_s);
    ASSERT_TRUE(before);
    EXPECT_EQ(KestrovaleColors::of(before).bg, DeskColors::light().window);

    DeskThemeScope::of(window.get())->setColors(DeskColors::dark());
    // Searched anew, since the palette change builds the list again and the old row may be gone.
    // No wait stands between: the new row has to be there when setColors returns.
    const QWidget *after = shown->findChild<QWidget *>(u"add-device-row"_s);
    ASSERT_TRUE(after);
    EXPECT_EQ(KestrovaleColors::of(after).bg, DeskColors::dark().window);
}

TEST_F(ShowListTest, AModelThatGoesTakesItsRowsAlongAndAPaletteLaterBuildsNothing)
{
    knowDevice(u"phone-1"_s, u"Phone"_s, DeviceKind::phone, true);
    ShowList *shown = list();
    ASSERT_EQ(rowKeys(shown), QStringList{u"device-row-phone-1"_s});

    fixture.model.reset();
    drainEvents();
    EXPECT_TRUE(rowKeys(shown).isEmpty());
    EXPECT_FALSE(shown->findChild<QWidget *>(u"add-device-row"_s));
    // The list has to give null here and not the address of the deleted model.
    EXPECT_EQ(shown->model(), nullptr);

    // A palette change builds a list anew, as the test before shows; without a model there is
    // nothing to build from, so it must stay empty.
    DeskThemeScope::of(window.get())->setColors(DeskColors::dark());
    EXPECT_TRUE(rowKeys(shown).isEmpty());
}

} // namespace
