/*
 * Checks the menus of the library rail and the device sheet in two steps. deviceMenuChoices picks
 * the entries and their order from a device's state, and deviceMenuActions adds label, icon and a
 * handler bound to the device's id. The collection menu has no such state and depends only on
 * which callbacks it is given. The tests also run the handlers, so an entry wired to the wrong
 * callback is noticed.
 */
#include "kestrovale/library_model/rail_menus.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Choice = DeviceMenuChoice;

// A device whose library is here. Its id "d1" is the one the callbacks are expected to receive
// later.
LibrarySource mounted(bool online, bool paired, DeviceTier tier)
{
    return LibrarySource::device(
        {.deviceId = u"d1"_s, .name = u"Desk"_s, .online = online, .paired = paired, .tier = tier});
}

// A device without a library, where being sighted takes the place of being online.
LibrarySource known(bool sighted, bool paired, DeviceTier tier)
{
    KnownDevice device{.id = u"d1"_s, .name = u"Desk"_s, .paired = paired, .tier = tier};
    device.presence.sighted = sighted;
    return LibrarySource::known(device, std::nullopt, false, false);
}

// Changes its own copy of the source and returns it, so a table row can set fields that the two
// builders take no argument for.
template <typename Change>
LibrarySource with(LibrarySource source, Change change)
{
    change(source);
    return source;
}

struct MenuCase {
    std::string name;
    LibrarySource device;
    // Whether the place showing the menu can reconnect at all: false for the rail, true for the
    // device sheet.
    bool offersReconnect = false;
    QList<Choice> choices;
};

class DeviceMenu : public ::testing::TestWithParam<MenuCase>
{};

// The lists are compared in order, so the position of each entry is checked as well.
TEST_P(DeviceMenu, Entries)
{
    EXPECT_EQ(deviceMenuChoices(GetParam().device, GetParam().offersReconnect), GetParam().choices);
}

// Left at its defaults, because it matters to the menu that a rig is known, not what it holds.
const ScreenRigState someRig{};

// Rename comes first and the removing entry last: forget for a paired device, remove for a guest.
// Disconnect needs a library here and a device online. Adding to My devices is for paired screens
// within reach, except TVs and those whose link is already asked for; taking a linked device out
// works offline too. Reconnect needs the offer, a paired device out of reach, and a hub that is
// not reconnecting already.
INSTANTIATE_TEST_SUITE_P(
    States, DeviceMenu,
    ::testing::Values(
        MenuCase{"a linked device online",
                 mounted(true, true, DeviceTier::linked),
                 false,
                 {Choice::rename, Choice::removeFromMyDevices, Choice::disconnect, Choice::forget}},
        MenuCase{"a screen online with a known rig",
                 with(mounted(true, true, DeviceTier::screen), [](LibrarySource &s) { s.rig = someRig; }),
                 false,
                 {Choice::rename, Choice::screenRig, Choice::addToMyDevices, Choice::disconnect,
                  Choice::forget}},
        MenuCase{"a rig of a device gone offline is not offered",
                 with(mounted(false, true, DeviceTier::screen), [](LibrarySource &s) { s.rig = someRig; }),
                 false,
                 {Choice::rename, Choice::forget}},
        MenuCase{"a TV is never offered to My devices",
                 with(mounted(true, true, DeviceTier::screen),
                      [](LibrarySource &s) { s.kind = DeviceKind::tv; }),
                 false,
                 {Choice::rename, Choice::disconnect, Choice::forget}},
        MenuCase{"a screen whose link is asked for",
                 with(mounted(true, true, DeviceTier::screen),
                      [](LibrarySource &s) { s.linkPending = true; }),
                 false,
                 {Choice::rename, Choice::disconnect, Choice::forget}},
        MenuCase{"a guest is removed, not forgotten",
                 mounted(true, false, DeviceTier::screen),
                 false,
                 {Choice::rename, Choice::disconnect, Choice::remove}},
        MenuCase{"the rail never offers reconnect",
                 known(false, true, DeviceTier::linked),
                 false,
                 {Choice::rename, Choice::removeFromMyDevices, Choice::forget}},
        MenuCase{"the device sheet reconnects a paired offline device",
                 known(false, true, DeviceTier::linked),
                 true,
                 {Choice::rename, Choice::reconnect, Choice::removeFromMyDevices, Choice::forget}},
        MenuCase{"not while the hub reconnects already",
                 with(known(false, true, DeviceTier::linked),
                      [](LibrarySource &s) { s.reconnecting = true; }),
                 true,
                 {Choice::rename, Choice::removeFromMyDevices, Choice::forget}},
        MenuCase{"not to a device whose library is here",
                 mounted(true, true, DeviceTier::linked),
                 true,
                 {Choice::rename, Choice::removeFromMyDevices, Choice::disconnect, Choice::forget}},
        MenuCase{"a sighted paired screen without a library cannot be hung up",
                 known(true, true, DeviceTier::screen),
                 false,
                 {Choice::rename, Choice::addToMyDevices, Choice::forget}}),
    RowName());

TEST(DeviceMenuActions, WordsIconsAndTheDeviceIdForEachEntry)
{
    QStringList heard;
    // Makes a callback that records its word and the id it gets. The word is captured by value
    // because the outer parameter is gone by the time the callback runs; the list is captured by
    // reference so that all callbacks write to the same one.
    const auto hear = [&heard](const QString &what) {
        return [&heard, what](const QString &id) { heard.append(what + u':' + id); };
    };
    // There is no separate callback for removing a guest: that entry calls onForget as well.
    const DeviceMenuCallbacks callbacks{.onDemote = hear(u"demote"_s),
                                        .onDisconnect = hear(u"disconnect"_s),
                                        .onForget = hear(u"forget"_s),
                                        .onPromote = hear(u"promote"_s),
                                        .onRename = hear(u"rename"_s),
                                        .onScreenRig = hear(u"rig"_s),
                                        .onReconnect = hear(u"reconnect"_s)};
    const QList<MenuAction> online = deviceMenuActions(
        english(), with(mounted(true, true, DeviceTier::screen), [](LibrarySource &s) { s.rig = someRig; }),
        callbacks);
    QStringList shown;
    for (const MenuAction &action : online) {
        shown.append(action.label + u'|' + action.icon);
        // The handler takes no arguments; the device's id is already bound in it.
        action.onSelected();
    }
    EXPECT_EQ(shown,
              (QStringList{u"Rename|pen"_s, u"Mirror & text size|flip"_s, u"Add to My devices|link"_s,
                           u"Disconnect|wifiOff"_s, u"Forget|close"_s}));
    // Same order as the labels, which shows that every entry reaches its own callback with the
    // right id.
    EXPECT_EQ(heard,
              (QStringList{u"rename:d1"_s, u"rig:d1"_s, u"promote:d1"_s, u"disconnect:d1"_s,
                           u"forget:d1"_s}));

    // Both lists are emptied so that the second menu is compared on its own.
    heard.clear();
    shown.clear();
    for (const MenuAction &action :
         deviceMenuActions(english(), known(false, false, DeviceTier::linked), callbacks)) {
        shown.append(action.label + u'|' + action.icon);
        action.onSelected();
    }
    // Unpaired, so nothing to reconnect to, and removing it is what forgetting means.
    EXPECT_EQ(shown, (QStringList{u"Rename|pen"_s, u"Remove from My devices|minus"_s, u"Remove|close"_s}));
    EXPECT_EQ(heard, (QStringList{u"rename:d1"_s, u"demote:d1"_s, u"forget:d1"_s}));
}

// deviceMenuActions has no flag for offering reconnect; giving the callback is the offer. The
// other entries do not work this way: an entry still stands before Reconnect although no other
// callback is given.
TEST(DeviceMenuActions, ReconnectIsOfferedOnlyWithItsCallback)
{
    const LibrarySource away = known(false, true, DeviceTier::linked);
    QString reconnected;
    const QList<MenuAction> sheet = deviceMenuActions(
        english(), away, {.onReconnect = [&reconnected](const QString &id) { reconnected = id; }});
    // Stops the test here if the menu is too short, since the next lines index into it.
    ASSERT_GE(sheet.size(), 2);
    EXPECT_EQ(sheet[1].label, u"Reconnect"_s);
    EXPECT_EQ(sheet[1].icon, u"reconnect"_s);
    sheet[1].onSelected();
    EXPECT_EQ(reconnected, u"d1"_s);
    // The same device without the callback must not show the entry anywhere in its menu.
    for (const MenuAction &action : deviceMenuActions(english(), away, {}))
        EXPECT_NE(action.label, u"Reconnect"_s);
}

// Here an empty callback removes its entry. With both given, Rename comes before Delete.
TEST(CollectionMenu, OffersOnlyTheEntriesWhoseCallbacksAreGiven)
{
    QStringList heard;
    const auto rename = [&heard](const QString &id) { heard.append(u"rename:"_s + id); };
    const auto remove = [&heard](const QString &id) { heard.append(u"delete:"_s + id); };

    const QList<MenuAction> both = collectionMenuActions(english(), u"c1"_s, rename, remove);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].label + u'|' + both[0].icon, u"Rename|pen"_s);
    EXPECT_EQ(both[1].label + u'|' + both[1].icon, u"Delete|trash"_s);
    both[0].onSelected();
    both[1].onSelected();
    EXPECT_EQ(heard, (QStringList{u"rename:c1"_s, u"delete:c1"_s}));

    // An empty rename leaves Delete as the first entry, with no gap or disabled entry in its
    // place.
    const QList<MenuAction> deleteOnly = collectionMenuActions(english(), u"c1"_s, {}, remove);
    ASSERT_EQ(deleteOnly.size(), 1);
    EXPECT_EQ(deleteOnly[0].icon, u"trash"_s);
    // With neither callback the list is empty, so a caller can tell that there is no menu to show.
    EXPECT_TRUE(collectionMenuActions(english(), u"c1"_s, {}, {}).isEmpty());
}

} // namespace
