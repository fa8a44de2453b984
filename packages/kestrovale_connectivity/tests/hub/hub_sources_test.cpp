// The libraries of devices as the hub lists them, over the in-memory LAN
// leg in virtual time: kept libraries of linked devices that are away,
// members' live sources, what linked members' library messages keep, and
// this computer's library offered only to linked members while the user
// shares it.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_stream.h"
#include "hub_test_support.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Drives a hub over the in-memory LAN leg and checks which devices it lists, which messages reach
// the kept texts and what each member is sent of this computer's library. The fixture seeds known
// devices as stored JSON and kept libraries as entries; the tests then join peers, inject their
// messages and look at the hub, the kept store and the service log. SetUp only fills the settings:
// each test calls build() itself, after preparing the storage it needs, and calls host() before
// any peer joins.
const QString tokenA = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

// The title serves as the script's text too, so entries with different titles also differ in text.
// The id and rev stand both in the entry and in its JSON and agree.
LibraryEntry entryOf(const QString &id, const QString &title, qint64 rev = 1)
{
    return LibraryEntry{.id = id,
                        .rev = rev,
                        .json = ScriptJson::encode(MemoryScriptRepository::script(id, title, title, rev))};
}

QStringList titlesOf(const QList<Script> &scripts)
{
    QStringList titles;
    for (const Script &script : scripts)
        titles.append(script.title());
    return titles;
}

// Order and duplicates are kept, so comparing with a list of one id also proves that the device is
// not listed twice.
QStringList idsOf(const QList<MountedSource> &sources)
{
    QStringList ids;
    for (const MountedSource &source : sources)
        ids.append(source.deviceId);
    return ids;
}

class HubSourcesTest : public TestFixture
{
protected:
    // Records per device id what the channel services were given: `mirrors` lets a test hand a
    // message straight to a member's mirror, and `published` holds the successive lists its
    // publisher got.
    ServiceLog services;
    // Shared with the hub through the settings, so a test can seed it, change it behind the hub's
    // back and read what the hub wrote.
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    // The hub asks for this through a function, so a test can flip it between two hostings without
    // building the hub again.
    bool networkFolders = true;
    // Declared last and so destroyed first, while the log, the stores and the flag that its
    // settings refer to still exist.
    HubFixture f{HubLan::inMemory};

    void SetUp() override
    {
        // One text of this computer's own, which is why a linked member is expected to get exactly
        // one entry while sharing is on.
        repository->put(MemoryScriptRepository::script(u"own"_s, u"Own"_s, u"Own text"_s));
        f.settings.channelServices = services.factory();
        f.settings.keptTexts = kept;
        f.settings.sharedLibrary = std::make_shared<SharedLibrary>(repository);
        f.settings.networkFolders = [this] { return networkFolders; };
    }

    /// The known devices as read from storage.
    void storeKnown(const QString &json)
    {
        // The value must be in place before load() reads it; run() then drives the load, so the
        // devices are known when this returns.
        f.secrets->values.insert(u"connectivity.knownDevices.v1"_s, json);
        f.run(f.knownDevices->load());
    }
    /// A linked tablet "tab" with its token, and a screen "scr".
    void storeTabletAndScreen()
    {
        // Both devices carry the same token, as one arg() call fills every %1. They differ in
        // tier: "scr" names none and is treated as a screen.
        storeKnown(uR"({"tab":{"name":"Tab","kind":"tablet","caps":"control,media","tier":"linked",)"
                   uR"("hostToken":"%1"},"scr":{"name":"Screen","hostToken":"%1"}})"_s.arg(tokenA));
    }
    // `synced` alone is enough for the source to count as answered, even with no mirror. `name` is
    // what the kept library calls the device.
    void keptLibrary(const QString &id, QList<LibraryEntry> entries, bool synced = true,
                     const QString &name = {})
    {
        kept->seed({.deviceId = id,
                    .name = name,
                    .kind = DeviceKind::tablet,
                    .synced = synced,
                    .entries = std::move(entries)});
    }
    // `peer` names the connection on the LAN leg and "tab" the device. Messages and leaving go by
    // the first, lookups in the hub by the second.
    bool joinTablet(const QString &peer = u"t"_s)
    {
        return joinInMemory(f, peer, u"tab"_s, tokenA, SessionRole::controller,
                            LanCredentialPlace::storedToken)
            .has_value();
    }
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        // The predicate is true from the start, so this waits for no particular outcome; callers
        // check the effect themselves.
        f.stepUntil([] { return true; });
    }
    /// The last list the member's publisher was given.
    QList<LibraryEntry> publishedTo(const QString &key) const
    {
        // A member that was never published to and one whose last list was empty both give an
        // empty list here. Tests that need to tell them apart count the lists in `published`.
        const QList<QList<LibraryEntry>> lists = services.published->value(key);
        return lists.isEmpty() ? QList<LibraryEntry>{} : lists.last();
    }
};

TEST_F(HubSourcesTest, KeptLibrariesAreListedWhileTheKnownDevicesAllowIt)
{
    keptLibrary(u"tab"_s, {entryOf(u"a"_s, u"Alpha"_s)});
    keptLibrary(u"scr"_s, {entryOf(u"b"_s, u"Beta"_s)});
    // Written directly and not through storeKnown(), which would run the load to its end; this
    // test needs to look while it is still pending.
    f.secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                             uR"({"tab":{"name":"Tab","tier":"linked","hostToken":"%1"},)"
                             uR"("scr":{"name":"Screen","hostToken":"%1"}})"_s.arg(tokenA));
    // Holding the reads keeps the load unfinished, so the first check sees the hub before it can
    // know that "scr" is not linked.
    f.secrets->holdReads();
    f.build();
    auto loading = f.knownDevices->load();
    EXPECT_EQ(idsOf(f.hub->sources()), (QStringList{u"tab"_s, u"scr"_s})) << "while loading, all";
    f.secrets->releaseReads();
    f.run(std::move(loading));

    // With the devices loaded, "scr" drops out although its kept library is still there, because
    // its record has no linked tier.
    const QList<MountedSource> sources = f.hub->sources();
    ASSERT_EQ(idsOf(sources), QStringList{u"tab"_s});
    const MountedSource &tab = sources.first();
    EXPECT_FALSE(tab.online);
    EXPECT_EQ(tab.name, u"tab"_s) << "the kept name, else the registry's, else the id";
    // The stored record names no kind, so this comes from the kept library.
    EXPECT_EQ(tab.kind, DeviceKind::tablet);
    EXPECT_EQ(tab.tier, DeviceTier::linked);
    EXPECT_TRUE(tab.libraryAnswered);
    EXPECT_TRUE(tab.paired) << "paired without a registry entry that says otherwise";
    EXPECT_EQ(titlesOf(tab.scripts), QStringList{u"Alpha"_s});
    EXPECT_EQ(f.hub->sourceFor(u"tab"_s), tab);
    EXPECT_FALSE(f.hub->sourceFor(u"scr"_s));
}

TEST_F(HubSourcesTest, ADeviceRemovedWithNoTokenLeftIsNotListedEvenWithKeptTexts)
{
    keptLibrary(u"gone"_s, {entryOf(u"a"_s, u"Alpha"_s)});
    keptLibrary(u"kept"_s, {entryOf(u"b"_s, u"Beta"_s)});
    // Both records are linked and removed; only the second still has a memberToken, so the token
    // is what decides whether the kept library is listed.
    storeKnown(uR"({"gone":{"name":"Gone","tier":"linked","removed":true},)"
               uR"("kept":{"name":"Kept","tier":"linked","removed":true,"memberToken":"%1"}})"_s.arg(tokenA));
    f.build();
    EXPECT_EQ(idsOf(f.hub->sources()), QStringList{u"kept"_s}) << "a token left keeps it";
    EXPECT_FALSE(f.hub->sourceFor(u"gone"_s));
}

TEST_F(HubSourcesTest, AConnectedLinkedDeviceShowsItsKeptTextsAndAnsweredWhenEitherSaysSo)
{
    struct Row {
        const char *name;
        bool keptSynced;
        bool mirrorAnswers;
        bool answered;
    };
    // The expected answer is the "or" of the two flags: a synced kept library is enough without a
    // mirror, and a snapshot in the mirror is enough when the kept library is not synced.
    const Row rows[] = {
        {"neither", false, false, false},
        {"kept only", true, false, true},
        {"mirror only", false, true, true},
    };
    storeTabletAndScreen();
    f.build();
    f.host();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The kept name and title differ from the joined name and the mirrored title, so the
        // checks below show which of the two each value came from.
        keptLibrary(u"tab"_s, {entryOf(u"k"_s, u"Kept"_s)}, row.keptSynced, u"Tab kept"_s);
        ASSERT_TRUE(joinTablet());
        if (row.mirrorAnswers)
            (*services.mirrors)[u"tab"_s]->handle(LibrarySnapshot{
                .entries = {entryOf(u"m"_s, u"Mirrored"_s)}});
        const std::optional<MountedSource> tab = f.hub->sourceFor(u"tab"_s);
        ASSERT_TRUE(tab);
        EXPECT_TRUE(tab->online);
        EXPECT_EQ(tab->name, u"Device tab"_s) << "a member's own name first";
        EXPECT_EQ(titlesOf(tab->scripts), QStringList{u"Kept"_s}) << "kept texts, not the mirror's";
        EXPECT_EQ(tab->libraryAnswered, row.answered);
        EXPECT_EQ(idsOf(f.hub->sources()), QStringList{u"tab"_s}) << "listed once";
        f.lan()->leave(u"t"_s);
        // Waiting until the channel is gone lets the next row start on a new connection, with a
        // mirror that has heard nothing.
        ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelKeys().isEmpty(); }));
        EXPECT_FALSE(f.hub->sourceFor(u"tab"_s)->online) << "offline once its channel is gone";
    }
}

TEST_F(HubSourcesTest, OnlyALinkedMembersLibraryMessagesAreKept)
{
    storeTabletAndScreen();
    f.build();
    f.host();
    ASSERT_TRUE(joinTablet());
    ASSERT_TRUE(joinInMemory(f, u"s"_s, u"scr"_s, tokenA, SessionRole::display,
                             LanCredentialPlace::storedToken));
    // Both peers send the same four messages, so any difference in what is kept comes from the
    // link. For "tab" the snapshot gives a and b, the change replaces a with "Alpha two" and the
    // removal drops b, which leaves the one title checked at the end.
    for (const QString &peer : {u"t"_s, u"s"_s}) {
        from(peer, LibrarySnapshot{.entries = {entryOf(u"a"_s, u"Alpha"_s), entryOf(u"b"_s, u"Beta"_s)}});
        from(peer, LibraryScriptChanged{.entry = entryOf(u"a"_s, u"Alpha two"_s, 2)});
        from(peer, LibraryScriptRemoved{.id = u"b"_s});
        from(peer, LibraryCollections{.items = {}});
    }
    EXPECT_EQ(kept->applied,
              (QStringList{u"tab snap"_s, u"tab changed"_s, u"tab removed"_s, u"tab collections"_s}));
    EXPECT_TRUE(f.hub->channelOf(u"tab"_s)->snapshotSeen);
    EXPECT_FALSE(f.hub->channelOf(u"scr"_s)->snapshotSeen);
    // A single library means the screen's messages did not even create an entry for it.
    ASSERT_EQ(kept->libraries().size(), 1);
    EXPECT_EQ(kept->libraries().first().name, u"Device tab"_s) << "described as the member calls itself";
    EXPECT_EQ(titlesOf(f.hub->sourceFor(u"tab"_s)->scripts), QStringList{u"Alpha two"_s});
}

TEST_F(HubSourcesTest, MountedLibraryTellsEachListenerOnlyOfOtherTexts)
{
    storeTabletAndScreen();
    // The JSON of "x" is a lone brace that cannot be decoded; it must be skipped without taking
    // "Alpha" with it.
    keptLibrary(u"tab"_s,
                {entryOf(u"a"_s, u"Alpha"_s), LibraryEntry{.id = u"x"_s, .rev = 1, .json = u"{"_s}});
    f.build();
    // An id the hub knows nothing of still gets a stream that can be listened to; it just stays
    // silent.
    std::unique_ptr<ScriptStream> nobody = f.hub->mountedLibrary(u"nobody"_s);
    int heardOfNobody = 0;
    QObject::connect(nobody.get(), &ScriptStream::scriptsChanged, [&] { ++heardOfNobody; });
    nobody->listen();

    QList<QStringList> first;
    QList<QStringList> second;
    std::unique_ptr<ScriptStream> one = f.hub->mountedLibrary(u"tab"_s);
    std::unique_ptr<ScriptStream> two = f.hub->mountedLibrary(u"tab"_s);
    QObject::connect(one.get(), &ScriptStream::scriptsChanged,
                     [&](const QList<Script> &scripts) { first.append(titlesOf(scripts)); });
    QObject::connect(two.get(), &ScriptStream::scriptsChanged,
                     [&](const QList<Script> &scripts) { second.append(titlesOf(scripts)); });
    one->listen();
    ASSERT_EQ(first, QList<QStringList>{QStringList{u"Alpha"_s}}) << "at once, the broken text left out";
    // A copy taken now, to show later that the script is still the same value after the store has
    // changed around it.
    const Script before = f.hub->sourceFor(u"tab"_s)->scripts.first();

    // Both calls prompt the hub to look again though no text has changed, so the listener must not
    // be told a second time.
    kept->touch();
    f.hub->localNetwork().proved();
    EXPECT_EQ(first.size(), 1) << "the kept texts decoded again are the same values";
    EXPECT_TRUE(f.hub->sourceFor(u"tab"_s)->scripts.first().isSameValue(before));

    // The second stream starts late: its first list is the state at that moment, {Alpha}, and the
    // change then brings {Alpha, Beta}. The first stream hears only the change, its second list.
    two->listen();
    kept->applyChanged(u"tab"_s, entryOf(u"b"_s, u"Beta"_s));
    EXPECT_EQ(first.last(), (QStringList{u"Alpha"_s, u"Beta"_s}));
    EXPECT_EQ(second, (QList<QStringList>{{u"Alpha"_s}, {u"Alpha"_s, u"Beta"_s}}));
    EXPECT_TRUE(f.hub->sourceFor(u"tab"_s)->scripts.first().isSameValue(before)) << "unchanged ones stay";

    one->cancel();
    // Removing "a" after the cancel leaves the first stream at two lists while the second goes on
    // to {Beta}.
    kept->applyRemoved(u"tab"_s, u"a"_s);
    EXPECT_EQ(first.size(), 2) << "a cancelled listener hears nothing";
    EXPECT_EQ(second.last(), QStringList{u"Beta"_s});
    EXPECT_EQ(heardOfNobody, 0) << "no source and no channel: nothing ever";
}

TEST_F(HubSourcesTest, OnlyThisComputersOwnDisplayWindowOverLoopbackIsALocalDisplay)
{
    struct Row {
        const char *name;
        QString peer;
        QString deviceId;
        SessionRole role;
        QString address;
        bool localDisplay;
    };
    const Row rows[] = {
        {"own window", u"w1"_s, u"display:w1"_s, SessionRole::display, u"127.0.0.1"_s, true},
        {"a phone screen on loopback", u"p1"_s, u"phone1"_s, SessionRole::display, u"127.0.0.1"_s, false},
    };
    f.build();
    f.host();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Entered before the join, so the address is there when the hub deals with the new peer.
        f.peerAddresses.insert(row.peer, QHostAddress(row.address));
        ASSERT_TRUE(joinInMemory(f, row.peer, row.deviceId, f.hub->pin(), row.role));
        const std::optional<MountedSource> source = f.hub->sourceFor(row.deviceId);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->localDisplay, row.localDisplay);
        EXPECT_EQ(source->tier, DeviceTier::screen);
    }
}

TEST_F(HubSourcesTest, TheLibraryIsPublishedOnlyToLinkedMembersWhileSharingIsOn)
{
    struct Row {
        const char *name;
        bool folders;
        qsizetype toTablet;
        qsizetype toScreen;
    };
    // The numbers are entries in the last list right after joining: the tablet gets the one own
    // text while sharing is on and none while it is off, and the screen gets none either way.
    const Row rows[] = {
        {"sharing on", true, 1, 0},
        {"sharing off", false, 0, 0},
    };
    storeTabletAndScreen();
    f.build();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Set before hosting, so the peers of this row join with sharing already in the wanted
        // state.
        networkFolders = row.folders;
        f.host();
        ASSERT_TRUE(joinTablet());
        ASSERT_TRUE(joinInMemory(f, u"s"_s, u"scr"_s, tokenA, SessionRole::display,
                                 LanCredentialPlace::storedToken));
        EXPECT_EQ(publishedTo(u"tab"_s).size(), row.toTablet);
        EXPECT_EQ(publishedTo(u"scr"_s).size(), row.toScreen);

        repository->put(MemoryScriptRepository::script(u"more"_s, u"More"_s, u"More text"_s));
        // Counts lists, not entries. With sharing on they hold one and then two entries; with it
        // off a second list still comes, but it is empty as well.
        ASSERT_TRUE(f.stepUntil([&] { return services.published->value(u"tab"_s).size() >= 2; }));
        EXPECT_EQ(publishedTo(u"tab"_s).size(), row.folders ? 2 : 0) << "each change of the library";
        EXPECT_TRUE(publishedTo(u"scr"_s).isEmpty());
        if (row.folders) {
            const LibraryEntry own = publishedTo(u"tab"_s).first();
            EXPECT_EQ(own.id, u"own"_s);
            EXPECT_TRUE(own.json.contains(u"\n  \""_s)) << "written with two spaces";
            EXPECT_EQ(ScriptJson::tryDecode(own.json)->title(), u"Own"_s);
        }
        f.stop();
        repository->remove(u"more"_s);
        // Cleared after the stop and the removal, so lists published up to here do not count
        // towards the next row's wait for two.
        services.published->clear();
    }
}

TEST_F(HubSourcesTest, UnlinkingEmptiesThePublicationAndErasesTheKeptTexts)
{
    storeTabletAndScreen();
    keptLibrary(u"tab"_s, {entryOf(u"a"_s, u"Alpha"_s)});
    f.build();
    f.host();
    ASSERT_TRUE(joinTablet());
    (*services.mirrors)[u"tab"_s]->handle(LibrarySnapshot{.entries = {entryOf(u"m"_s, u"Mirrored"_s)}});
    ASSERT_TRUE(f.hub->channelOf(u"tab"_s)->linked());
    ASSERT_EQ(publishedTo(u"tab"_s).size(), 1);

    // The tier changes while the tablet is connected; the hub has to take back the sharing on the
    // open channel without closing it.
    f.knownDevices->demote(u"tab"_s);
    ASSERT_TRUE(f.stepUntil([&] { return !f.hub->channelOf(u"tab"_s)->linked(); }));

    const MemberChannel *channel = f.hub->channelOf(u"tab"_s);
    ASSERT_TRUE(channel) << "it stays connected as a screen";
    EXPECT_FALSE(channel->linked());
    EXPECT_TRUE(channel->scripts.isEmpty());
    EXPECT_TRUE(publishedTo(u"tab"_s).isEmpty());
    // Demoting erases the texts seeded above, so the source that remains is that of a connected
    // screen with nothing in it.
    EXPECT_EQ(kept->erased, QStringList{u"tab"_s});
    const std::optional<MountedSource> source = f.hub->sourceFor(u"tab"_s);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->scripts.isEmpty());
    EXPECT_EQ(source->tier, DeviceTier::screen);

    // Its library messages are no longer kept.
    from(u"t"_s, LibrarySnapshot{.entries = {entryOf(u"a"_s, u"Alpha"_s)}});
    // The first snapshot was handed to the mirror directly and not received over the LAN, so it
    // left no trace in this list either.
    EXPECT_TRUE(kept->applied.isEmpty());

    // Linked again on the same connection: told, subscribed, published to.
    f.knownDevices->allowAgain(u"tab"_s);
    ASSERT_TRUE(f.knownDevices->promote(u"tab"_s));
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelOf(u"tab"_s)->linked(); }));
    // The own text is published again without the tablet having to reconnect.
    EXPECT_EQ(publishedTo(u"tab"_s).size(), 1);
    EXPECT_EQ(f.hub->sourceFor(u"tab"_s)->tier, DeviceTier::linked);
    // Once when it joined and once when it was linked again.
    EXPECT_EQ(f.lan()->tagsSentTo(u"t"_s).count(u"peerCaps"_s), 2) << "told again";
}

TEST_F(HubSourcesTest, APinJoinerClaimingALinkedDevicesIdIsNotTakenAsThatDevice)
{
    storeTabletAndScreen();
    f.build();
    f.host();
    // The id belongs to a linked device, but the peer shows the PIN and not that device's token.
    // Going by the id alone would hand it the library and let it overwrite the kept texts.
    ASSERT_TRUE(joinInMemory(f, u"x"_s, u"tab"_s, f.hub->pin()));
    // Any change of the known devices makes the hub weigh sharing again.
    f.knownDevices->note(u"tab"_s, DeviceCapabilities{DeviceCapability::cloud}, std::nullopt);
    f.stepUntil([] { return true; });
    EXPECT_FALSE(f.hub->channelOf(u"tab"_s)->linked());
    EXPECT_TRUE(publishedTo(u"tab"_s).isEmpty());
    // A snapshot under the claimed id must not reach what is kept for the real device.
    from(u"x"_s, LibrarySnapshot{.entries = {entryOf(u"a"_s, u"Alpha"_s)}});
    EXPECT_TRUE(kept->applied.isEmpty());
}

} // namespace
