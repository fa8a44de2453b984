// The hub's session services over the real WebSocket server at 127.0.0.1:
// the hub's mirror follows a linked device's library as it saves and
// deletes. (Fetching the hub's texts is shown between two hubs.)
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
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

// Links a tablet to a hosting hub over a loopback socket and checks that the scripts on the
// tablet's channel track what the tablet publishes. SetUp makes the device known and linked and
// keeps its token before hosting; dial() connects with that token and waits until the hub counts
// the channel as linked. The test then gives whole libraries to a LibraryPublisher, which sends
// through the session and handles what the session receives, and polls the channel after each
// update.
class HubServicesLoopbackTest : public TestFixture
{
protected:
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    HubFixture f{HubLan::loopback};
    // Issued by remember() in SetUp and presented by dial(); empty if remember() gave nothing.
    QString token;

    void SetUp() override
    {
        // The settings are filled before build(), so the hub is made with them.
        f.settings.sharedLibrary = std::make_shared<SharedLibrary>(repository);
        f.settings.networkFolders = [] { return true; };
        f.build();
        token = f.knownDevices->remember(u"tab"_s, u"Tablet"_s).value_or(QString());
        f.knownDevices->note(u"tab"_s, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::phone);
        ASSERT_TRUE(f.knownDevices->promote(u"tab"_s));
        f.host();
        ASSERT_TRUE(f.hub->isHosting());
    }

    /// The linked tablet on a new connection, `hear` hearing it.
    struct Tablet {
        std::unique_ptr<TransportMemberSession> session;
    };
    // If dialling fails, the session in the result is null, which the test asserts against before
    // it uses it.
    Tablet dial(std::function<void(const SessionMessage &message)> hear)
    {
        Tablet tablet;
        tablet.session = f.dialLan(f.hostUrl(),
                                   MemberSessionSettings{.deviceId = u"tab"_s,
                                                         .deviceName = u"Tablet"_s,
                                                         .credential = token,
                                                         .credentialPlace = LanCredentialPlace::storedToken});
        if (!tablet.session)
            return tablet;
        TransportMemberSession *session = tablet.session.get();
        // Connected before the wait below, so messages that arrive while the link is being set up
        // reach `hear` too. The session is also the context object, which ends the connection with
        // it.
        QObject::connect(session, &MemberSession::messageReceived, session, hear);
        // Both ends are checked: the session can be connected before the hub has a channel for it,
        // or before that channel is linked.
        f.stepUntil([&] {
            const MemberChannel *channel = f.hub->channelOf(u"tab"_s);
            return session->connectionState() == SessionConnectionState::connected && channel
                && channel->linked();
        });
        return tablet;
    }
};

TEST_F(HubServicesLoopbackTest, TheHubsMirrorFollowsTheDevicesSavesAndDeletes)
{
    // The publisher has to exist before dial(), whose callback uses it, so it reaches the session
    // through this pointer. Until the pointer is set, whatever the publisher sends is dropped.
    TransportMemberSession *session = nullptr;
    LibraryPublisher publisher([&session](const SessionMessage &message) {
        if (session)
            session->sendMedia(message);
    });
    Tablet tablet = dial([&publisher](const SessionMessage &message) { publisher.handle(message); });
    ASSERT_TRUE(tablet.session);
    session = tablet.session.get();
    const auto entryOf = [](const Script &script) {
        return LibraryEntry{.id = script.id(), .rev = script.rev(), .json = ScriptJson::encode(script)};
    };
    const Script intro = MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello"_s, 1);
    const Script outro = MemoryScriptRepository::script(u"outro"_s, u"Outro"_s, u"Bye"_s, 1);
    // Gives each mirrored script as id@text in the channel's order, such as intro@Hello, or an
    // empty list while there is no channel.
    const auto mirrored = [&] {
        QStringList seen;
        if (const MemberChannel *channel = f.hub->channelOf(u"tab"_s)) {
            for (const Script &script : channel->scripts)
                seen.append(script.id() + u"@"_s + script.text());
        }
        return seen;
    };

    publisher.update({entryOf(intro), entryOf(outro)});
    ASSERT_TRUE(f.stepUntil([&] {
        return mirrored() == QStringList{u"intro@Hello"_s, u"outro@Bye"_s};
    })) << mirrored().join(u' ').toStdString();

    // The same id with a new text and a higher rev makes this a save of intro; outro goes along
    // unchanged because update() takes the whole library.
    ScriptFields changed = intro.fields();
    changed.text = u"Hello again"_s;
    changed.rev = 2;
    publisher.update({entryOf(Script(changed)), entryOf(outro)});
    ASSERT_TRUE(f.stepUntil([&] {
        return mirrored() == QStringList{u"intro@Hello again"_s, u"outro@Bye"_s};
    })) << mirrored().join(u' ').toStdString();

    // Leaving outro out of the list is how its deletion is published.
    publisher.update({entryOf(Script(changed))});
    ASSERT_TRUE(f.stepUntil([&] { return mirrored() == QStringList{u"intro@Hello again"_s}; }))
        << mirrored().join(u' ').toStdString();
    f.run(tablet.session->close());
}

} // namespace
