// The hub's session services over the real WebSocket server at 127.0.0.1:
// a linked device fetches a long text in checked chunks, resumes it on a
// new connection after the socket dropped, and the hub's mirror follows the
// device's library as it saves and deletes.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/desktop_script_media_source.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/library_publisher.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/transport_member_session.h"
#include "memory_script_repository.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class HubServicesLoopbackTest : public TestFixture
{
protected:
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    HubFixture f{HubLan::loopback};
    QString token;

    void SetUp() override
    {
        // Long enough that its script JSON takes three chunks.
        repository->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, QString(290'000, u'a')));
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

    /// The linked tablet on a new connection, its receiver hearing it.
    struct Tablet {
        std::unique_ptr<TransportMemberSession> session;
        std::unique_ptr<MediaTransferReceiver> receiver;
    };
    Tablet dial(std::function<void(const SessionMessage &message)> alsoHear = {})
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
        tablet.receiver = std::make_unique<MediaTransferReceiver>(MediaTransferReceiverSettings{
            .send = [session](const SessionMessage &message) { session->sendMedia(message); },
            .timers = f.clock,
        });
        MediaTransferReceiver *receiver = tablet.receiver.get();
        QObject::connect(session, &MemberSession::messageReceived, session,
                         [receiver](const SessionMessage &message) { receiver->handle(message); });
        if (alsoHear)
            QObject::connect(session, &MemberSession::messageReceived, session, alsoHear);
        f.stepUntil([&] {
            const MemberChannel *channel = f.hub->channelOf(u"tab"_s);
            return session->connectionState() == SessionConnectionState::connected && channel
                && channel->linked();
        });
        return tablet;
    }
};

TEST_F(HubServicesLoopbackTest, ALongTextArrivesInThreeCheckedChunksAndResumesAfterTheSocketDrops)
{
    const QByteArray expected = DesktopScriptMediaSource::bytesOf(repository->scripts().front());
    ASSERT_GT(expected.size(), 2 * mediaChunkBytes);
    ASSERT_LE(expected.size(), 3 * mediaChunkBytes);

    Tablet first = dial();
    ASSERT_TRUE(first.session);
    const auto listed = f.run(first.receiver->requestList());
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1);
    const SessionMediaItem talk = listed->front();
    EXPECT_EQ(talk.size, expected.size());

    auto whole = std::make_shared<ByteAccumulatorSink>();
    QList<MediaTransferEvent> events;
    first.receiver->fetch(talk, whole, [&](const MediaTransferEvent &event) { events.append(event); });
    ASSERT_TRUE(f.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); }));
    ASSERT_TRUE(std::holds_alternative<MediaTransferDone>(events.last()));
    EXPECT_EQ(events.size(), 4) << "three chunks, then done";
    EXPECT_EQ(whole->bytes(), expected);

    // A second fetch is cut after its first chunk: the socket drops.
    auto part = std::make_shared<ByteAccumulatorSink>();
    QList<MediaTransferEvent> cut;
    first.receiver->fetch(talk, part, [&](const MediaTransferEvent &event) { cut.append(event); });
    ASSERT_TRUE(f.stepUntil([&] { return !cut.isEmpty(); }));
    first.receiver->close();
    ASSERT_TRUE(std::holds_alternative<MediaTransferFailed>(cut.last()));
    EXPECT_EQ(std::get<MediaTransferFailed>(cut.last()).reason, u"connection lost"_s);
    f.run(first.session->close());
    first.session.reset();
    const qint64 kept = part->bytes().size();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, expected.size());

    Tablet second = dial();
    ASSERT_TRUE(second.session);
    auto rest = std::make_shared<ByteAccumulatorSink>();
    QList<MediaTransferEvent> resumed;
    second.receiver->fetch(
        talk, rest, [&](const MediaTransferEvent &event) { resumed.append(event); }, kept);
    ASSERT_TRUE(f.stepUntil([&] { return !resumed.isEmpty() && endsTransfer(resumed.last()); }));
    ASSERT_TRUE(std::holds_alternative<MediaTransferDone>(resumed.last()));
    const QByteArray joined = part->bytes() + rest->bytes();
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(QCryptographicHash::hash(joined, QCryptographicHash::Sha256),
              QCryptographicHash::hash(ScriptJson::encode(repository->scripts().front()).toUtf8(),
                                       QCryptographicHash::Sha256));
    f.run(second.session->close());
}

TEST_F(HubServicesLoopbackTest, TheHubsMirrorFollowsTheDevicesSavesAndDeletes)
{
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

    ScriptFields changed = intro.fields();
    changed.text = u"Hello again"_s;
    changed.rev = 2;
    publisher.update({entryOf(Script(changed)), entryOf(outro)});
    ASSERT_TRUE(f.stepUntil([&] {
        return mirrored() == QStringList{u"intro@Hello again"_s, u"outro@Bye"_s};
    })) << mirrored().join(u' ').toStdString();

    publisher.update({entryOf(Script(changed))});
    ASSERT_TRUE(f.stepUntil([&] { return mirrored() == QStringList{u"intro@Hello again"_s}; }))
        << mirrored().join(u' ').toStdString();
    f.run(tablet.session->close());
}

} // namespace
