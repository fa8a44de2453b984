// Two linked computers in one process over the real WebSocket server at
// 127.0.0.1: B joins A's show with the token A issued it, fetches A's long
// text in checked chunks, resumes it at an offset after its socket dropped,
// and mirrors A's library as A saves and deletes.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/desktop_script_media_source.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/scripted_peer.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/connectivity/testing/linked_hubs_test_base.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Two full chunks of 131,072 bytes and a last one of 37,856, so the transfer has a first, a middle
// and a short final chunk.
constexpr qint64 talkBytes = 300'000;

/// A text whose script JSON is exactly `talkBytes` long.
Script talkOfExactSize()
{
    const auto made = [](qsizetype length) {
        return MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, QString(length, u'a'));
    };
    // Starts with a text as long as the whole target and then takes off what the JSON adds. If the
    // JSON around the text took 200 bytes, the first size would be 300,200, the length would drop
    // to 299,800 and the next try would match. The letter "a" needs no escaping, so one character
    // more or less is one byte.
    qsizetype length = talkBytes;
    for (int tries = 0; tries < 4; ++tries) {
        const qsizetype size = DesktopScriptMediaSource::bytesOf(made(length)).size();
        if (size == talkBytes)
            break;
        length += talkBytes - size;
    }
    // Reached without a match too, if four tries do not settle; the test that needs the exact size
    // therefore asserts it before going on.
    return made(length);
}

// Gives the 32 raw bytes, not hex; the scripted phone converts them to hex for its last chunk.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

class LinkedHubsLoopbackTest : public LinkedHubsTestBase
{
protected:
    // What A lends to others. It is separate from importsOfA, so a text that A pulls does not turn
    // up among those it offers.
    std::shared_ptr<MemoryScriptRepository> libraryOfA = std::make_shared<MemoryScriptRepository>();
    /// Where A imports the texts it pulls.
    std::shared_ptr<FileScriptRepository> importsOfA;

    void SetUp() override
    {
        // The settings have to be complete before buildLinkedAndHost() builds the hubs. The shared
        // library wraps the same repository the tests write to, so a later put() or remove() is
        // seen by A.
        a.settings.sharedLibrary = std::make_shared<SharedLibrary>(libraryOfA);
        a.settings.networkFolders = [] { return true; };
        // Without demo content the store starts with no scripts of its own, and what a test finds
        // there was imported by it.
        importsOfA = std::make_shared<FileScriptRepository>(
            a.folder.filePath(u"scripts"_s), FileScriptRepositorySettings{.seedDemoContent = false});
        a.settings.scripts = importsOfA;
        // An ASSERT inside a helper returns from that helper alone; this wrapper makes SetUp()
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(buildLinkedAndHost());
    }

    /// Cuts B's connection on A's side, without a goodbye, and waits until
    /// B dialled again and A gave it a new linked channel.
    bool dropB()
    {
        const MemberChannel *before = linkedChannelOfB();
        if (!before)
            return false;
        // Copied before the cut, because the channel that `before` points to may be gone once the
        // connection drops.
        const QString connection = before->from();
        // Cutting a single peer is an optional ability of a transport, so the helper gives up with
        // false when the host's transport lacks it.
        auto *transport = dynamic_cast<PeerDisconnectable *>(&a.hub->hostSession()->transport());
        if (!transport)
            return false;
        // The state is connected both before the cut and after the return, so looking at it alone
        // could miss the drop. The flag records that B itself noticed it.
        bool sawDrop = false;
        const auto watch = QObject::connect(b.hub->joinedSession(), &MemberSession::connectionChanged,
                                            [&sawDrop](SessionConnectionState state) {
                                                if (state == SessionConnectionState::disconnected)
                                                    sawDrop = true;
                                            });
        b.run(transport->disconnect(connection));
        // All of these are needed: B heard the drop, A has a channel for B again, that channel
        // belongs to a new connection and not to the one that was cut, and B's session is
        // connected.
        const bool back = b.stepUntil([&] {
            const MemberChannel *channel = linkedChannelOfB();
            return sawDrop && channel && channel->from() != connection
                && b.hub->joinedSession()->connectionState() == SessionConnectionState::connected;
        });
        // The watcher writes to a local variable by reference, so it has to be removed before this
        // method returns; the session outlives the call.
        QObject::disconnect(watch);
        return back;
    }
    /// Fetches from A through B's services on A's show and steps until the
    /// transfer ended.
    QList<MediaTransferEvent> fetchFromA(const SessionMediaItem &item,
                                         std::shared_ptr<ByteAccumulatorSink> sink, qint64 offset = 0)
    {
        // The callback appends to this local list by reference, which is why the method steps
        // until the transfer ended before it returns. If the stepping gives up first, the list
        // lacks a final event, so callers check the last one.
        QList<MediaTransferEvent> events;
        b.hub->joinedHostMedia()->receiver().fetch(
            item, std::move(sink), [&](const MediaTransferEvent &event) { events.append(event); }, offset);
        b.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); });
        return events;
    }
    /// Pulls into the file and steps until the pull ended.
    static QList<MediaTransferEvent> pullInto(HubFixture &into, const QString &deviceId,
                                              const SessionMediaItem &item, const QString &file)
    {
        // The hub is a parameter so that the same helper serves B pulling from its host and A
        // pulling from a member. The list is local here too and has to outlast the callbacks.
        QList<MediaTransferEvent> events;
        into.hub->pull(deviceId, item, file, [&](const MediaTransferEvent &event) { events.append(event); });
        into.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); });
        return events;
    }
    static QByteArray contentsOf(const QString &path)
    {
        // A file that cannot be opened gives the same empty result as an empty file, so a missing
        // file shows up as a mismatch with the expected bytes.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// B's mirror of A's library as "id@rev".
    QStringList mirrored() const
    {
        // Empty both when B has no joined host and when the mirror holds nothing. The order is
        // that of the mirror, and the tests compare it as well.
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
    const QString file = b.folder.filePath(u"talk.json"_s);
    const QList<MediaTransferEvent> events = pullInto(b, idOfA, item, file);
    // The received counts are running totals: 131,072, then 262,144, then 300,000 after the last
    // 37,856 bytes. The list is compared whole, so an extra or repeated event fails the test.
    const QList<MediaTransferEvent> chunked{
        MediaTransferProgress{.received = 131'072, .total = talkBytes},
        MediaTransferProgress{.received = 262'144, .total = talkBytes},
        MediaTransferProgress{.received = talkBytes, .total = talkBytes},
        MediaTransferDone{},
    };
    EXPECT_EQ(events, chunked);
    EXPECT_EQ(sha256(contentsOf(file)), sha256(expected));
    // The partial file next to the target must be gone once the pull is done.
    EXPECT_FALSE(QFile::exists(file + u".part"_s));

    // A second pull keeps its first chunk, then the socket drops.
    auto part = std::make_shared<ByteAccumulatorSink>();
    // Declared apart from the call because the callback refers to it and may run before fetch()
    // has returned the id; until then it is empty and nothing is cancelled.
    std::optional<QString> cut;
    cut = b.hub->joinedHostMedia()->receiver().fetch(item, part, [&](const MediaTransferEvent &event) {
        // The rest is given up here, so that it cannot slip in before the
        // drop is heard.
        if (std::holds_alternative<MediaTransferProgress>(event) && cut)
            b.hub->joinedHostMedia()->receiver().cancel(*cut);
    });
    ASSERT_TRUE(cut);
    ASSERT_TRUE(b.stepUntil([&] { return !part->bytes().isEmpty(); }));
    ASSERT_TRUE(dropB());
    const qint64 kept = part->bytes().size();
    // Exactly one chunk was kept: the first progress event cancels the fetch, so the second chunk
    // does not reach the sink.
    ASSERT_EQ(kept, 131'072);

    auto rest = std::make_shared<ByteAccumulatorSink>();
    // The new fetch starts at byte 131,072 and brings the remaining 168,928. The helper asks the
    // hub for the host's media again, so nothing held from before the drop is used.
    const QList<MediaTransferEvent> resumed = fetchFromA(item, rest, kept);
    ASSERT_FALSE(resumed.isEmpty());
    ASSERT_TRUE(std::holds_alternative<MediaTransferDone>(resumed.last()));
    // Hashing both parts together shows a gap, an overlap or a wrong order at the seam, which the
    // sizes alone might not.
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

    // The same id with a higher revision replaces the entry in its place, so intro stays first and
    // the list does not grow.
    libraryOfA->put(MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello again"_s, 2));
    ASSERT_TRUE(b.stepUntil([&] {
        return mirrored() == QStringList{u"intro@2"_s, u"outro@1"_s};
    })) << mirrored().join(u' ').toStdString();
    // The "id@rev" form does not show whether the text came along, so this decodes the mirrored
    // JSON. It gives an empty string when the entry is missing or cannot be decoded, and either
    // fails the comparison.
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
    // The mirror is right again as a whole: intro keeps revision 2, encore is added at the end,
    // and outro, deleted before the drop, does not come back.
    ASSERT_TRUE(b.stepUntil([&] {
        return mirrored() == QStringList{u"intro@2"_s, u"encore@1"_s};
    })) << mirrored().join(u' ').toStdString();

    b.hub->leaveSession();
    // B lets go of the host's media within leaveSession(), so this needs no stepping, whereas A
    // has to hear of it over the socket.
    EXPECT_FALSE(b.hub->joinedHostMedia());
    EXPECT_TRUE(b.stepUntil([&] { return !a.hub->channelOf(idOfB); })) << "A hears B leave";
}

TEST_F(LinkedHubsLoopbackTest, AHostJoinedWithThePinLendsNeitherItsLibraryNorItsMedia)
{
    libraryOfA->put(MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello"_s, 1));
    // Joins with the PIN instead of joinA(), although the two hubs are linked: how B joined
    // decides what the host's session may lend, not what the store knows.
    ASSERT_TRUE(b.run(b.hub->joinSession(a.hostUrl().toString(), u"Studio Desk"_s, a.hub->pin())));
    ASSERT_TRUE(b.hub->joinedHostMedia());
    EXPECT_FALSE(b.hub->joinedHostMedia()->linked()) << "a PIN proves nothing of who the host is";
    const auto listed = b.run(b.hub->listMedia(idOfA));
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message, u"member "_s + idOfA + u" is not connected"_s);
    QList<MediaTransferEvent> events;
    const QString file = b.folder.filePath(u"intro.json"_s);
    b.hub->pull(idOfA, SessionMediaItem{.id = u"intro"_s, .name = {}, .size = 10, .kind = u"script"_s}, file,
                [&](const MediaTransferEvent &event) { events.append(event); });
    // Checked without stepping: the pull is refused inside the call, with a single failure event
    // and the same message as the listing. The size of 10 is made up, as no byte is transferred.
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(events.front(),
              MediaTransferEvent(MediaTransferFailed{u"member "_s + idOfA + u" is not connected"_s}));
    EXPECT_TRUE(mirrored().isEmpty());
}

TEST_F(LinkedHubsLoopbackTest, AMediaPullLandsInTheMediaFolderFromTheJoinedHostAndFromAMember)
{
    libraryOfA->put(MemoryScriptRepository::script(u"intro"_s, u"Intro"_s, u"Hello from A"_s));
    ASSERT_TRUE(joinA());

    // B pulls from the host it joined.
    const auto fromA = b.run(b.hub->listMedia(idOfA));
    ASSERT_TRUE(fromA.ok());
    ASSERT_EQ(fromA->size(), 1);
    QDir(b.folder.path()).mkpath(u"media"_s);
    const QString intoB = b.folder.filePath(u"media/Intro.json"_s);
    const QList<MediaTransferEvent> pulledByB = pullInto(b, idOfA, fromA->front(), intoB);
    ASSERT_FALSE(pulledByB.isEmpty());
    EXPECT_EQ(pulledByB.last(), MediaTransferEvent(MediaTransferDone{}));
    EXPECT_EQ(contentsOf(intoB), DesktopScriptMediaSource::bytesOf(libraryOfA->scripts().front()));
    // The folder holds exactly the finished file, so a partial file left behind would fail here
    // too.
    EXPECT_EQ(QDir(b.folder.filePath(u"media"_s)).entryList(QDir::Files), QStringList{u"Intro.json"_s});

    // A pulls from a phone, its member, over the phone's channel.
    const QByteArray clipBytes = QByteArray(300'000, 'c');
    const SessionMediaItem clip{.id = u"clip"_s,
                                .name = u"Clip.mp4"_s,
                                .size = clipBytes.size(),
                                .kind = u"video"_s};
    const Script talk = MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Hello from the phone"_s);
    const QByteArray talkJson = ScriptJson::encode(talk).toUtf8();
    const SessionMediaItem talkItem{.id = u"talk"_s,
                                    .name = u"Talk"_s,
                                    .size = talkJson.size(),
                                    .kind = u"script"_s};
    const auto chunksOf = [](const QString &x, const QByteArray &bytes) {
        QList<SessionMessage> chunks;
        constexpr qsizetype size = 131'072;
        for (qsizetype at = 0;; at += size) {
            // With >= a length that is a multiple of the chunk size ends on a full chunk: 262,144
            // bytes give two chunks and no empty third. Empty input still gives one chunk, marked
            // last, so the receiver hears an end.
            const bool last = at + size >= bytes.size();
            chunks.append(MediaChunkMessage{
                .x = x,
                .off = at,
                .data = QString::fromLatin1(bytes.mid(at, size).toBase64()),
                .last = last,
                .sha = last ? std::optional<QString>(QString::fromLatin1(sha256(bytes).toHex()))
                            : std::nullopt});
            if (last)
                return chunks;
        }
    };
    // Plays a phone that joins A with the PIN and answers through this callback. The callback
    // refers to the items, the bytes and chunksOf, which are declared before the phone and so are
    // destroyed after it.
    std::unique_ptr<ScriptedPeer> phone = a.run(ScriptedPeer::dial(
        a.hostUrl(),
        MemberSessionSettings{.deviceId = u"phone"_s, .deviceName = u"Phone"_s, .credential = a.hub->pin()},
        a.clock, [&](const SessionMessage &heard) {
            // The reply carries the request's own req, and the chunks below its x, so that A can
            // match them to what it asked for.
            if (const auto *list = std::get_if<MediaListRequest>(&heard))
                return QList<SessionMessage>{MediaListResponse{.req = list->req, .items = {clip, talkItem}}};
            if (const auto *fetch = std::get_if<MediaFetchRequest>(&heard))
                return chunksOf(fetch->x, fetch->id == u"clip"_s ? clipBytes : talkJson);
            // Other messages get no answer.
            return QList<SessionMessage>{};
        }));
    ASSERT_TRUE(phone);
    // The phone's dial can finish before A has set up its channel for it, and the calls below need
    // that channel.
    ASSERT_TRUE(a.stepUntil([&] { return a.hub->channelOf(u"phone"_s) != nullptr; }));
    const auto grid = a.run(a.hub->deviceMedia(u"phone"_s));
    ASSERT_TRUE(grid.ok()) << grid.error().message.toStdString();
    // The phone lists a video and a script, but the media grid shows just the video; the script is
    // imported through pullScript() further down.
    ASSERT_EQ(*grid, (QList<MediaReference>{MediaReference{.deviceId = u"phone"_s, .item = clip}}));
    QDir(a.folder.path()).mkpath(u"media"_s);
    const QString intoA = a.folder.filePath(u"media/Clip.mp4"_s);
    const QList<MediaTransferEvent> pulledByA = pullInto(a, u"phone"_s, clip, intoA);
    ASSERT_FALSE(pulledByA.isEmpty());
    EXPECT_EQ(pulledByA.last(), MediaTransferEvent(MediaTransferDone{}));
    EXPECT_EQ(contentsOf(intoA), clipBytes);
    EXPECT_EQ(QDir(a.folder.filePath(u"media"_s)).entryList(QDir::Files), QStringList{u"Clip.mp4"_s});

    // And imports the phone's text into its own library.
    const auto imported = a.run(a.hub->pullScript(u"phone"_s, talkItem));
    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    // Two levels: ok() says that the pull went through, and the optional inside says whether a
    // script came out of it.
    ASSERT_TRUE(imported->has_value());
    EXPECT_EQ((*imported)->title(), u"Talk"_s);
    EXPECT_EQ((*imported)->text(), u"Hello from the phone"_s);
    // Reads the text back from the store under the id of the imported script, without assuming
    // that it is still the phone's "talk".
    const auto stored = a.run(importsOfA->getScript((*imported)->id()));
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored->has_value());
    a.run(phone->close());
}

} // namespace
