// Proxy pulls over a media path the test plays as the device, in virtual
// time: cache names, shared pulls, the ".part" file, failures and cuts,
// the streaming decision and the teardown.
#include "kestrovale/connectivity/proxy_pulls.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testing::VirtualClock;

// The i / 97 term shifts the sequence every 97 bytes, so it does not simply repeat every 256: byte
// 0 is 0, byte 256 is 2. A chunk written at a wrong offset therefore shows up when the whole file
// is compared.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 97) & 0xff);
    return bytes;
}

// Builds the 8-byte header of an MP4 box: a big-endian length, which counts the header itself,
// then the type. `type` must have exactly four characters, or the replace changes the length of
// the header and moves everything after it.
QByteArray boxHead(const char *type, quint32 size)
{
    QByteArray bytes(8, '\0');
    qToBigEndian<quint32>(size, bytes.data());
    bytes.replace(4, 4, type);
    return bytes;
}

/// A file that starts with ftyp then `second`, `total` bytes in all.
QByteArray movie(const char *second, qsizetype total)
{
    // The ftyp box is complete: 8 header bytes and 16 of filler make the declared 24, so `second`
    // starts at offset 24. These heads take 32 bytes, so `total` must be at least that; for 1000
    // the pattern fills the other 968.
    QByteArray bytes = boxHead("ftyp", 24) + QByteArray(16, 'i') + boxHead(second, 64);
    bytes += patterned(total - bytes.size());
    return bytes;
}

// The 50 MB belong to the item on the device. The tests announce the proxy's own size separately
// through ready(), and progress is measured against that one.
SessionMediaItem video(const QString &id)
{
    return {.id = id,
            .name = id + u" take"_s,
            .size = 50'000'000,
            .kind = u"video"_s,
            .durationMs = {},
            .createdMs = {}};
}

// Plays the device by hand: what the receivers send lands in `sent`, and the helpers answer
// through handle(). Member order matters: `pulls` is declared after the clock, the folder and the
// receivers it is lent, so it is destroyed before them.
class ProxyPullsTest : public testing::TestFixture
{
public:
    // Public: the cases of a table play on the fixture.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir root;
    // The fixture does not create this folder. Tests that need a file in it beforehand go through
    // putCacheFile, which does.
    QString cache = root.filePath(u"support/proxy_cache"_s);
    // Both receivers append here, so proxy requests, fetches and aborts stand in one list in the
    // order they were sent.
    std::vector<SessionMessage> sent;
    // Tests replace both receivers to get fresh ones after a close. A pull that still runs may
    // hold the old pointers, so it has to be ended first.
    std::unique_ptr<ProxyTransferReceiver> proxies = makeProxies();
    std::unique_ptr<MediaTransferReceiver> media = makeMedia();
    MediaTransportKind kind = MediaTransportKind::lanDirect;
    bool reachable = true;
    int lookups = 0;
    // The path callback reads `reachable`, `kind` and the receivers at the time of each call, so a
    // test can change them mid-pull without building a new ProxyPulls. Pulls and range server
    // share the virtual clock, so timeouts pass without real waiting.
    std::unique_ptr<ProxyPulls> pulls = std::make_unique<ProxyPulls>(ProxyPullsSettings{
        .cacheFolder = cache,
        .pathTo = [this](const QString &deviceId) -> std::optional<MediaPath> {
            ++lookups;
            if (!reachable || deviceId != u"phone"_s)
                return std::nullopt;
            return MediaPath{.receiver = media.get(), .proxyReceiver = proxies.get(), .mediaKind = kind};
        },
        .timers = clock,
        .server = {.timers = clock},
    });

    std::unique_ptr<ProxyTransferReceiver> makeProxies()
    {
        return std::make_unique<ProxyTransferReceiver>(ProxyTransferReceiverSettings{
            .send = [this](const SessionMessage &message) { sent.push_back(message); },
            .ids = std::make_shared<SessionIdSource>(clock)});
    }
    std::unique_ptr<MediaTransferReceiver> makeMedia()
    {
        // This receiver gets the virtual clock as its timer source, so advancing the clock also
        // moves its own waits.
        return std::make_unique<MediaTransferReceiver>(MediaTransferReceiverSettings{
            .send = [this](const SessionMessage &message) { sent.push_back(message); },
            .timers = clock,
            .ids = std::make_shared<SessionIdSource>(clock)});
    }

    // Filters `sent` by message type and returns copies, oldest first, so a result stays valid
    // while further messages are sent.
    template <typename T>
    std::vector<T> sentOf() const
    {
        std::vector<T> found;
        for (const SessionMessage &message : sent)
            if (const auto *typed = std::get_if<T>(&message))
                found.push_back(*typed);
        return found;
    }
    // Needs at least one request in `sent`, since back() on an empty vector is undefined. It names
    // the newest request, so with several pulls a test must finish answering one before it asks
    // for the next.
    QString lastRequest() const { return sentOf<ProxyRequest>().back().req; }
    // A fetch exists once ready() has been handled, so calling this or send() before that reads
    // from an empty vector.
    QString lastFetch() const { return sentOf<MediaFetchRequest>().back().x; }

    /// The test's own lists of events are gone once its body ended; the
    /// pulls it left running end in the fixture's teardown.
    bool bodyRunning = true;
    // Runs after the test body but before the fixture's members are destroyed, which is when
    // leftover pulls may still report.
    void TearDown() override { bodyRunning = false; }

    // `events` is captured by reference and must live as long as the pull can report within the
    // body. Dropping the returned subscription does not cancel it: most tests ignore it and still
    // hear events.
    ProxyPulls::Subscription pull(const QString &id, std::vector<ProxyPullProgress> &events)
    {
        return pulls->ensureProxy(u"phone"_s, video(id), [this, &events](const ProxyPullProgress &event) {
            if (bodyRunning)
                events.push_back(event);
        });
    }
    // The playable counterpart of pull(). For the same id both join the same running pull, which
    // lets a test compare what each kind of listener hears.
    ProxyPulls::Subscription play(const QString &id, std::vector<ProxyPlayableProgress> &events)
    {
        return pulls->ensureProxyPlayable(u"phone"_s, video(id),
                                          [this, &events](const ProxyPlayableProgress &event) {
                                              if (bodyRunning)
                                                  events.push_back(event);
                                          });
    }
    /// The device says the proxy is ready as "proxy.mp4" of `size` bytes.
    void ready(qint64 size, bool original = false)
    {
        proxies->handle(ProxyReadyMessage{lastRequest(), u"proxy.mp4"_s, size, original});
    }
    /// The device sends `bytes` in chunks of `chunkBytes`, the last with
    /// `sha` (the right one unless given).
    void send(const QByteArray &bytes, qsizetype chunkBytes, std::optional<QString> sha = std::nullopt,
              qsizetype upTo = -1)
    {
        // Taken once before the loop, so all chunks name the same transfer even if handling one of
        // them ends the pull.
        const QString x = lastFetch();
        const qsizetype end = upTo < 0 ? bytes.size() : upTo;
        // `upTo` is checked at the start of a chunk, so it rounds up to whole chunks: with chunks
        // of 400, 800 sends offsets 0 and 400, and 500 would send the same two.
        for (qsizetype at = 0; at < end; at += chunkBytes) {
            const QByteArray piece = bytes.mid(at, chunkBytes);
            // Measured against the whole file, not `upTo`, so a cut send never carries the last
            // mark or a digest. For 1000 bytes in chunks of 400, the third piece is 200 long and
            // 800 + 200 reaches the end.
            const bool last = at + piece.size() >= bytes.size();
            const QString digest = sha.value_or(
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            media->handle(MediaChunkMessage{x, at, QString::fromLatin1(piece.toBase64()), last,
                                            last ? std::optional<QString>(digest) : std::nullopt});
        }
    }
    QString finalPath(const QString &id) const
    {
        // Uses the naming function under test, so the tests follow a change of its scheme. The
        // device is always "phone", the one the fixture has a path for.
        return cache + u"/"_s + ProxyPulls::cacheFileName(u"phone"_s, id);
    }
    void putCacheFile(const QString &id, const QByteArray &bytes)
    {
        // A fatal assertion leaves just this helper, not the calling test, which would go on
        // without the file.
        ASSERT_TRUE(QDir().mkpath(cache));
        QFile file(finalPath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ProxyPullsTest, CacheNamesAreCleanAndKeepIdsThatReadAlikeApart)
{
    const QString name = ProxyPulls::cacheFileName(u"a1b2:c3"_s, u"IMG 001.MOV"_s);
    // Colon and space turn into underscores, two underscores join device and item, and eight hex
    // digits follow. The dot of the item id is kept.
    EXPECT_TRUE(QRegularExpression(u"^a1b2_c3__IMG_001\\.MOV-[0-9a-f]{8}\\.mp4$"_s).match(name).hasMatch())
        << name.toStdString();
    // The name has to be reproducible from the ids alone, or a cached file would not be found
    // again.
    EXPECT_EQ(name, ProxyPulls::cacheFileName(u"a1b2:c3"_s, u"IMG 001.MOV"_s));
    struct Pair {
        const char *name;
        QString deviceA, itemA, deviceB, itemB;
    };
    // In each pair the readable parts can come out the same: "a__b" with "c" and "a" with "b__c"
    // both join to "a__b__c". The hex digits must then tell them apart, so they have to depend on
    // the ids before cleaning.
    const std::vector<Pair> alike = {
        {"space and underscore", u"d"_s, u"IMG 001"_s, u"d"_s, u"IMG_001"_s},
        {"the join moves", u"a__b"_s, u"c"_s, u"a"_s, u"b__c"_s},
        {"letters beyond ASCII", u"d"_s, u"Für"_s, u"d"_s, u"F_r"_s},
    };
    for (const Pair &pair : alike) {
        SCOPED_TRACE(pair.name);
        EXPECT_NE(ProxyPulls::cacheFileName(pair.deviceA, pair.itemA),
                  ProxyPulls::cacheFileName(pair.deviceB, pair.itemB));
    }
    // Common file systems allow 255 bytes for a name. The temporary file adds the five of ".part",
    // so the cache name itself may take at most 250.
    const QString longName = ProxyPulls::cacheFileName(QString(300, u'd'), QString(300, u'i'));
    EXPECT_LE((longName + u".part"_s).toUtf8().size(), 255);
    // The ids differ merely in length, far beyond what fits into the name, so shortening must not
    // lose the difference.
    EXPECT_NE(longName, ProxyPulls::cacheFileName(QString(300, u'd'), QString(301, u'i')));
}

// Nothing is sent and no time passes between the ask and the checks, so the final event has to
// arrive inside the ensureProxy call itself.
TEST_F(ProxyPullsTest, SomeAsksEndAtOnce)
{
    struct Case {
        const char *name;
        std::function<void(ProxyPullsTest &)> arrange;
        SessionMediaItem item;
        ProxyPullProgress expected;
    };
    const SessionMediaItem script{.id = u"s1"_s,
                                  .name = u"Script"_s,
                                  .size = 10,
                                  .kind = u"script"_s,
                                  .durationMs = {},
                                  .createdMs = {}};
    const std::vector<Case> cases = {
        {"a script", [](ProxyPullsTest &) {}, script, ProxyPullFailed{u"scripts have no proxy"_s}},
        {"no path", [](ProxyPullsTest &t) { t.reachable = false; }, video(u"v"_s),
         ProxyPullFailed{u"proxy pull needs a direct LAN connection to this device"_s}},
        {"a relayed path", [](ProxyPullsTest &t) { t.kind = MediaTransportKind::relay; }, video(u"v"_s),
         ProxyPullFailed{u"proxy pull needs a direct LAN connection to this device"_s}},
        {"a cache file of 1 byte", [](ProxyPullsTest &t) { t.putCacheFile(u"v"_s, "x"); }, video(u"v"_s),
         ProxyPullReady{QString(), false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProxyPullsTest &t = *this;
        // Each case starts from a reachable direct path, an empty log and no cache. This must come
        // before arrange, which changes one of them.
        t.reachable = true;
        t.kind = MediaTransportKind::lanDirect;
        t.sent.clear();
        QDir(cache).removeRecursively();
        c.arrange(t);
        std::vector<ProxyPullProgress> events;
        // Calls ensureProxy directly because pull() always asks for a video, and the first case
        // needs a script.
        pulls->ensureProxy(u"phone"_s, c.item,
                           [&events](const ProxyPullProgress &event) { events.push_back(event); });
        // The table is const and leaves the path empty, so a copy gets the real path filled in.
        // The flag stays false for a file found on disk, as no device message told whether it is
        // the original.
        ProxyPullProgress expected = c.expected;
        if (auto *ready = std::get_if<ProxyPullReady>(&expected))
            ready->path = finalPath(u"v"_s);
        EXPECT_EQ(events, std::vector<ProxyPullProgress>{expected});
        EXPECT_TRUE(sentOf<ProxyRequest>().empty());
        EXPECT_FALSE(pulls->pulling({u"phone"_s, c.item.id}));
    }
}

TEST_F(ProxyPullsTest, ACacheFileOfNoBytesDoesNotCount)
{
    // Together with the one-byte case above this fixes the boundary: one byte counts as a cached
    // proxy, zero bytes lead to a new request.
    putCacheFile(u"v"_s, {});
    std::vector<ProxyPullProgress> events;
    pull(u"v"_s, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sentOf<ProxyRequest>().size(), 1u);
    EXPECT_TRUE(pulls->pulling({u"phone"_s, u"v"_s}));
}

TEST_F(ProxyPullsTest, TwoAsksShareOnePullAndOneRequest)
{
    std::vector<ProxyPullProgress> first, second;
    pull(u"v"_s, first);
    // Sent between the two asks, so this event must be missing from the second list.
    proxies->handle(ProxyProgressMessage{lastRequest(), 0.5});
    pull(u"v"_s, second);
    ASSERT_EQ(sentOf<ProxyRequest>().size(), 1u);
    EXPECT_EQ(sentOf<ProxyRequest>()[0].id, u"v"_s);
    const QByteArray bytes = patterned(1000);
    ready(1000, true);
    ASSERT_EQ(sentOf<MediaFetchRequest>().size(), 1u);
    // The fetch asks for the name the device gave in its ready message, not for the item's id.
    EXPECT_EQ(sentOf<MediaFetchRequest>()[0].id, u"proxy.mp4"_s);
    send(bytes, 400);
    const ProxyPullReady done{finalPath(u"v"_s), true};
    // Chunks of 400, 400 and 200 out of 1000 give 0.4, 0.8 and 1.0. Full progress is reported
    // before the ready event and does not by itself mean the file is usable.
    EXPECT_EQ(first,
              (std::vector<ProxyPullProgress>{ProxyPullEncoding{0.5}, ProxyPullTransferring{0.4},
                                              ProxyPullTransferring{0.8}, ProxyPullTransferring{1.0}, done}));
    // The late one hears only what came after it joined.
    EXPECT_EQ(second,
              (std::vector<ProxyPullProgress>{ProxyPullTransferring{0.4}, ProxyPullTransferring{0.8},
                                              ProxyPullTransferring{1.0}, done}));
    QFile file(done.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_FALSE(QFile::exists(done.path + u".part"_s));
    EXPECT_EQ(pulls->finished({u"phone"_s, u"v"_s}), (ProxyPulls::Finished{true, done.path}));

    // An ask after the end gets the kept result, including the original flag as true, without
    // another request.
    std::vector<ProxyPullProgress> again;
    pull(u"v"_s, again);
    EXPECT_EQ(again, std::vector<ProxyPullProgress>{done});
    EXPECT_EQ(sentOf<ProxyRequest>().size(), 1u);
}

TEST_F(ProxyPullsTest, TheBytesArriveUnderAPartNameUntilTheDigestMatched)
{
    std::vector<ProxyPullProgress> events;
    pull(u"v"_s, events);
    const QByteArray bytes = patterned(1000);
    ready(1000);
    // Two of three chunks arrive. The digest travels with the last one, so the file cannot have
    // been checked yet and must not carry its final name.
    send(bytes, 400, std::nullopt, 800);
    EXPECT_TRUE(QFile::exists(finalPath(u"v"_s) + u".part"_s));
    EXPECT_FALSE(QFile::exists(finalPath(u"v"_s)));
    EXPECT_EQ(pulls->growingFile({u"phone"_s, u"v"_s})->writtenBytes(), 800);
}

TEST_F(ProxyPullsTest, FailuresEndThePullAndLeaveNothingThatPassesForAProxy)
{
    struct Case {
        const char *name;
        // Drives the pull from a fresh request to its failure. Each case gets the fixture as an
        // argument, because the table is built before any pull exists.
        std::function<void(ProxyPullsTest &)> play;
        QString reason;
    };
    const QByteArray bytes = patterned(1000);
    const std::vector<Case> cases = {
        {"the device fails with a reason",
         [](ProxyPullsTest &t) {
             t.proxies->handle(ProxyFailedMessage{t.lastRequest(), u"no codec"_s});
         },
         u"no codec"_s},
        {"the device fails without one",
         [](ProxyPullsTest &t) {
             t.proxies->handle(ProxyFailedMessage{t.lastRequest(), std::nullopt});
         },
         u"proxy generation failed"_s},
        {"no answer for 180 s", [](ProxyPullsTest &t) { t.clock->advance(180s); },
         u"proxy request timed out: the device stopped responding"_s},
        {"the proxy path closes while encoding", [](ProxyPullsTest &t) { t.proxies->close(); },
         u"connection lost"_s},
        {"a wrong digest",
         [&bytes](ProxyPullsTest &t) {
             t.ready(1000);
             // All 1000 bytes arrive and just the digest differs, so completeness alone must not
             // turn the file into a proxy.
             t.send(bytes, 400, QString(64, u'0'));
         },
         u"integrity check failed"_s},
        {"the media path closes mid-transfer",
         [&bytes](ProxyPullsTest &t) {
             t.ready(1000);
             t.send(bytes, 400, std::nullopt, 400);
             t.media->close();
         },
         u"connection lost"_s},
        {"no chunk for 30 s",
         [&bytes](ProxyPullsTest &t) {
             t.ready(1000);
             t.send(bytes, 400, std::nullopt, 400);
             t.clock->advance(30s);
         },
         u"no data for 30 s"_s},
        {"the path is gone when the proxy is ready",
         [](ProxyPullsTest &t) {
             // The ask itself still found a path. The failure shows that the path is looked up
             // again when the proxy is ready, before the fetch.
             t.reachable = false;
             t.ready(1000);
         },
         u"connection lost"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reachable = true;
        // Some cases close a receiver, so each starts with new ones. No pull runs at this point:
        // the previous round ended with stop().
        proxies = makeProxies();
        media = makeMedia();
        std::vector<ProxyPullProgress> events;
        pull(u"v"_s, events);
        c.play(*this);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), ProxyPullProgress(ProxyPullFailed{c.reason}));
        // Listeners rely on a single ending event, so a failure must not be reported twice, for
        // instance by the cut and again by the cleanup.
        EXPECT_EQ(std::count_if(events.begin(), events.end(), endsProxyPull), 1);
        EXPECT_FALSE(QFile::exists(finalPath(u"v"_s)));
        EXPECT_FALSE(QFile::exists(finalPath(u"v"_s) + u".part"_s));
        EXPECT_FALSE(pulls->pulling({u"phone"_s, u"v"_s}));
        EXPECT_FALSE(pulls->finished({u"phone"_s, u"v"_s}));
        // Nothing is kept of a failure: the next ask starts again.
        reachable = true;
        // `sent` grows over all cases, so the check compares with the count before this ask
        // instead of a fixed number.
        const size_t requests = sentOf<ProxyRequest>().size();
        proxies = makeProxies();
        media = makeMedia();
        std::vector<ProxyPullProgress> next;
        pull(u"v"_s, next);
        EXPECT_EQ(sentOf<ProxyRequest>().size(), requests + 1);
        // Ends the restarted pull while `next` is still alive, since its callback writes there,
        // and before the next round replaces the receivers.
        pulls->stop();
    }
}

TEST_F(ProxyPullsTest, EveryAnswerFromTheDeviceStartsTheWaitAgain)
{
    std::vector<ProxyPullProgress> events;
    pull(u"v"_s, events);
    // The limit is 180 s since the last answer. Progress at 179 s moves the end to 359 s: at 358 s
    // the pull still runs, and one more second ends it.
    clock->advance(179s);
    proxies->handle(ProxyProgressMessage{lastRequest(), 0.1});
    clock->advance(179s);
    EXPECT_TRUE(pulls->pulling({u"phone"_s, u"v"_s}));
    clock->advance(1s);
    EXPECT_EQ(
        events.back(),
        ProxyPullProgress(ProxyPullFailed{u"proxy request timed out: the device stopped responding"_s}));
}

TEST_F(ProxyPullsTest, AFailedTransferWakesRangeWaitersWithItsReason)
{
    std::vector<ProxyPullProgress> events;
    pull(u"v"_s, events);
    ready(1000);
    // The growing file exists from the ready message on, before any byte has arrived.
    const std::shared_ptr<GrowingProxyFile> growing = pulls->growingFile({u"phone"_s, u"v"_s});
    ASSERT_TRUE(growing);
    std::optional<Result<void, QString>> waited;
    // The lambda captures nothing, because its closure is gone after this statement while the
    // coroutine still waits. The arguments live in the coroutine: the shared pointer keeps the
    // file alive, and `waited` has to outlive the wait.
    auto waiter = [](std::shared_ptr<GrowingProxyFile> file,
                     std::optional<Result<void, QString>> &out) -> QCoro::Task<> {
        auto waiting = file->waitForBytes(900);
        out = co_await waiting;
    }(growing, waited);
    send(patterned(1000), 400, std::nullopt, 400);
    // 400 bytes are there and 900 were asked for, so the waiter must still be suspended.
    EXPECT_FALSE(waited);
    media->close();
    ASSERT_TRUE(waited);
    // The optional tells that the wait ended, the result inside it how. The waiter gets the pull's
    // reason behind a prefix of its own.
    ASSERT_FALSE(*waited);
    EXPECT_EQ(waited->error(), u"proxy transfer failed: connection lost"_s);
}

TEST_F(ProxyPullsTest, APlayableAskForAFinishedPullIsReadyAtOnceWithoutAnAddress)
{
    std::vector<ProxyPullProgress> events;
    pull(u"v"_s, events);
    ready(1000);
    // The index comes first here, so the file could be streamed, but a finished pull is answered
    // with the path and needs no server.
    send(movie("moov", 1000), 1000);
    std::vector<ProxyPlayableProgress> played;
    play(u"v"_s, played);
    EXPECT_EQ(played, std::vector<ProxyPlayableProgress>{ProxyPlayableReady{finalPath(u"v"_s)}});
}

TEST_F(ProxyPullsTest, AnIndexFirstFileIsOfferedOnceForPlayingWhileItArrives)
{
    std::vector<ProxyPlayableProgress> first, second;
    play(u"v"_s, first);
    proxies->handle(ProxyProgressMessage{lastRequest(), 0.5});
    const QByteArray bytes = movie("moov", 300'000);
    ready(bytes.size());
    // Two of three chunks. The first already holds the head of the index box, so the offer follows
    // its progress event directly, and the second chunk must not bring another.
    send(bytes, 100'000, std::nullopt, 200'000);
    play(u"v"_s, second);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], ProxyPlayableProgress(ProxyPlayableEncoding{0.5}));
    EXPECT_EQ(first[1], ProxyPlayableProgress(ProxyPlayableTransferring{1.0 / 3}));
    const auto *streamable = std::get_if<ProxyPlayableStreamable>(&first[2]);
    ASSERT_TRUE(streamable);
    EXPECT_TRUE(streamable->url.startsWith(u"http://127.0.0.1:"_s));
    EXPECT_TRUE(streamable->url.contains(u"/proxy.mp4?token="_s));
    const auto growing = pulls->growingFile({u"phone"_s, u"v"_s});
    ASSERT_TRUE(growing->server());
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [](const auto &e) { return std::holds_alternative<ProxyPlayableStreamable>(e); }),
              1);

    // A second viewer of the running pull gets the running server.
    const QString url = streamable->url;
    // Built by hand because send() always starts at offset 0. The digest still covers the whole
    // file, not this piece.
    media->handle(MediaChunkMessage{
        lastFetch(), 200'000, QString::fromLatin1(bytes.mid(200'000).toBase64()), true,
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});
    ASSERT_GE(second.size(), 2u);
    // Joining late brings no event by itself. The offer comes with the next chunk, after its
    // progress, and carries the same address as the first viewer's.
    EXPECT_EQ(second[0], ProxyPlayableProgress(ProxyPlayableTransferring{1.0}));
    EXPECT_EQ(second[1], ProxyPlayableProgress(ProxyPlayableStreamable{url}));
    EXPECT_EQ(first.back(), ProxyPlayableProgress(ProxyPlayableReady{finalPath(u"v"_s)}));
    EXPECT_EQ(second.back(), ProxyPlayableProgress(ProxyPlayableReady{finalPath(u"v"_s)}));

    // Released: the server goes, and the file is not offered again.
    pulls->releasePlayableProxy(u"phone"_s, video(u"v"_s));
    EXPECT_FALSE(growing->server());
    // The decision outlives the server, which keeps a released file from being offered anew.
    EXPECT_TRUE(growing->streamDecided);
}

TEST_F(ProxyPullsTest, SomeFilesAreNeverOfferedForPlaying)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        qsizetype chunkBytes;
    };
    // A box that runs past 9 MiB keeps the order undetermined.
    QByteArray undetermined = boxHead("ftyp", 24) + QByteArray(16, 'i') + boxHead("free", 20'000'000);
    // The "free" box starts at 24 and claims 20,000,000 bytes, so it ends beyond the 10 MiB sent
    // here. What follows it never shows, and the search has to give up on its own.
    undetermined += patterned(10 * 1024 * 1024 - undetermined.size());
    const std::vector<Case> cases = {
        {"samples first", movie("mdat", 300'000), 100'000},
        {"9 MiB still undetermined", undetermined, 1024 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ends whatever a previous round left before its receivers are replaced.
        pulls->stop();
        proxies = makeProxies();
        media = makeMedia();
        // An id per case gives each its own cache file; otherwise the second ask would be answered
        // by the first one's result.
        const QString id = QString::fromLatin1(c.name);
        std::vector<ProxyPlayableProgress> played;
        play(id, played);
        ready(c.bytes.size());
        send(c.bytes, c.chunkBytes);
        EXPECT_EQ(std::count_if(played.begin(), played.end(),
                                [](const auto &e) {
                                    return std::holds_alternative<ProxyPlayableStreamable>(e);
                                }),
                  0);
        EXPECT_EQ(played.back(), ProxyPlayableProgress(ProxyPlayableReady{finalPath(id)}));
        const auto growing = pulls->growingFile({u"phone"_s, id});
        // Refusing is a final decision too: the flag is set although no server was started, and
        // the pull itself still ends as ready.
        EXPECT_TRUE(growing->streamDecided);
        EXPECT_FALSE(growing->server());
    }
}

TEST_F(ProxyPullsTest, AFailedPullGivesAPlayableFailureWithoutAReason)
{
    std::vector<ProxyPlayableProgress> played;
    play(u"v"_s, played);
    proxies->handle(ProxyFailedMessage{lastRequest(), u"no codec"_s});
    // The playable event has no room for the device's reason; listeners of the plain pull get it.
    EXPECT_EQ(played, std::vector<ProxyPlayableProgress>{ProxyPlayableFailed{}});
}

TEST_F(ProxyPullsTest, ACancelledPlayableHearsNothingMoreAndThePullGoesOn)
{
    std::vector<ProxyPlayableProgress> played;
    const ProxyPulls::Subscription subscription = play(u"v"_s, played);
    std::vector<ProxyPullProgress> pulled;
    // A second listener on the same pull shows that cancelling ends one subscription and not the
    // shared work.
    pull(u"v"_s, pulled);
    pulls->cancel(subscription);
    proxies->handle(ProxyProgressMessage{lastRequest(), 0.5});
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(pulled, std::vector<ProxyPullProgress>{ProxyPullEncoding{0.5}});
    EXPECT_TRUE(pulls->pulling({u"phone"_s, u"v"_s}));
}

TEST_F(ProxyPullsTest, StoppingFailsRunningPullsClosesServersAndKeepsFinishedOnes)
{
    std::vector<ProxyPullProgress> finishedEvents, running;
    // Finished completely before the second ask, because ready() and send() answer the newest
    // request.
    pull(u"done"_s, finishedEvents);
    ready(1000);
    send(movie("moov", 1000), 1000);
    std::vector<ProxyPlayableProgress> played;
    play(u"v"_s, played);
    const QByteArray bytes = movie("moov", 300'000);
    ready(bytes.size());
    // One chunk is enough to find the index in front and start the server, while the transfer
    // stays unfinished.
    send(bytes, 100'000, std::nullopt, 100'000);
    // Joins after the chunk, so the failure from stop() is the one event it may hear.
    pull(u"v"_s, running);
    const auto growing = pulls->growingFile({u"phone"_s, u"v"_s});
    ASSERT_TRUE(growing && growing->server());
    pulls->stop();
    EXPECT_EQ(running, std::vector<ProxyPullProgress>{ProxyPullFailed{u"connection lost"_s}});
    EXPECT_EQ(played.back(), ProxyPlayableProgress(ProxyPlayableFailed{}));
    EXPECT_FALSE(growing->server());
    EXPECT_FALSE(pulls->growingFile({u"phone"_s, u"v"_s}));
    EXPECT_FALSE(pulls->pulling({u"phone"_s, u"v"_s}));
    EXPECT_FALSE(QFile::exists(finalPath(u"v"_s) + u".part"_s));
    // Stopping drops what is unfinished, including the partial file, but keeps completed results
    // available.
    EXPECT_TRUE(pulls->finished({u"phone"_s, u"done"_s}));
    // The device is told to stop sending.
    EXPECT_FALSE(sentOf<MediaTransferAbort>().empty());
}

} // namespace
} // namespace kestrovale
