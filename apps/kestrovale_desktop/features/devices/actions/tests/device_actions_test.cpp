// A device's menu and its dialogs, and calling a device back, over a
// scripted hub: each dialog answered by its buttons, each outcome read off
// the page's notices, the hub's calls and the add-device sheets asked for.
#include "device_actions_fixture.h"
#include "elided_line.h"

#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/devices/device_actions_card.h"
#include "kestrovale/devices/forget_device_dialog.h"
#include "kestrovale/devices/rename_device_dialog.h"

#include <QLineEdit>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The scene is built anew for each test by the fixture's own construction. Tests that walk a table
// swap it again for every row, so recorded calls, notices and aliases of one row can't count in
// the next.
class DeviceActionsTest : public TestFixture
{
protected:
    std::unique_ptr<DeviceActionsScene> scene = std::make_unique<DeviceActionsScene>();

    void freshScene()
    {
        // The old scene goes before the new one is built. Assigning alone would build the new page
        // and hub while the old ones still stood.
        scene.reset();
        scene = std::make_unique<DeviceActionsScene>();
    }
    // A paired phone of the screen tier with an empty presence. Only the id and the name vary, as
    // the tests ask the registry for nothing but these.
    KnownDevice known(const QString &id, const QString &name) const
    {
        return KnownDevice{.id = id,
                           .name = name,
                           .kind = DeviceKind::phone,
                           .capabilities = DeviceCapabilities{DeviceCapability::control},
                           .presence = {},
                           .paired = true,
                           .tier = DeviceTier::screen};
    }
};

// Climbs the order of names from below: "tab" has a library and gets its name, "gone" has neither
// library nor alias and falls back to its id.
TEST_F(DeviceActionsTest, ADeviceIsNamedByItsAliasElseItsLibraryElseItsId)
{
    scene->hub->mounted = {DeviceActionsScene::tablet(u"Studio iPad"_s)};
    EXPECT_EQ(scene->actions->deviceName(u"tab"_s), u"Studio iPad"_s);
    EXPECT_EQ(scene->actions->deviceName(u"gone"_s), u"gone"_s);
    // Set after the first lookup on purpose: the same call now answers "Kitchen", so a name is
    // looked up each time and not kept from before.
    scene->alias(u"tab"_s, u"Kitchen"_s);
    EXPECT_EQ(scene->actions->deviceName(u"tab"_s), u"Kitchen"_s);
}

// The outcomes fall into three groups: connected says nothing, relayDown and unreachable leave an
// error notice, and the other three open the add-device sheet without a notice.
TEST_F(DeviceActionsTest, CallingADeviceBackSaysWhyItFailedOrPairsItAgain)
{
    const QString unreachable
        = u"Couldn't reach Studio iPad. Check that it's switched on and Kestrovale is open on it."_s;
    const struct {
        ReverseDialOutcome outcome;
        // None means that no notice may show at all. A given one is compared with its tone as well
        // as its text.
        std::optional<ShownNotice> notice;
        bool pairsAgain;
    } rows[] = {
        {ReverseDialOutcome::connected, std::nullopt, false},
        {ReverseDialOutcome::relayDown,
         ShownNotice{
             u"Our server is under maintenance and should be back within 24 hours. On the same Wi-Fi, devices "
             u"still connect directly."_s,
             NoticeTone::error},
         false},
        {ReverseDialOutcome::unreachable, ShownNotice{unreachable, NoticeTone::error}, false},
        {ReverseDialOutcome::notPaired, std::nullopt, true},
        {ReverseDialOutcome::rejected, std::nullopt, true},
        {ReverseDialOutcome::notHosting, std::nullopt, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(enumName(row.outcome).toStdString());
        freshScene();
        // The registry's name, not the alias nor the library's.
        scene->hub->registry = {known(u"tab"_s, u"Studio iPad"_s)};
        // Registry, library and alias each hold a different name, so a name taken from the wrong
        // one shows in the text: the unreachable row must say "Studio iPad", not "Kitchen".
        scene->hub->mounted = {DeviceActionsScene::tablet(u"iPad of the library"_s)};
        scene->alias(u"tab"_s, u"Kitchen"_s);
        // Scripted before the call starts, since the hub answers at once while `held` is false.
        scene->hub->dialOutcome = row.outcome;

        scene->start(scene->actions->reverseDial(u"tab"_s));
        ASSERT_TRUE(scene->finished());
        // The whole list is compared, so a second dial or any other call to the hub fails the row
        // too.
        EXPECT_EQ(scene->hub->calls, QStringList{u"dial tab"_s});
        EXPECT_EQ(scene->notice(), row.notice);
        // The sheet is asked for by the device's name, not its id: notPaired gives one entry,
        // "Studio iPad", and connected leaves the list empty.
        EXPECT_EQ(scene->sheetsAbout,
                  row.pairsAgain ? QList<std::optional<QString>>{u"Studio iPad"_s}
                                 : QList<std::optional<QString>>{});
    }
}

// Uses notPaired for every row because that outcome passes the name to the sheet, where it can be
// read by itself and not inside a sentence.
TEST_F(DeviceActionsTest, ADeviceCalledBackIsNamedByTheRegistryElseItsLibraryElseItsId)
{
    const struct {
        const char *name;
        bool inRegistry;
        bool mounted;
        QString shown;
    } rows[] = {
        {"in the registry", true, true, u"Registry iPad"_s},
        {"mounted only", false, true, u"Library iPad"_s},
        {"neither", false, false, u"tab"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        freshScene();
        // The first row fills the registry and the library both, which shows that the registry
        // wins. The last fills neither, leaving only the id "tab".
        if (row.inRegistry)
            scene->hub->registry = {known(u"tab"_s, u"Registry iPad"_s)};
        if (row.mounted)
            scene->hub->mounted = {DeviceActionsScene::tablet(u"Library iPad"_s)};
        scene->hub->dialOutcome = ReverseDialOutcome::notPaired;
        scene->start(scene->actions->reverseDial(u"tab"_s));
        ASSERT_TRUE(scene->finished());
        EXPECT_EQ(scene->sheetsAbout, QList<std::optional<QString>>{row.shown});
    }
}

TEST_F(DeviceActionsTest, ACallBackThatEndsAfterThePageWentShowsNothingAnywhere)
{
    // The window that stays: a notice meant for the page would land here.
    QWidget other;
    auto *otherNotices = new KestrovaleNoticeHost(&other);
    scene->hub->dialOutcome = ReverseDialOutcome::unreachable;
    // Keeps the dial waiting inside the hub, so that the page can go while the call is under way.
    // Without it the answer could arrive before the page is destroyed.
    scene->hub->held = true;
    scene->start(scene->actions->reverseDial(u"tab"_s));
    // Only the page goes. The actions and the hub live on in the scene, so the flow still resumes
    // and has to notice by itself that its page is gone.
    scene->page.reset();
    scene->hub->openGate();
    ASSERT_TRUE(scene->finished());
    EXPECT_EQ(DeviceActionsScene::noticeOf(otherNotices), std::nullopt);

    // Nor is a device paired again over a page that went.
    freshScene();
    // This outcome would ask for the sheet if the page still stood, so an empty `sheetsAbout`
    // shows that the flow stopped after the dial.
    scene->hub->dialOutcome = ReverseDialOutcome::notPaired;
    scene->hub->held = true;
    scene->start(scene->actions->reverseDial(u"tab"_s));
    scene->page.reset();
    scene->hub->openGate();
    ASSERT_TRUE(scene->finished());
    EXPECT_TRUE(scene->sheetsAbout.isEmpty());
}

// A call without a name reaches the sheet as an empty optional, not as an empty text, and the two
// requests are kept in the order they were made.
TEST_F(DeviceActionsTest, AddingADeviceOpensTheSheetAboutTheDeviceNamed)
{
    scene->start(scene->actions->addDevice(u"Studio iPad"_s));
    scene->start(scene->actions->addDevice());
    ASSERT_TRUE(scene->finished());
    EXPECT_EQ(scene->sheetsAbout, (QList<std::optional<QString>>{u"Studio iPad"_s, std::nullopt}));
}

// The alias is checked in the store after the dialog has closed. None there means that the device
// goes by its library's name again.
TEST_F(DeviceActionsTest, RenamingSetsOrRemovesTheAliasOrLeavesItAsItWas)
{
    const struct {
        const char *name;
        // Also decides what the field opens with: the alias if there is one, else the library's
        // "Studio iPad".
        std::optional<QString> aliasBefore;
        /// Typed over the whole field and saved; none: cancelled.
        std::optional<QString> typed;
        std::optional<QString> aliasAfter;
    } rows[] = {
        {"a new name", std::nullopt, u"Den tablet"_s, u"Den tablet"_s},
        {"a new name over an alias", u"Kitchen"_s, u"Den tablet"_s, u"Den tablet"_s},
        {"emptied: the alias goes", u"Kitchen"_s, u""_s, std::nullopt},
        {"cancelled", u"Kitchen"_s, std::nullopt, u"Kitchen"_s},
        // The library's own name is not frozen into an alias.
        {"saved unchanged", std::nullopt, u"Studio iPad"_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        freshScene();
        scene->hub->mounted = {DeviceActionsScene::tablet(u"Studio iPad"_s)};
        if (row.aliasBefore)
            scene->alias(u"tab"_s, *row.aliasBefore);

        scene->start(scene->actions->renameDevice(u"tab"_s));
        ASSERT_TRUE(scene->dialogOpens());
        QLineEdit *field = scene->dialog()->findChild<DeskField *>(renameFieldKey.toString())->editor();
        EXPECT_EQ(field->text(), row.aliasBefore.value_or(u"Studio iPad"_s))
            << "opened with the device's name";
        if (row.typed) {
            // The field opens filled in. Without selecting everything first, the typed keys would
            // join the old name instead of replacing it.
            field->selectAll();
            // Typing an empty text sends no key at all and would leave the selected name standing,
            // so the field is emptied with Backspace.
            if (row.typed->isEmpty())
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClicks(field, *row.typed);
            scene->press(renameSaveKey.toString());
        } else {
            scene->press(renameCancelKey.toString());
        }
        ASSERT_TRUE(scene->finished());
        // In the row saved unchanged, "Studio iPad" is typed over "Studio iPad" and the store must
        // still hold no alias. The cancelled row must keep "Kitchen".
        EXPECT_EQ(scene->aliases->aliasFor(u"tab"_s), row.aliasAfter);
    }
}

// Each naming drops the source that won in the row before, so the title steps down from "Kitchen"
// to "Library iPad", "Record iPad" and last "tab". Every naming is answered once with yes and once
// with no.
TEST_F(DeviceActionsTest, ForgettingAsksByTheAliasElseTheLibraryElseTheRecordElseTheIdAndForgetsOnlyOnYes)
{
    const struct {
        const char *name;
        bool aliased;
        bool mounted;
        bool recorded;
        QString title;
    } namings[] = {
        {"aliased", true, true, true, u"Forget Kitchen?"_s},
        {"mounted", false, true, true, u"Forget Library iPad?"_s},
        {"recorded", false, false, true, u"Forget Record iPad?"_s},
        {"only the id", false, false, false, u"Forget tab?"_s},
    };
    for (const auto &naming : namings) {
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(std::string(naming.name) + (yes ? ", yes" : ", no"));
            freshScene();
            if (naming.aliased)
                scene->alias(u"tab"_s, u"Kitchen"_s);
            if (naming.mounted)
                scene->hub->mounted = {DeviceActionsScene::tablet(u"Library iPad"_s)};
            if (naming.recorded) {
                // The stored devices are loaded, and the load has ended, before the record is
                // added. Should `remember` report failure, the test stops here instead of failing
                // later over a wrong title.
                scene->start(scene->knownDevices->load());
                ASSERT_TRUE(scene->finished());
                ASSERT_TRUE(scene->knownDevices->remember(u"tab"_s, u"Record iPad"_s));
            }

            scene->start(scene->actions->forgetAsked(u"tab"_s));
            ASSERT_TRUE(scene->dialogOpens());
            EXPECT_TRUE(scene->dialogTexts().contains(naming.title))
                << scene->dialogTexts().join(u'|').toStdString();
            scene->press(yes ? forgetDeviceYesKey.toString() : u"Cancel"_s);
            ASSERT_TRUE(scene->finished());
            // Yes must lead to exactly one forget by id, whatever name the title showed. After no,
            // the hub must not have been called at all.
            EXPECT_EQ(scene->hub->calls, yes ? QStringList{u"forget tab"_s} : QStringList{});
        }
    }
}

// Reads and clicks the open menu by the names its widgets carry. The helpers use the scene's
// dialog without checking it, so a test has to see `dialogOpens` succeed before calling them.
class DeviceMenuTest : public DeviceActionsTest
{
protected:
    QString title() const
    {
        return scene->dialog()->findChild<ElidedLine *>(deviceActionsTitleKey.toString())->text();
    }
    // Row names end in a number counted from 0, and the first number without a row ends the list.
    // The labels therefore come in the menu's own order.
    QStringList rowLabels() const
    {
        QStringList labels;
        for (int index = 0;; ++index) {
            auto *row = scene->dialog()->findChild<HoverRow *>(deviceActionRowKey + QString::number(index));
            if (!row)
                return labels;
            labels.append(row->findChild<QLabel *>()->text());
        }
    }
    // A failed assertion leaves only this helper: the click is skipped and the failure recorded,
    // but the calling test runs on.
    void choose(const QString &label)
    {
        const QStringList labels = rowLabels();
        const qsizetype index = labels.indexOf(label);
        ASSERT_GE(index, 0) << label.toStdString() << " among " << labels.join(u'|').toStdString();
        // The position in `rowLabels` is also the number in the row's name, so the index found
        // there leads back to the same row.
        QTest::mouseClick(scene->dialog()->findChild<HoverRow *>(deviceActionRowKey + QString::number(index)),
                          Qt::LeftButton);
    }
};

TEST_F(DeviceMenuTest, ADeviceWithALibraryShowsItsMenuUnderItsRailLabel)
{
    scene->hub->mounted = {DeviceActionsScene::tablet(u"Studio iPad"_s)};
    // A default state is enough: the scripted hub reports a rig for any id that has an entry here,
    // and none for the others.
    scene->hub->rigs.insert(u"tab"_s, ScreenRigState{});
    scene->alias(u"tab"_s, u"Kitchen"_s);
    scene->start(scene->actions->manageDevice(u"tab"_s));
    ASSERT_TRUE(scene->dialogOpens());
    EXPECT_EQ(title(), u"Kitchen"_s);
    // Compares order and completeness, so an added, missing or moved entry fails.
    EXPECT_EQ(rowLabels(),
              (QStringList{u"Rename"_s, u"Mirror & text size"_s, u"Remove from My devices"_s, u"Disconnect"_s,
                           u"Forget"_s}));
}

TEST_F(DeviceMenuTest, AKnownDeviceWithoutALibraryShowsItsMenuAndAnUnknownOneNone)
{
    scene->hub->registry = {known(u"phone"_s, u"Pocket phone"_s)};
    // With this mark the menu has two entries. The same phone without it is offered "Reconnect",
    // which another test of this class chooses.
    scene->hub->reconnecting.insert(u"phone"_s);
    scene->start(scene->actions->manageDevice(u"phone"_s));
    ASSERT_TRUE(scene->dialogOpens());
    EXPECT_EQ(title(), u"Pocket phone"_s);
    // Being dialled already: no second "Reconnect".
    EXPECT_EQ(rowLabels(), (QStringList{u"Rename"_s, u"Forget"_s}));

    freshScene();
    scene->start(scene->actions->manageDevice(u"stranger"_s));
    // The id is in none of the hub's lists. The flow has to end by itself, as there is no dialog
    // whose closing could end it.
    ASSERT_TRUE(scene->finished());
    EXPECT_FALSE(scene->dialog());
}

// Entries that act at once are checked by what they recorded, those that ask by the dialog that
// replaces the menu. What such a dialog then does is left to the tests of the dialogs.
TEST_F(DeviceMenuTest, EachEntryOfTheMenuDoesItsAction)
{
    const struct {
        QString entry;
        // Puts the tablet in the screen tier for "Add to My devices". The other entries are chosen
        // from the menu of the tablet as the scene makes it.
        bool screenOnly;
        QStringList calls;
        // Promoting is recorded by the scene, not by the hub, so this row expects `calls` to stay
        // empty.
        QStringList promoted;
        /// The entry opens a dialog of its own.
        bool asks;
    } rows[] = {
        {u"Remove from My devices"_s, false, {u"demote tab"_s}, {}, false},
        {u"Disconnect"_s, false, {u"disconnect tab"_s}, {}, false},
        {u"Add to My devices"_s, true, {}, {u"tab"_s}, false},
        {u"Rename"_s, false, {}, {}, true},
        {u"Mirror & text size"_s, false, {}, {}, true},
        {u"Forget"_s, false, {}, {}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.entry.toStdString());
        freshScene();
        MountedSource tablet = DeviceActionsScene::tablet();
        if (row.screenOnly)
            tablet.tier = DeviceTier::screen;
        scene->hub->mounted = {tablet};
        scene->hub->rigs.insert(u"tab"_s, ScreenRigState{});
        scene->start(scene->actions->manageDevice(u"tab"_s));
        ASSERT_TRUE(scene->dialogOpens());
        choose(row.entry);
        if (row.asks) {
            // That some dialog is open proves nothing, since the menu is one too. The wait ends
            // only when the open dialog no longer contains the menu's card.
            ASSERT_TRUE(waitUntil([this] {
                return scene->dialog() && !scene->dialog()->findChild<QWidget *>(deviceActionsKey.toString());
            })) << "its dialog follows the menu";
        } else {
            ASSERT_TRUE(scene->finished());
            // The action runs on a later turn than the card's close.
            EXPECT_TRUE(waitUntil([&] {
                return scene->hub->calls == row.calls && scene->promoted == row.promoted;
            })) << scene->hub->calls.join(u'|').toStdString();
        }
    }
}

// The phone is in the registry but neither mounted nor being dialled. Choosing the entry must
// reach the hub as a dial of that very id.
TEST_F(DeviceMenuTest, TheMenuOfADeviceAwayOffersToCallItBack)
{
    KnownDevice phone = known(u"phone"_s, u"Pocket phone"_s);
    scene->hub->registry = {phone};
    scene->start(scene->actions->manageDevice(u"phone"_s));
    ASSERT_TRUE(scene->dialogOpens());
    choose(u"Reconnect"_s);
    EXPECT_TRUE(waitUntil([this] { return scene->hub->calls == QStringList{u"dial phone"_s}; }));
}

} // namespace
