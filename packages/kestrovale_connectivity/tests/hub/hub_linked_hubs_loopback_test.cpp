// Two linked computers in one process over the real WebSocket server at
// 127.0.0.1: B joins A's show with the token A issued it, fetches A's long
// text in checked chunks, resumes it at an offset after its socket dropped,
// and mirrors A's library as A saves and deletes.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/desktop_script_media_source.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/transport_member_session.h"
#include "memory_script_repository.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 talkBytes = 300'000;

/// A text whose script JSON is exactly `talkBytes` long.
Script talkOfExactSize()
{
    const auto made = [](qsizetype length) {
        return MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, QString(length, u'a'));
    };
    qsizetype length = talkBytes;
    for (int tries = 0; tries < 4; ++tries) {
        const qsizetype size = DesktopScriptMediaSource::bytesOf(made(length)).size();
        if (size == talkBytes)
            break;
        length += talkBytes - size;
    }
    return made(length);
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

class LinkedHubsLoopbackTest : public TestFixture
{
protected:
    std::shared_ptr<MemoryScriptRepository> libraryOfA = std::make_shared<MemoryScriptRepository>();
    HubFixture a{HubLan::loopback};
    HubFixture b{HubLan::loopback};
    QString idOfA;
    QString idOfB = u"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"_s;
    /// The token A issued to B, which B joins with.
    QString tokenForB;

    void SetUp() override
    {
        a.settings.sharedLibrary = std::make_shared<SharedLibrary>(libraryOfA);
        a.settings.networkFolders = [] { return true; };
        a.settings.identity.name = u"Studio Desk"_s;
        a.build();
        b.settings.identity.id = idOfB;
        b.settings.identity.name = u"Side Desk"_s;
        b.build();
        idOfA = a.hub->thisDeviceId();
        ASSERT_NE(idOfA, idOfB);

        // Linked both ways, as a link made earlier leaves them.
        const DeviceCapabilities desk{DeviceCapability::control, DeviceCapability::media,
                                      DeviceCapability::meshPen};
        tokenForB = a.knownDevices->remember(idOfB, u"Side Desk"_s).value_or(QString());
        a.knownDevices->note(idOfB, desk, DeviceKind::desktop);
        ASSERT_TRUE(a.knownDevices->promote(idOfB));
        ASSERT_TRUE(b.knownDevices->remember(idOfA, u"Studio Desk"_s));
        b.knownDevices->rememberHost(idOfA, u"Studio Desk"_s, tokenForB);
        b.knownDevices->note(idOfA, desk, DeviceKind::desktop);
        ASSERT_TRUE(b.knownDevices->promote(idOfA));

        a.host();
        ASSERT_TRUE(a.hub->isHosting());
    }

    /// B joins A with its token and waits until A's channel for B is linked.
    bool joinA()
    {
        HostControl::Join join{.address = a.hostUrl().toString(),
                               .credential = tokenForB,
                               .credentialPlace = LanCredentialPlace::storedToken};
        if (!b.run(b.hub->join(std::move(join), u"Studio Desk"_s)))
            return false;
        return b.stepUntil([&] { return linkedChannelOfB(); });
    }
    const MemberChannel *linkedChannelOfB() const
    {
        const MemberChannel *channel = a.hub->channelOf(idOfB);
        return channel && channel->linked() ? channel : nullptr;
    }
    /// Cuts B's connection on A's side, without a goodbye, and waits until
    /// B dialled again and A gave it a new linked channel.
    bool dropB()
    {
        const MemberChannel *before = linkedChannelOfB();
        if (!before)
            return false;
        const QString connection = before->from();
        auto *transport = dynamic_cast<PeerDisconnectable *>(&a.hub->hostSession()->transport());
        if (!transport)
            return false;
        bool sawDrop = false;
        const auto watch = QObject::connect(b.hub->joinedSession(), &MemberSession::connectionChanged,
                                            [&sawDrop](SessionConnectionState state) {
                                                if (state == SessionConnectionState::disconnected)
                                                    sawDrop = true;
                                            });
        b.run(transport->disconnect(connection));
        const bool back = b.stepUntil([&] {
            const MemberChannel *channel = linkedChannelOfB();
            return sawDrop && channel && channel->from() != connection
                && b.hub->joinedSession()->connectionState() == SessionConnectionState::connected;
        });
        QObject::disconnect(watch);
        return back;
    }
    /// Pulls from A and steps until the transfer ended.
    QList<MediaTransferEvent> pullFromA(const SessionMediaItem &item,
                                        std::shared_ptr<ByteAccumulatorSink> sink, qint64 offset = 0)
    {
        QList<MediaTransferEvent> events;
        b.hub->pull(
            idOfA, item, std::move(sink), [&](const MediaTransferEvent &event) { events.append(event); },
            offset);
        b.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); });
        return events;
    }
    /// B's mirror of A's library as "id@rev".
    QStringList mirrored() const
    {
        QStringList seen;
        if (JoinedHostMedia *media = b.hub->joinedHostMedia()) {
            for (const LibraryEntry &entry : media->library())
                seen.append(entry.id + u"@"_s + QString::number(entry.rev));
        }
        return seen;
    }
};

TEST_F(LinkedHubsLoopbackTest, ALongTextArrivesInThreeCheckedChunksAndResumesAtAnOffsetAfterTheSocketDrops)
{
    const Script talk = talkOfExactSize();
    libraryOfA->put(talk);
    const QByteArray expected = ScriptJson::encode(talk).toUtf8();
    ASSERT_EQ(expected.size(), talkBytes);
    ASSERT_TRUE(joinA());
    ASSERT_TRUE(b.hub->joinedHostMedia());
    EXPECT_TRUE(b.hub->joinedHostMedia()->linked());
    EXPECT_EQ(b.hub->joinedHostMedia()->mediaKind(), MediaTransportKind::lanDirect);

    const auto listed = b.run(b.hub->listMedia(idOfA));
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1);
    const SessionMediaItem item = listed->front();
    EXPECT_EQ(item.id, u"talk"_s);
    EXPECT_EQ(item.size, talkBytes);

    // Chunks of 131,072 bytes; the last one carries the rest and the
    // digest, which the receiver checked before it said done.
    auto whole = std::make_shared<ByteAccumulatorSink>();
    const QList<MediaTransferEvent> events = pullFromA(item, whole);
    const QList<MediaTransferEvent> chunked{
        MediaTransferProgress{.received = 131'072, .total = talkBytes},
        MediaTransferProgress{.received = 262'144, .total = talkBytes},
        MediaTransferProgress{.received = talkBytes, .total = talkBytes},
        MediaTransferDone{},
    };
    EXPECT_EQ(events, chunked);
    EXPECT_EQ(sha256(whole->bytes()), sha256(expected));

    // A second pull keeps its first chunk, then the socket drops.
    auto part = std::make_shared<ByteAccumulatorSink>();
    std::optional<QString> cut;
    cut = b.hub->pull(idOfA, item, part, [&](const MediaTransferEvent &event) {
        // The rest is given up here, so that it cannot slip in before the
        // drop is heard.
        if (std::holds_alternative<MediaTransferProgress>(event) && cut)
            b.hub->joinedHostMedia()->receiver().cancel(*cut);
    });
    ASSERT_TRUE(cut);
    ASSERT_TRUE(b.stepUntil([&] { return !part->bytes().isEmpty(); }));
    ASSERT_TRUE(dropB());
    const qint64 kept = part->bytes().size();
    ASSERT_EQ(kept, 131'072);

    auto rest = std::make_shared<ByteAccumulatorSink>();
    const QList<MediaTransferEvent> resumed = pullFromA(item, rest, kept);
    ASSERT_FALSE(resumed.isEmpty());
    ASSERT_TRUE(std::holds_alternative<MediaTransferDone>(resumed.last()));
    const QByteArray joined = part->bytes() + rest->bytes();
    EXPECT_EQ(joined.size(), talkBytes);
    EXPECT_EQ(sha256(joined), sha256(expected)) << "the joined bytes are A's script JSON";
}

TEST_F(LinkedHubsLoopbackTest, TheJoinersMirrorFollowsTheHostsSavesAndDeletesAcrossADrop)
{
    libraryOfA->put(MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello"_s, 1));
    libraryOfA->put(MemoryScriptRepository::script(u"outro"_s, u"Outro"_s, u"Bye"_s, 1));
    ASSERT_TRUE(joinA());
    ASSERT_TRUE(b.stepUntil([&] {
        return mirrored() == QStringList{u"intro@1"_s, u"outro@1"_s};
    })) << mirrored().join(u' ').toStdString();

    libraryOfA->put(MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello again"_s, 2));
    ASSERT_TRUE(b.stepUntil([&] {
        return mirrored() == QStringList{u"intro@2"_s, u"outro@1"_s};
    })) << mirrored().join(u' ').toStdString();
    const auto textOfIntro = [&] {
        for (const LibraryEntry &entry : b.hub->joinedHostMedia()->library()) {
            if (entry.id != u"intro"_s)
                continue;
            const std::optional<Script> decoded = ScriptJson::decode(entry.json).script;
            return decoded ? decoded->text() : QString();
        }
        return QString();
    };
    EXPECT_EQ(textOfIntro(), u"Hello again"_s);

    libraryOfA->remove(u"outro"_s);
    ASSERT_TRUE(b.stepUntil([&] { return mirrored() == QStringList{u"intro@2"_s}; }))
        << mirrored().join(u' ').toStdString();

    // Back on a new connection, B asks again and hears what changed while
    // it was away.
    ASSERT_TRUE(dropB());
    libraryOfA->put(MemoryScriptRepository::script(u"encore"_s, u"Encore"_s, u"Again"_s, 1));
    ASSERT_TRUE(b.stepUntil([&] {
        return mirrored() == QStringList{u"intro@2"_s, u"encore@1"_s};
    })) << mirrored().join(u' ').toStdString();

    b.hub->leaveSession();
    EXPECT_FALSE(b.hub->joinedHostMedia());
    EXPECT_TRUE(b.stepUntil([&] { return !a.hub->channelOf(idOfB); })) << "A hears B leave";
}

TEST_F(LinkedHubsLoopbackTest, AHostJoinedWithThePinLendsNeitherItsLibraryNorItsMedia)
{
    libraryOfA->put(MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello"_s, 1));
    ASSERT_TRUE(b.run(b.hub->joinSession(a.hostUrl().toString(), u"Studio Desk"_s, a.hub->pin())));
    ASSERT_TRUE(b.hub->joinedHostMedia());
    EXPECT_FALSE(b.hub->joinedHostMedia()->linked()) << "a PIN proves nothing of who the host is";
    const auto listed = b.run(b.hub->listMedia(idOfA));
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message, u"member "_s + idOfA + u" is not connected"_s);
    QList<MediaTransferEvent> events;
    EXPECT_FALSE(b.hub->pull(idOfA,
                             SessionMediaItem{.id = u"intro"_s, .name = {}, .size = 10, .kind = u"script"_s},
                             std::make_shared<ByteAccumulatorSink>(),
                             [&](const MediaTransferEvent &event) { events.append(event); }));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front(),
              MediaTransferEvent(MediaTransferFailed{u"member "_s + idOfA + u" is not connected"_s}));
    EXPECT_TRUE(mirrored().isEmpty());
}

} // namespace
