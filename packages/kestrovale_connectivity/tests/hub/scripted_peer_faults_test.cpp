// A member over the real WebSocket at 127.0.0.1 that answers the hub's
// media asks with faults: each fault fails the hub's transfer once, and a
// hostile item name is only ever data.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/session_channel_services.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/scripted_peer.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/media_transfer_receiver.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Lowercase hex, the form in which the chunks of this test carry their digest.
QString shaOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Puts the whole payload into one final chunk at offset 0. The digest is passed separately from
// the bytes, so a row can send one that belongs to other bytes, or none.
MediaChunkMessage chunk(const QString &transfer, const QByteArray &bytes, std::optional<QString> sha)
{
    return MediaChunkMessage{.x = transfer,
                             .off = 0,
                             .data = QString::fromLatin1(bytes.toBase64()),
                             .last = true,
                             .sha = std::move(sha)};
}

class ScriptedPeerFaultsTest : public TestFixture
{
protected:
    HubFixture f{HubLan::loopback};
    // Looked up on every fetch the peer hears, so a test can swap the answer between transfers
    // without dialling again. While it is empty a fetch gets no answer.
    std::function<QList<SessionMessage>(const MediaFetchRequest &fetch)> onFetch;

    /// The phone's channel's receiver, once the phone has a channel.
    MediaTransferReceiver *receiver() const
    {
        // Looked up afresh on each call and null while the phone has no channel, which is what
        // join() waits on.
        const MemberChannel *channel = f.hub->channelOf(u"phone"_s);
        return channel ? channel->mediaReceiver() : nullptr;
    }

    void SetUp() override
    {
        // The services are set before build(), and hosting has to be up before join(), which
        // dereferences the hub's port and uses its pin. No library is given, as the hub only asks
        // here and shares nothing.
        f.settings.channelServices = sessionChannelServices({
            .timers = f.clock,
            .wallClock = f.clock,
        });
        f.build();
        f.host();
        ASSERT_TRUE(f.hub->isHosting());
    }

    // Returns null when the dial fails, so callers assert on the result. The handler captures the
    // fixture, so the peer must not outlive it.
    std::unique_ptr<ScriptedPeer> join()
    {
        auto peer = f.run(ScriptedPeer::dial(
            QUrl(u"ws://127.0.0.1:%1"_s.arg(*f.hub->hostPort())),
            MemberSessionSettings{.deviceId = u"phone"_s,
                                  .deviceName = u"Phone"_s,
                                  .credential = f.hub->pin()},
            f.clock, [this](const SessionMessage &heard) {
                if (const auto *fetch = std::get_if<MediaFetchRequest>(&heard); fetch && onFetch)
                    return onFetch(*fetch);
                // The listed id looks like a path, and the name holds markup, a NUL and a
                // right-to-left override. The _s literal takes its length from the compiler, so
                // the NUL does not cut the name short.
                if (const auto *list = std::get_if<MediaListRequest>(&heard)) {
                    return QList<SessionMessage>{
                        MediaListResponse{.req = list->req,
                                          .items = {SessionMediaItem{.id = u"../../etc/passwd"_s,
                                                                     .name = u"<script>\u0000\u202e"_s,
                                                                     .size = 10,
                                                                     .kind = u"video"_s}}}};
                }
                return QList<SessionMessage>{};
            }));
        // A finished dial on the peer's side does not yet mean that the hub has its channel, so
        // the clock is stepped until the receiver can be reached.
        if (peer)
            f.stepUntil([&] { return receiver() != nullptr; });
        return peer;
    }
};

TEST_F(ScriptedPeerFaultsTest, EachFaultOfAMembersChunksFailsTheHubsTransferOnce)
{
    const QByteArray ten("0123456789");
    struct Row {
        const char *name;
        QString reason;
        std::function<QList<SessionMessage>(const QString &transfer)> answer;
    };
    // Each row breaks one thing and keeps the rest right, so the reason can come from that fault
    // alone. The first sends 20 bytes with the true digest of those 20, the second 5 of the 10
    // with the true digest of those 5.
    const Row rows[] = {
        {"more bytes than announced", u"more bytes than the announced 10"_s,
         [&](const QString &x) { return QList<SessionMessage>{chunk(x, ten + ten, shaOf(ten + ten))}; }},
        {"short of the size", u"transfer ended at 5 of 10 bytes"_s,
         [&](const QString &x) { return QList<SessionMessage>{chunk(x, "01234", shaOf("01234"))}; }},
        {"wrong digest", u"integrity check failed"_s,
         [&](const QString &x) { return QList<SessionMessage>{chunk(x, ten, shaOf("other"))}; }},
        {"no digest", u"last chunk carries no digest"_s,
         [&](const QString &x) { return QList<SessionMessage>{chunk(x, ten, std::nullopt)}; }},
        {"not base64", u"chunk at offset 0 is not valid base64"_s,
         [&](const QString &x) {
             // Starts from a correct chunk and spoils only the data, leaving a digest that would
             // match the ten bytes.
             MediaChunkMessage bad = chunk(x, ten, shaOf(ten));
             bad.data = u"!!not base64!!"_s;
             return QList<SessionMessage>{bad};
         }},
        {"aborted", u"gone"_s,
         [&](const QString &x) {
             return QList<SessionMessage>{MediaTransferAbort{.x = x, .reason = u"gone"_s}};
         }},
    };
    std::unique_ptr<ScriptedPeer> peer = join();
    ASSERT_TRUE(peer);
    // One receiver serves all the rows and the good transfer after them, so a failed transfer must
    // leave both it and the connection usable.
    MediaTransferReceiver *hub = receiver();
    ASSERT_TRUE(hub);
    const SessionMediaItem item{.id = u"clip"_s, .name = u"Clip"_s, .size = ten.size(), .kind = u"video"_s};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The answer has to carry the id of the fetch just heard, since each transfer gets its
        // own. The lambda refers to the current row and is replaced before the next fetch.
        onFetch = [&](const MediaFetchRequest &fetch) { return row.answer(fetch.x); };
        auto sink = std::make_shared<ByteAccumulatorSink>();
        QList<MediaTransferEvent> events;
        hub->fetch(item, sink, [&](const MediaTransferEvent &event) { events.append(event); });
        // Other events may come before the end, so the wait looks at the last one and stops only
        // when that one closes the transfer.
        ASSERT_TRUE(f.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); }));
        const auto *failed = std::get_if<MediaTransferFailed>(&events.last());
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->reason, row.reason);
        // A failed transfer may leave part of its bytes in the sink, but never more than the 10
        // announced, even when the peer sends 20.
        EXPECT_LE(sink->bytes().size(), ten.size());
        EXPECT_EQ(hub->activeTransferCount(), 0);
    }
    // The same peer answering truly is taken.
    onFetch = [&](const MediaFetchRequest &fetch) {
        // Same item, same peer and same receiver as in the failing rows; only the chunk is now
        // complete and matches its digest.
        return QList<SessionMessage>{chunk(fetch.x, ten, shaOf(ten))};
    };
    auto sink = std::make_shared<ByteAccumulatorSink>();
    QList<MediaTransferEvent> events;
    hub->fetch(item, sink, [&](const MediaTransferEvent &event) { events.append(event); });
    ASSERT_TRUE(f.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); }));
    EXPECT_TRUE(std::holds_alternative<MediaTransferDone>(events.last()));
    EXPECT_EQ(sink->bytes(), ten);

    // A hostile name and id stay what they are: text to show.
    const auto listed = f.run(hub->requestList());
    // The result is checked for success and for its size before front() is read, since either one
    // missing would make that read invalid.
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->front().id, u"../../etc/passwd"_s);
    f.run(peer->close());
}

} // namespace
