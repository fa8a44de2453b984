// A linked device's library over the real WebSocket server at 127.0.0.1:
// B dials A's show with the token A issued it and publishes its library;
// A lists it as B's live source, then from what it kept once B left, and
// again after A is built anew over the same kept texts and known devices.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/services/library_publisher.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Checks over a loopback WebSocket how a hub lists a linked device, first as the owner of a
// library and then as the host of a show the hub has joined. In the first fixture only A is a hub;
// B is a member session with a LibraryPublisher that sends its library. A's secrets and kept texts
// live outside the hub, so the test can drop the hub and its known devices store and build both
// again from the same data. The second test runs two hubs, and A joins B with its PIN.
const QString idOfB = QStringLiteral("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0");
const QString tokenOfB = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

// An absent source gives an empty list, so a wait can poll this before the source exists. A plain
// MountedSource converts to the optional and can be passed as well.
QStringList titlesOf(const std::optional<MountedSource> &source)
{
    QStringList titles;
    if (source) {
        for (const Script &script : source->scripts)
            titles.append(script.title());
    }
    return titles;
}

class LinkedLibraryOverLoopbackTest : public TestFixture
{
protected:
    /// What A keeps of B, standing in for A's KeptTexts folder: it outlives
    /// A's hub as the folder outlives a run of the program.
    std::shared_ptr<MemoryKeptTexts> keptOnA = std::make_shared<MemoryKeptTexts>();
    // Nothing watches this repository: after a put(), publishLibraryOfB() has to be called for A
    // to hear of it.
    std::shared_ptr<MemoryScriptRepository> libraryOfB = std::make_shared<MemoryScriptRepository>();
    HubFixture a{HubLan::loopback};
    /// B in A's show, with B's library published over it.
    std::unique_ptr<TransportMemberSession> b;
    // Sends through a plain pointer to the session in `b`, so it must not be given updates once
    // that session is gone; joinB() makes a new one for its session.
    std::unique_ptr<LibraryPublisher> publisherOfB;

    void SetUp() override
    {
        libraryOfB->put(MemoryScriptRepository::script(u"speech"_s, u"Speech"_s, u"Good evening."_s));
        libraryOfB->put(MemoryScriptRepository::script(u"toast"_s, u"Toast"_s, u"Cheers."_s));
        // A issued B its token when they linked; A and B are linked both ways.
        a.secrets->values.insert(
            u"connectivity.knownDevices.v1"_s,
            uR"({"%1":{"name":"Pocket B","kind":"phone","caps":"control,media","tier":"linked",)"
            uR"("hostToken":"%2","memberToken":"%2"}})"_s.arg(idOfB, tokenOfB));
        a.settings.keptTexts = keptOnA;
        a.build();
        // The load is finished before hosting starts, so B's token is already known when B dials.
        a.run(a.knownDevices->load());
        ASSERT_EQ(a.knownDevices->tierFor(idOfB), DeviceTier::linked);
        a.host();
        ASSERT_TRUE(a.hub->isHosting());
    }

    void joinB()
    {
        b = a.dialLan(a.hostUrl(),
                      MemberSessionSettings{.deviceId = idOfB,
                                            .deviceName = u"Pocket B"_s,
                                            .credential = tokenOfB,
                                            .credentialPlace = LanCredentialPlace::storedToken});
        ASSERT_TRUE(b);
        TransportMemberSession *session = b.get();
        publisherOfB = std::make_unique<LibraryPublisher>([session](const SessionMessage &message) {
            session->sendMedia(message);
        });
        LibraryPublisher *publisher = publisherOfB.get();
        // The session is the context object, so the connection does not outlast it.
        QObject::connect(session, &MemberSession::messageReceived, session,
                         [publisher](const SessionMessage &message) { publisher->handle(message); });
        // The publisher gets the library before the wait for the connection, so it has the entries
        // when it handles A's messages during that wait.
        publishLibraryOfB();
        ASSERT_TRUE(a.connected(*b));
    }
    // Hands over the whole library each time; a changed text shows by its rev and JSON under the
    // same id.
    void publishLibraryOfB()
    {
        QList<LibraryEntry> entries;
        for (const Script &script : libraryOfB->scripts())
            entries.append({script.id(), script.rev(), ScriptJson::encode(script)});
        publisherOfB->update(entries);
    }
};

TEST_F(LinkedLibraryOverLoopbackTest, BsLibraryIsLiveOnAThenListedFromWhatAKeptAlsoAfterARestart)
{
    joinB();
    // Sources can be listed before their texts have come, so the wait is for both titles and not
    // just for the source.
    ASSERT_TRUE(a.stepUntil([&] { return titlesOf(a.hub->sourceFor(idOfB)).size() == 2; }));
    std::optional<MountedSource> live = a.hub->sourceFor(idOfB);
    EXPECT_TRUE(live->online);
    EXPECT_TRUE(live->libraryAnswered);
    EXPECT_EQ(live->tier, DeviceTier::linked);
    EXPECT_TRUE(live->mediaCapable) << "a direct path over the LAN";
    EXPECT_EQ(titlesOf(live), (QStringList{u"Speech"_s, u"Toast"_s}));

    // A change on B arrives as one changed text.
    libraryOfB->put(MemoryScriptRepository::script(u"toast"_s, u"Toast, shorter"_s, u"Cheers!"_s, 2));
    // "toast" goes out again with rev 2 and a new title, while "speech" is passed unchanged.
    publishLibraryOfB();
    ASSERT_TRUE(a.stepUntil([&] { return titlesOf(a.hub->sourceFor(idOfB)).contains(u"Toast, shorter"_s); }));

    a.close(b);
    // B is looked up only once its channel is gone, so the list below can no longer come from a
    // live member.
    ASSERT_TRUE(a.stepUntil([&] { return a.hub->channelKeys().isEmpty(); }));
    const std::optional<MountedSource> away = a.hub->sourceFor(idOfB);
    ASSERT_TRUE(away);
    EXPECT_FALSE(away->online);
    // The newer title shows that the single change was kept as well as the first library.
    EXPECT_EQ(titlesOf(away), (QStringList{u"Speech"_s, u"Toast, shorter"_s}));
    ASSERT_EQ(keptOnA->libraries().size(), 1);
    EXPECT_EQ(keptOnA->libraries().first().name, u"Pocket B"_s);

    // A starts again: a new hub over the same known devices and kept texts.
    a.stop();
    // The old hub goes before the known devices store is replaced, so no hub is left working with
    // the previous one.
    a.hub.reset();
    // A new store that has read nothing yet; what it learns about B can only come from the secrets
    // it shares with the old one. The function picks out ids that begin with "display:".
    a.knownDevices = std::make_shared<SecureKnownDevicesStore>(
        a.secrets, [](const QString &deviceId) { return deviceId.startsWith(u"display:"); },
        SecureKnownDevicesStoreSettings{.wallClock = a.clock, .random = {}, .debugLog = {}});
    // The settings still point to the old store, and build() would otherwise make the new hub with
    // that one.
    a.settings.knownDevices = a.knownDevices;
    a.build();
    a.run(a.knownDevices->load());
    // The new hub is not hosting and B has not dialled again, so the name and titles below come
    // from stored data alone.
    const QList<MountedSource> listed = a.hub->sources();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().deviceId, idOfB);
    EXPECT_EQ(listed.first().name, u"Pocket B"_s);
    EXPECT_FALSE(listed.first().online);
    EXPECT_TRUE(listed.first().libraryAnswered);
    EXPECT_EQ(titlesOf(listed.first()), (QStringList{u"Speech"_s, u"Toast, shorter"_s}));
    EXPECT_TRUE(keptOnA->erased.isEmpty()) << "a linked device's texts stay";
}

// Has no members because the test sets up both hubs itself, each with its own settings before
// build().
class LinkedHostOverLoopbackTest : public TestFixture
{};

TEST_F(LinkedHostOverLoopbackTest, ALinkedPhoneWhoseShowThisComputerSitsInIsListedAsItsHost)
{
    HubFixture b{HubLan::loopback};
    HubFixture a{HubLan::loopback};
    // B must identify itself with the id in A's record; otherwise A could not match the host it
    // joins to the linked phone.
    b.settings.identity = DeviceIdentity{.id = idOfB, .name = u"Pocket B"_s, .kind = DeviceKind::phone};
    a.secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                             uR"({"%1":{"name":"Pocket B","kind":"phone","caps":"control,media",)"
                             uR"("tier":"linked","hostToken":"%2"}})"_s.arg(idOfB, tokenOfB));
    a.build();
    a.run(a.knownDevices->load());
    b.build();
    b.host();
    // Being linked is not enough to be listed: A keeps no texts of B and has no connection with it
    // yet.
    EXPECT_FALSE(a.hub->sourceFor(idOfB));

    // The port is read after b.host(), when B is hosting and has one.
    ASSERT_TRUE(a.run(a.hub->joinSession(u"ws://127.0.0.1:%1"_s.arg(*b.hub->hostPort()), u"Pocket B"_s,
                                         b.hub->pin())));
    ASSERT_EQ(a.hub->joinedHostId(), idOfB);
    const QList<MountedSource> listed = a.hub->sources();
    ASSERT_EQ(listed.size(), 1);
    const MountedSource &host = listed.first();
    EXPECT_EQ(host.deviceId, idOfB);
    EXPECT_EQ(host.name, u"Pocket B"_s);
    EXPECT_EQ(host.kind, DeviceKind::phone);
    EXPECT_TRUE(host.inItsSession);
    EXPECT_TRUE(host.mediaCapable) << "joined over the LAN";
    // `online` stays false because B is not a member of A's show; A being in B's show is told by
    // `inItsSession`.
    EXPECT_FALSE(host.online);
    EXPECT_EQ(host.tier, DeviceTier::linked);
    EXPECT_EQ(a.hub->sourceFor(idOfB), host);

    a.hub->leaveSession();
    ASSERT_TRUE(a.stepUntil([&] { return !a.hub->isJoined(); }));
    // With the session left, nothing is there to list B by, as before the join.
    EXPECT_FALSE(a.hub->sourceFor(idOfB));
}

} // namespace
