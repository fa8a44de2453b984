// Media transfer on one channel: the sender's chunks, the receiver's checks
// of every chunk, time-outs and the channel's end in virtual time, and the
// offers that decide what a member may fetch.
#include "kestrovale/session/media_transport_kind.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/media_transfer_sender.h"
#include "kestrovale/session/services/offer_sender.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "task_result.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testing::resultOf;
using testing::VirtualClock;

// 7 * i alone repeats every 256 bytes, and 131'072 is a multiple of 256, so all full chunks would
// look alike. The i / 251 term shifts the pattern: byte 0 is 0, byte 131'072 is 10. Swapped or
// repeated chunks therefore change the joined bytes.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// `toHex` gives lower-case digits, the form the sender's digest is compared with.
QString sha256Hex(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

/// Items in memory, read in pieces of `pieceBytes`; `beforePiece` runs
/// before each piece is handed on.
class MemorySource final : public SessionMediaSource
{
public:
    // A sorted map, so `list()` returns the items in id order.
    std::map<QString, QByteArray> items;
    // Deliberately no divisor of the 131'072-byte chunk: pieces and chunks do not line up, and the
    // sender has to regroup what it reads.
    qsizetype pieceBytes = 100'000;
    std::function<void(int piece)> beforePiece;

    // The name is the id in upper case and the kind is fixed, so a test can write down the
    // expected item by hand.
    QCoro::Task<QList<SessionMediaItem>> list() override
    {
        QList<SessionMediaItem> listed;
        for (const auto &[id, bytes] : items)
            listed.append({id, id.toUpper(), bytes.size(), u"script"_s});
        co_return listed;
    }

    // Nothing in here suspends, and a QCoro task starts when it is called, so the whole read is
    // over when the call returns. Several tests rely on this and do not wait.
    QCoro::Task<Result<void, SessionMediaReadFailure>> read(QString itemId, qint64 offset,
                                                            PieceSink piece) override
    {
        const auto found = items.find(itemId);
        if (found == items.end())
            co_return SessionMediaReadFailure{u"script %1 is unavailable"_s.arg(itemId)};
        // An offset equal to the size is valid and yields no piece, which lets a complete item be
        // resumed at its end. A negative offset must not get this far, as `sliced` requires one
        // within the array.
        if (offset > found->second.size())
            co_return SessionMediaReadFailure{u"offset %1 lies beyond the end"_s.arg(offset)};
        const QByteArray bytes = found->second.sliced(offset);
        int index = 0;
        for (qsizetype at = 0; at < bytes.size(); at += pieceBytes, ++index) {
            // Calling an empty `std::function` throws, so the hook is optional only because of
            // this check.
            if (beforePiece)
                beforePiece(index);
            // The sink returns false to stop the read. The last piece is shorter: 300'000 bytes
            // from offset 0 give three full pieces, 300'050 would add one of 50.
            if (!piece(bytes.sliced(at, std::min(pieceBytes, bytes.size() - at))))
                break;
        }
        // A read stopped by its sink also ends as a success, so the sender has to know for itself
        // that the transfer was aborted and must not close it with a last chunk.
        co_return {};
    }
};

struct Sent {
    std::vector<SessionMessage> messages;
    // The returned function holds `this`: the object must stay in place and outlive whoever sends
    // through it.
    std::function<void(const SessionMessage &)> function()
    {
        return [this](const SessionMessage &message) { messages.push_back(message); };
    }
    // Copies the messages of one kind in the order they were sent and passes over all others.
    template <typename T>
    std::vector<T> of() const
    {
        std::vector<T> found;
        for (const SessionMessage &message : messages)
            if (const auto *typed = std::get_if<T>(&message))
                found.push_back(*typed);
        return found;
    }
};

class MediaTransferTest : public testing::TestFixture
{
protected:
    // Time moves only through `advance`, so time-outs fire at exact points and ids built from the
    // clock are predictable.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();

    // Timers and ids share the fixture's clock. Each call makes a new id source, so counting
    // starts at 0 for each receiver.
    MediaTransferReceiverSettings receiverSettings(std::function<void(const SessionMessage &)> send)
    {
        MediaTransferReceiverSettings settings;
        settings.send = std::move(send);
        settings.timers = clock;
        settings.ids = std::make_shared<SessionIdSource>(clock);
        return settings;
    }
};

struct Events {
    std::vector<MediaTransferEvent> seen;
    // Holds `this`, so the listener object must outlive the transfer it listens to.
    MediaTransferReceiver::EventSink sink()
    {
        return [this](const MediaTransferEvent &event) { seen.push_back(event); };
    }
    // Counts endings of either kind. Expecting exactly 1 catches a transfer that never ends as
    // well as one that ends twice.
    int endings() const { return static_cast<int>(std::count_if(seen.begin(), seen.end(), endsTransfer)); }
    // The reason of the first failure, or none if no failure was heard, which covers a transfer
    // that is still running.
    std::optional<QString> failure() const
    {
        for (const MediaTransferEvent &event : seen)
            if (const auto *failed = std::get_if<MediaTransferFailed>(&event))
                return failed->reason;
        return std::nullopt;
    }
    bool done() const
    {
        return std::any_of(seen.begin(), seen.end(), [](const MediaTransferEvent &e) {
            return std::holds_alternative<MediaTransferDone>(e);
        });
    }
};

TEST_F(MediaTransferTest, TheSenderCutsFullChunksAndEndsWithTheRestAndTheDigestOfWhatItSent)
{
    struct Row {
        const char *name;
        qsizetype size;
        qint64 offset;
        std::vector<std::pair<qint64, qsizetype>> chunks; ///< offset, bytes
    };
    // Offsets count from the start of the item, not of the fetch: from 1000 the second chunk lies
    // at 1000 + 131'072 = 132'072, and 300'000 - 263'144 = 36'856 bytes remain. When the bytes
    // fill whole chunks, an empty chunk follows to carry the end mark and the digest; an empty
    // item is sent the same way.
    const std::vector<Row> rows = {
        {"300000 bytes", 300'000, 0, {{0, 131'072}, {131'072, 131'072}, {262'144, 37'856}}},
        {"exactly two chunks", 262'144, 0, {{0, 131'072}, {131'072, 131'072}, {262'144, 0}}},
        {"from offset 1000", 300'000, 1000, {{1000, 131'072}, {132'072, 131'072}, {263'144, 36'856}}},
        {"from the very end", 10, 10, {{10, 0}}},
        {"an empty item", 0, 0, {{0, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray item = patterned(row.size);
        source->items = {{u"doc"_s, item}};
        Sent sent;
        MediaTransferSender sender(sent.function(), source);
        // The coroutine reaches its captures through the lambda object, which lives only until the
        // end of this statement, so the task has to finish inside it.
        resultOf([&]() -> QCoro::Task<bool> {
            co_await sender.handle(MediaFetchRequest{u"x1"_s, u"doc"_s, row.offset});
            co_return true;
        }());
        const auto chunks = sent.of<MediaChunkMessage>();
        // Stops the test here on a mismatch, since the loop indexes the expected chunks by the
        // same number.
        ASSERT_EQ(chunks.size(), row.chunks.size());
        QByteArray joined;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].x, u"x1"_s);
            EXPECT_EQ(chunks[i].off, row.chunks[i].first);
            EXPECT_EQ(chunks[i].bytes()->size(), row.chunks[i].second);
            EXPECT_EQ(chunks[i].last, i + 1 == chunks.size());
            // The digest travels with the last chunk only, where `last` is set.
            EXPECT_EQ(chunks[i].sha.has_value(), i + 1 == chunks.size());
            joined += *chunks[i].bytes();
        }
        EXPECT_EQ(joined, item.sliced(row.offset));
        // The digest covers the bytes from the offset on, not the whole item, so a resumed fetch
        // can be checked without the part fetched earlier.
        EXPECT_EQ(chunks.back().sha, sha256Hex(item.sliced(row.offset)));
    }
}

TEST_F(MediaTransferTest, TheSenderAbortsWhatItCannotReadAndStopsWhatTheAskerAborted)
{
    source->items = {{u"doc"_s, patterned(300'000)}};
    struct Row {
        const char *name;
        MediaFetchRequest fetch;
        QString reason;
    };
    // 300'001 is the first offset refused at the end, as 300'000 itself is still valid. The first
    // two reasons are the source's own words passed on; the third comes from the sender, which
    // refuses a negative offset before it reads.
    const std::vector<Row> rows = {
        {"deleted meanwhile", {u"x"_s, u"gone"_s, 0}, u"script gone is unavailable"_s},
        {"beyond the end", {u"x"_s, u"doc"_s, 300'001}, u"offset 300001 lies beyond the end"_s},
        {"before the start", {u"x"_s, u"doc"_s, -1}, u"offset -1 is out of range"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Sent sent;
        MediaTransferSender sender(sent.function(), source);
        // The task is not awaited: it has run to its end, abort included, by the time the call
        // returns.
        sender.handle(row.fetch);
        ASSERT_EQ(sent.messages.size(), 1u);
        EXPECT_EQ(sent.messages[0], SessionMessage(MediaTransferAbort{u"x"_s, row.reason}));
    }

    // The asker gives up while the second piece is on its way: nothing
    // more is sent, no last chunk either; a later fetch of the same id is
    // served in full.
    Sent sent;
    MediaTransferSender sender(sent.function(), source);
    // Pieces count from 0, so the abort arrives when 200'000 bytes have been handed on. One chunk
    // of 131'072 is out by then; the other 68'928 bytes are still held and must not follow. The
    // abort reaches the sender while its own fetch is still running further up the stack.
    source->beforePiece = [&](int piece) {
        if (piece == 2)
            sender.handle(MediaTransferAbort{u"x"_s, u"cancelled"_s});
    };
    sender.handle(MediaFetchRequest{u"x"_s, u"doc"_s, 0});
    const auto stopped = sent.of<MediaChunkMessage>();
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_FALSE(stopped[0].last);
    // An abort of a transfer no longer served is not kept.
    sender.handle(MediaTransferAbort{u"x"_s});
    // Left in place, the hook would abort the next fetch as well.
    source->beforePiece = nullptr;
    sent.messages.clear();
    sender.handle(MediaFetchRequest{u"x"_s, u"doc"_s, 0});
    // 131'072 + 131'072 + 37'856 bytes: had the late abort been remembered under this id, the new
    // fetch would be cut short.
    ASSERT_EQ(sent.of<MediaChunkMessage>().size(), 3u);
    EXPECT_TRUE(sent.of<MediaChunkMessage>().back().last);
}

TEST_F(MediaTransferTest, ASenderAndAReceiverBackToBackMoveAnItemAndResumeItFromAnOffset)
{
    const QByteArray item = patterned(300'000);
    source->items = {{u"doc"_s, item}};
    std::unique_ptr<MediaTransferReceiver> receiver;
    // The two refer to each other, so one must be wired first. `receiver` is still null here, and
    // the sender may send nothing until it is set below.
    MediaTransferSender sender([&](const SessionMessage &m) { receiver->handle(m); }, source);
    receiver = std::make_unique<MediaTransferReceiver>(receiverSettings([&](const SessionMessage &m) {
        sender.handle(m);
    }));

    // The sender answers within the request, so the list is ready without moving the clock.
    const MediaTransferReceiver::ListAnswer listed = resultOf(receiver->requestList());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    const SessionMediaItem doc = listed->front();
    EXPECT_EQ(doc.size, 300'000);

    auto whole = std::make_shared<ByteAccumulatorSink>();
    Events events;
    // The whole transfer runs inside this call, so the events are complete before `fetch` returns
    // its id.
    receiver->fetch(doc, whole, events.sink());
    EXPECT_TRUE(events.done());
    EXPECT_EQ(events.endings(), 1);
    EXPECT_EQ(whole->bytes(), item);
    // The second event follows the second chunk: 2 * 131'072 = 262'144 of 300'000 bytes.
    EXPECT_EQ(std::get<MediaTransferProgress>(events.seen[1]), (MediaTransferProgress{262'144, 300'000}));

    auto rest = std::make_shared<ByteAccumulatorSink>();
    Events resumed;
    // The remaining 100'000 bytes fit in one chunk. The sink receives only those, and the digest
    // is checked over them alone.
    receiver->fetch(doc, rest, resumed.sink(), 200'000);
    EXPECT_TRUE(resumed.done());
    EXPECT_EQ(item.first(200'000) + rest->bytes(), item);
    EXPECT_EQ(receiver->activeTransferCount(), 0);
}

TEST_F(MediaTransferTest, EveryFaultOfAPeersChunksFailsTheTransferOnceAndAtOnce)
{
    const QByteArray item = patterned(10);
    const QString digest = sha256Hex(item);
    const auto b64 = [](QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toBase64()); };
    struct Row {
        const char *name;
        std::vector<SessionMessage> peer;
        // The loop below also expects exactly one ending, so a row without a failure must have
        // ended in done.
        std::optional<QString> failure; ///< none: done
        // Bytes in the sink at the end, for failed transfers too: what was written before the
        // fault stays there, so a sink's content counts only after done.
        qint64 sinkBytes;
    };
    // Order, base64 and total size are checked before a chunk is written: in the second overflow
    // row 8 + 8 bytes exceed 10 and the sink stays at 8. The checks on the end come after the
    // write, length before digest: the short row's digest would not match 9 bytes either, yet the
    // length is reported. Digests compare without regard to case.
    const std::vector<Row> rows = {
        {"two chunks and the digest",
         {MediaChunkMessage{u""_s, 0, b64(item.first(4))},
          MediaChunkMessage{u""_s, 4, b64(item.sliced(4)), true, digest}},
         std::nullopt,
         10},
        {"an upper-case digest",
         {MediaChunkMessage{u""_s, 0, b64(item), true, digest.toUpper()}},
         std::nullopt,
         10},
        {"a chunk out of order",
         {MediaChunkMessage{u""_s, 4, b64(item.sliced(4))}},
         u"unexpected chunk offset 4, expected 0"_s,
         0},
        {"more bytes than announced",
         {MediaChunkMessage{u""_s, 0, b64(QByteArray(item).append('x'))}},
         u"more bytes than the announced 10"_s,
         0},
        {"more bytes in a second chunk",
         {MediaChunkMessage{u""_s, 0, b64(item.first(8))}, MediaChunkMessage{u""_s, 8, b64(item.first(8))}},
         u"more bytes than the announced 10"_s,
         8},
        {"a last chunk short of the size",
         {MediaChunkMessage{u""_s, 0, b64(item.first(9)), true, digest}},
         u"transfer ended at 9 of 10 bytes"_s,
         9},
        {"a last chunk without digest",
         {MediaChunkMessage{u""_s, 0, b64(item), true}},
         u"last chunk carries no digest"_s,
         10},
        {"a wrong digest",
         {MediaChunkMessage{u""_s, 0, b64(item), true, sha256Hex("other")}},
         u"integrity check failed"_s,
         10},
        {"no base64",
         {MediaChunkMessage{u""_s, 0, u"@@@@"_s}},
         u"chunk at offset 0 is not valid base64"_s,
         0},
        {"the peer's abort", {MediaTransferAbort{u""_s, u"disk gone"_s}}, u"disk gone"_s, 0},
        {"an abort without reason", {MediaTransferAbort{u""_s}}, u"aborted by peer"_s, 0},
        {"chunks after the end are dropped",
         {MediaChunkMessage{u""_s, 0, b64(item), true, digest},
          MediaChunkMessage{u""_s, 10, b64("more"), true, digest}, MediaTransferAbort{u""_s}},
         std::nullopt,
         10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Sent sent;
        MediaTransferReceiver receiver(receiverSettings(sent.function()));
        auto sink = std::make_shared<ByteAccumulatorSink>();
        Events events;
        const QString x = receiver.fetch({u"doc"_s, u"Doc"_s, 10, u"script"_s}, sink, events.sink());
        // A copy, because the transfer id is known only after `fetch` and has to be filled in; the
        // rows leave it empty.
        for (SessionMessage message : row.peer) {
            std::visit(
                [&](auto &m) {
                    // Sets the id on each kind of message that has an `x`; for other kinds the
                    // branch is dropped at compile time.
                    if constexpr (requires { m.x; })
                        m.x = x;
                },
                message);
            receiver.handle(message);
        }
        EXPECT_EQ(events.endings(), 1);
        EXPECT_EQ(events.failure(), row.failure);
        EXPECT_EQ(sink->size(), row.sinkBytes);
        EXPECT_EQ(receiver.activeTransferCount(), 0);
        // Nothing goes back to the peer when its own chunks fail.
        EXPECT_EQ(sent.of<MediaTransferAbort>().size(), 0u);
        // Each ending must also take down the transfer's time-out, or it would fire later for a
        // transfer that is gone.
        EXPECT_EQ(clock->pendingTimerCount(), 0);
    }
}

TEST_F(MediaTransferTest, ATransferWithoutChunksForThirtySecondsFailsAndEachChunkWaitsAnew)
{
    Sent sent;
    MediaTransferReceiver receiver(receiverSettings(sent.function()));
    Events events;
    const QString x = receiver.fetch({u"doc"_s, u"Doc"_s, 10, u"script"_s},
                                     std::make_shared<ByteAccumulatorSink>(), events.sink());
    clock->advance(29s);
    // 4 of 10 bytes, so the transfer stays open and its 30 seconds start again.
    receiver.handle(MediaChunkMessage{x, 0, QString::fromLatin1(QByteArray("abcd").toBase64())});
    // 58 seconds after the fetch but only 29 after the chunk. One second more reaches the limit.
    clock->advance(29s);
    EXPECT_EQ(events.endings(), 0);
    clock->advance(1s);
    EXPECT_EQ(events.failure(), u"no data for 30 s"_s);
    EXPECT_EQ(receiver.activeTransferCount(), 0);
}

TEST_F(MediaTransferTest, AsksThatGoUnansweredSettleOnTheirTimeAndLateAnswersAreDropped)
{
    Sent sent;
    MediaTransferReceiver receiver(receiverSettings(sent.function()));
    // Each ask is sent as soon as it is called; the tasks are kept and read after the clock has
    // moved.
    auto list = receiver.requestList();
    auto poster = receiver.requestPoster(u"a"_s);
    auto filmstrip = receiver.requestFilmstrip(u"a"_s);
    const auto asks = sent.messages;
    ASSERT_EQ(asks.size(), 3u);
    // One counter for every kind of this receiver.
    const QString micros = QString::number(VirtualClock::wallStartMicroseconds);
    EXPECT_EQ(asks[0], SessionMessage(MediaListRequest{u"list-"_s + micros + u"-0"_s}));
    EXPECT_EQ(asks[1], SessionMessage(MediaPosterRequest{u"poster-"_s + micros + u"-1"_s, u"a"_s}));
    // 12 is the number of frames asked for when the caller names none.
    EXPECT_EQ(asks[2], SessionMessage(MediaFilmstripRequest{u"filmstrip-"_s + micros + u"-2"_s, u"a"_s, 12}));

    // Lists and posters wait 10 seconds, a filmstrip 20, so one ask is left after this step. Each
    // settles in its own way: a list with an error, a poster with no value, a filmstrip with no
    // frames.
    clock->advance(10s);
    const auto listed = resultOf(std::move(list));
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message, u"media list request timed out"_s);
    EXPECT_EQ(resultOf(std::move(poster)), std::nullopt);
    EXPECT_EQ(receiver.waitingRequestCount(), 1);
    clock->advance(10s);
    EXPECT_TRUE(resultOf(std::move(filmstrip)).isEmpty());

    // The answers carry the right ids but come too late. They must neither bring an ask back nor
    // start a timer.
    receiver.handle(MediaListResponse{std::get<MediaListRequest>(asks[0]).req,
                                      {{u"a"_s, u"A"_s, 1, u"video"_s}}});
    receiver.handle(MediaFilmstripResponse{std::get<MediaFilmstripRequest>(asks[2]).req, {u"AAAA"_s}});
    EXPECT_EQ(receiver.waitingRequestCount(), 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(MediaTransferTest, AnswersAreDecodedAndAFilmstripBringsNoMoreFramesThanAsked)
{
    Sent sent;
    MediaTransferReceiver receiver(receiverSettings(sent.function()));
    // The id of the i-th message sent, which an answer must repeat to reach its ask. The asks
    // below are therefore numbered in the order they are made.
    const auto reqOf = [&](std::size_t i) {
        return std::visit(
            [](const auto &m) -> QString {
                if constexpr (requires { m.req; })
                    return m.req;
                return {};
            },
            sent.messages.at(i));
    };

    auto poster = receiver.requestPoster(u"a"_s);
    receiver.handle(MediaPosterResponse{reqOf(0), u"/9j/"_s});
    EXPECT_EQ(resultOf(std::move(poster)), QByteArray::fromBase64("/9j/"));
    auto badPoster = receiver.requestPoster(u"a"_s);
    receiver.handle(MediaPosterResponse{reqOf(1), u"not base64!"_s});
    // A poster that cannot be decoded ends like a missing one, with no value and no error.
    EXPECT_EQ(resultOf(std::move(badPoster)), std::nullopt);

    auto filmstrip = receiver.requestFilmstrip(u"a"_s);
    QStringList frames = {u"AAAA"_s, u"??"_s};
    for (int i = 0; i < 40; ++i)
        frames.append(QString::fromLatin1(QByteArray::number(i).toBase64()));
    receiver.handle(MediaFilmstripResponse{reqOf(2), frames});
    const QList<QByteArray> decoded = resultOf(std::move(filmstrip));
    ASSERT_EQ(decoded.size(), 12);
    EXPECT_EQ(decoded[0], QByteArray::fromBase64("AAAA"));
    EXPECT_EQ(decoded[1], "0");
    EXPECT_EQ(decoded[11], "10");
}

TEST_F(MediaTransferTest, TheChannelsEndFailsEveryTransferAndSettlesEveryAsk)
{
    Sent sent;
    MediaTransferReceiver receiver(receiverSettings(sent.function()));
    Events first, second;
    receiver.fetch({u"a"_s, u"A"_s, 10, u"video"_s}, std::make_shared<ByteAccumulatorSink>(), first.sink());
    // The same item again while the first fetch is open: transfers are told apart by their own id,
    // not by the item's.
    receiver.fetch({u"a"_s, u"A"_s, 10, u"video"_s}, std::make_shared<ByteAccumulatorSink>(), second.sink());
    auto list = receiver.requestList();
    auto poster = receiver.requestPoster(u"a"_s);
    auto filmstrip = receiver.requestFilmstrip(u"a"_s);
    // Two fetches of one item are two transfers.
    const auto fetches = sent.of<MediaFetchRequest>();
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_NE(fetches[0].x, fetches[1].x);

    // Ends transfers and asks in one call. The asks settle in the same forms as on a time-out,
    // only the list's message differs.
    receiver.close();
    EXPECT_EQ(first.failure(), u"connection lost"_s);
    EXPECT_EQ(second.failure(), u"connection lost"_s);
    EXPECT_EQ(resultOf(std::move(list)).error().message, u"connection lost"_s);
    EXPECT_EQ(resultOf(std::move(poster)), std::nullopt);
    EXPECT_TRUE(resultOf(std::move(filmstrip)).isEmpty());
    EXPECT_EQ(clock->pendingTimerCount(), 0);

    // Asks after the end settle at once and send nothing.
    const std::size_t before = sent.messages.size();
    Events late;
    receiver.fetch({u"a"_s, u"A"_s, 10, u"video"_s}, std::make_shared<ByteAccumulatorSink>(), late.sink());
    // The failure arrives through the event sink during `fetch`, so a listener has to be ready
    // before it makes the call.
    EXPECT_EQ(late.failure(), u"connection lost"_s);
    EXPECT_FALSE(resultOf(receiver.requestList()));
    EXPECT_EQ(sent.messages.size(), before);
}

TEST_F(MediaTransferTest, AListenerThatCancelsTellsThePeerAndHearsNothingMore)
{
    Sent sent;
    MediaTransferReceiver receiver(receiverSettings(sent.function()));
    Events events;
    const QString x = receiver.fetch({u"a"_s, u"A"_s, 10, u"video"_s},
                                     std::make_shared<ByteAccumulatorSink>(), events.sink());
    // Whoever cancels already knows, so the listener gets no failure event; only the peer is told.
    receiver.cancel(x);
    EXPECT_EQ(sent.messages.back(), SessionMessage(MediaTransferAbort{x, u"cancelled"_s}));
    receiver.handle(MediaChunkMessage{x, 0, u"AAAA"_s});
    // The cancelled transfer is gone, so neither the late chunk nor the end of the channel finds a
    // listener to call.
    receiver.close();
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(MediaTransferTest, AListenerMayEndTheChannelFromInsideAnEvent)
{
    const QString chunk = QString::fromLatin1(QByteArray("abcd").toBase64());
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "on the last chunk" : "on a chunk before it");
        Sent sent;
        // Held by pointer so that the listener can destroy the receiver while its `handle` is
        // still on the stack.
        auto receiver = std::make_unique<MediaTransferReceiver>(receiverSettings(sent.function()));
        Events events;
        const QString x = receiver->fetch({u"a"_s, u"A"_s, 4, u"video"_s},
                                          std::make_shared<ByteAccumulatorSink>(),
                                          [&](const MediaTransferEvent &event) {
                                              events.seen.push_back(event);
                                              // `reset` clears the pointer before it destroys the
                                              // object, so a further event raised during
                                              // destruction finds null here and does no harm.
                                              receiver.reset();
                                          });
        // The owning pointer becomes empty during the call, so the address is taken beforehand. It
        // must not be used once `handle` has returned.
        MediaTransferReceiver *const alive = receiver.get();
        alive->handle(MediaChunkMessage{x, 0, chunk, last, sha256Hex("abcd")});
        EXPECT_EQ(receiver, nullptr);
        // The first event destroys the receiver, and one more still has to arrive: done if the
        // chunk was the last, a failure otherwise.
        ASSERT_EQ(events.seen.size(), 2u);
        EXPECT_EQ(events.endings(), 1);
        EXPECT_EQ(events.done(), last);
        EXPECT_EQ(clock->pendingTimerCount(), 0);
    }
}

TEST_F(MediaTransferTest, AMemberThatMayNotReadTheLibrarySeesAndFetchesOnlyWhatWasOfferedToIt)
{
    source->items = {{u"offered"_s, patterned(10)}, {u"private"_s, patterned(20)}};
    bool linked = false;
    Sent sent;
    OfferSenderSettings settings;
    settings.send = sent.function();
    settings.source = source;
    // Asked through a reference to `linked`, so changing the flag later takes effect on the same
    // sender.
    settings.mayReadLibrary = [&] { return linked; };
    settings.ids = std::make_shared<SessionIdSource>(clock);
    OfferSender offers(settings);
    std::vector<TransferOfferResponse> responses;
    offers.setResponseSink([&](const TransferOfferResponse &r) { responses.push_back(r); });

    const QString micros = QString::number(VirtualClock::wallStartMicroseconds);
    // Equal to what the source lists for this id, so offers and list answers can be compared with
    // it directly.
    const SessionMediaItem item{u"offered"_s, u"OFFERED"_s, 10, u"script"_s};
    EXPECT_EQ(offers.offer({item}, u"for you"_s), u"offer-"_s + micros + u"-0"_s);
    EXPECT_EQ(sent.messages.back(),
              SessionMessage(TransferOffer{u"offer-"_s + micros + u"-0"_s, {item}, u"for you"_s}));

    // Returns only the messages this one ask produced, which works because the answers are sent
    // before `handle` returns.
    const auto served = [&](const SessionMessage &ask) {
        sent.messages.clear();
        offers.handle(ask);
        return sent.messages;
    };
    using Messages = std::vector<SessionMessage>;
    EXPECT_EQ(served(MediaListRequest{u"r"_s}), (Messages{MediaListResponse{u"r"_s, {item}}}));
    // The refusal is an abort under the id of the fetch, so the asking side ends that transfer
    // like any other failed one.
    EXPECT_EQ(served(MediaFetchRequest{u"x"_s, u"private"_s, 0}),
              (Messages{MediaTransferAbort{u"x"_s, u"item private was not offered"_s}}));
    EXPECT_TRUE(std::get<MediaChunkMessage>(served(MediaFetchRequest{u"y"_s, u"offered"_s, 0}).back()).last);

    // With read access the list grows to both items, and the fetch of "private" refused above is
    // now served, with no new offer.
    linked = true;
    EXPECT_EQ(std::get<MediaListResponse>(served(MediaListRequest{u"r"_s}).back()).items.size(), 2);
    EXPECT_TRUE(std::get<MediaChunkMessage>(served(MediaFetchRequest{u"z"_s, u"private"_s, 0}).back()).last);

    // Answers go to the sink; a member's own offer is not acted on.
    EXPECT_TRUE(served(TransferOffer{u"o"_s, {item}}).empty());
    offers.handle(TransferOfferResponse{u"o"_s, {u"offered"_s}});
    ASSERT_EQ(responses.size(), 1u);
    // A response that names at least one item counts as accepted.
    EXPECT_TRUE(responses[0].accepted());
    offers.close();
    // After `close` a response no longer reaches the sink, and a list request gets no answer, not
    // even an error.
    offers.handle(TransferOfferResponse{u"o"_s});
    EXPECT_TRUE(served(MediaListRequest{u"r"_s}).empty());
    EXPECT_EQ(responses.size(), 1u);
}

} // namespace
} // namespace kestrovale
