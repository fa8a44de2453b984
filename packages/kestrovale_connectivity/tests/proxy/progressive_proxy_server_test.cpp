// The range server over a real loopback socket: ranges of a whole file,
// the address's token, answers that wait for bytes the transfer has not
// written yet, the stall guard and the server's close.
#include "kestrovale/connectivity/growing_proxy_file.h"
#include "kestrovale/connectivity/progressive_proxy_server.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "proxy/raw_http_client.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testing::RawHttpClient;
using testing::VirtualClock;
using testing::waitUntil;

// Multiplying by 13 alone would repeat every 256 bytes. Adding i / 256 shifts each block, so byte
// 0 is 0 and byte 256 is 1, and the pattern repeats only after 65,536 bytes. A body read from a
// slightly wrong offset therefore does not match.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 256) & 0xff);
    return bytes;
}

class ProgressiveProxyServerTest : public testing::TestFixture
{
public:
    // Public: the cases of a table play on the fixture.
    QTemporaryDir folder;
    // Initialised from `folder`, which must stay declared above it.
    QString path = folder.filePath(u"proxy.mp4.part"_s);
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();

    /// A file of `total` announced bytes of which the first `onDisk` are
    /// on disk.
    std::shared_ptr<GrowingProxyFile> fileOf(qint64 total, qint64 onDisk, const QByteArray &bytes)
    {
        // Starts the file afresh, so a table can call this once per case on the same path.
        writeDisk(bytes.left(onDisk), false);
        return std::make_shared<GrowingProxyFile>(path, total);
    }
    // ASSERT_* needs a function returning void, and a failure leaves only this helper, not the
    // calling test. The QFile closes on return, so the bytes are flushed before a server reads
    // them.
    void writeDisk(const QByteArray &bytes, bool append)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The server's timers run on the virtual clock, so its pauses pass only when a test advances
    // it.
    std::unique_ptr<ProgressiveProxyServer> serve(const std::shared_ptr<GrowingProxyFile> &file)
    {
        return ProgressiveProxyServer::serve(file, {.timers = clock});
    }
};

TEST_F(ProgressiveProxyServerTest, AnswersRangesOfAWholeFile)
{
    const QByteArray bytes = patterned(1000);
    const auto file = fileOf(1000, 1000, bytes);
    file->markComplete(path);
    const auto server = serve(file);
    ASSERT_TRUE(server);
    struct Case {
        const char *name;
        std::optional<QByteArray> range;
        int status;
        std::optional<QByteArray> contentRange;
        qint64 start;
        qint64 length;
    };
    // A 206 goes with a Content-Range and a 200 without one. A start of 1000 is past the last
    // byte, 999, and is answered with 200 and an empty body.
    const std::vector<Case> cases = {
        {"from 0 to the open end", "bytes=0-", 206, "bytes 0-999/1000", 0, 1000},
        {"the last 100 bytes", "bytes=-100", 206, "bytes 900-999/1000", 900, 100},
        {"the last 5000 bytes", "bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
        {"the last 0 bytes", "bytes=-0", 206, "bytes 999-999/1000", 999, 1},
        {"500 to 400", "bytes=500-400", 206, "bytes 500-500/1000", 500, 1},
        {"not a byte range", "pages=1-2", 200, std::nullopt, 0, 1000},
        {"no header", std::nullopt, 200, std::nullopt, 0, 1000},
        {"a start of 1000", "bytes=1000-", 200, std::nullopt, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpClient client(server->url(), c.range);
        ASSERT_TRUE(waitUntil([&] { return client.answered(); }));
        EXPECT_EQ(client.status(), c.status);
        EXPECT_EQ(client.field("content-range"), c.contentRange);
        EXPECT_EQ(client.field("content-length"), QByteArray::number(c.length));
        EXPECT_EQ(client.field("accept-ranges"), "bytes");
        EXPECT_EQ(client.body(), bytes.mid(c.start, c.length));
    }
}

TEST_F(ProgressiveProxyServerTest, AnswersNotFoundWithoutTheToken)
{
    const auto file = fileOf(10, 10, patterned(10));
    file->markComplete(path);
    const auto server = serve(file);
    ASSERT_TRUE(server);
    const QUrl good = server->url();
    EXPECT_EQ(good.host(), u"127.0.0.1"_s);
    EXPECT_EQ(good.path(), u"/proxy.mp4"_s);
    const QString token = QUrlQuery(good).queryItemValue(u"token"_s);
    EXPECT_EQ(token.size(), 32);
    // Each of the next addresses spoils one thing: no token, another token of full length, a token
    // one character short, or the right token on another path.
    QUrl none = good;
    none.setQuery(QString());
    QUrl wrong = good;
    wrong.setQuery(u"token="_s + QString(32, u'0'));
    QUrl shorter = good;
    shorter.setQuery(u"token="_s + token.left(31));
    QUrl elsewhere = good;
    elsewhere.setPath(u"/other.mp4"_s);
    for (const QUrl &url : {none, wrong, shorter, elsewhere}) {
        SCOPED_TRACE(url.toString().toStdString());
        RawHttpClient client(url);
        ASSERT_TRUE(waitUntil([&] { return client.answered(); }));
        EXPECT_EQ(client.status(), 404);
        EXPECT_TRUE(client.body().isEmpty());
    }
    // The untouched address still works after the four refusals, and without a Range header it
    // gets the plain 200.
    RawHttpClient client(good);
    ASSERT_TRUE(waitUntil([&] { return client.answered(); }));
    EXPECT_EQ(client.status(), 200);
}

TEST_F(ProgressiveProxyServerTest, AnAnswerWaitsForBytesNotYetWritten)
{
    // Slices are 65,536 bytes. The first fits in the 70,000 bytes on disk; the second ends at
    // 131,072, so it has to wait although 4,464 of its bytes are there.
    const QByteArray bytes = patterned(200'000);
    struct Case {
        const char *name;
        std::function<void(GrowingProxyFile &file, ProgressiveProxyServerTest &test)> end;
        qint64 bodyBytes;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"until they are written",
         [&](GrowingProxyFile &file, ProgressiveProxyServerTest &test) {
             // The bytes go to disk before they are announced, since noteWritten() tells waiting
             // answers that they can be read.
             test.writeDisk(bytes.mid(70'000), true);
             file.noteWritten(200'000);
         },
         200'000, true},
        {"until the transfer completes",
         [&](GrowingProxyFile &file, ProgressiveProxyServerTest &test) {
             // No noteWritten() here: completing the transfer must wake the answer by itself.
             test.writeDisk(bytes.mid(70'000), true);
             file.markComplete(test.path);
         },
         200'000, true},
        {"until it fails, then cut short",
         [](GrowingProxyFile &file, ProgressiveProxyServerTest &) {
             // The 4,464 bytes of the second slice already on disk are not sent, so the body stays
             // at 65,536.
             file.markFailed(u"integrity check failed"_s);
         },
         65'536, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = fileOf(200'000, 70'000, bytes);
        file->noteWritten(70'000);
        const auto server = serve(file);
        ASSERT_TRUE(server);
        RawHttpClient client(server->url(), QByteArray("bytes=0-"));
        // The first slice is written; the second waits for its last byte.
        ASSERT_TRUE(waitUntil([&] { return client.body().size() == 65'536; }));
        // This wait is meant to run out: a body that grows within 100 ms would mean the server
        // sent a slice before it was complete.
        EXPECT_FALSE(waitUntil([&] { return client.body().size() > 65'536; }, 100ms));
        c.end(*file, *this);
        if (c.whole) {
            ASSERT_TRUE(waitUntil([&] { return client.answered(); }));
            EXPECT_EQ(client.body(), bytes);
        } else {
            // A cut answer never reaches its announced length, so the test waits for the
            // connection to close, not for a full answer.
            ASSERT_TRUE(waitUntil([&] { return client.closed(); }));
            EXPECT_EQ(client.body().size(), c.bodyBytes);
        }
        EXPECT_TRUE(waitUntil([&] { return server->openAnswerCount() == 0; }));
    }
}

TEST_F(ProgressiveProxyServerTest, ReadsThatFindNothingPast500StallsCutTheAnswer)
{
    const QByteArray bytes = patterned(1000);
    const auto file = fileOf(1000, 100, bytes);
    // Counted as written, yet only 100 bytes reach the disk.
    file->noteWritten(1000);
    const auto server = serve(file);
    ASSERT_TRUE(server);
    RawHttpClient client(server->url());
    // The announced count lets the read begin, and the 100 bytes found are sent before the first
    // empty read.
    ASSERT_TRUE(waitUntil([&] { return client.body().size() == 100; }));
    // 500 pauses of 2 ms between 501 reads that find nothing.
    for (int pause = 0; pause < 499; ++pause)
        clock->advance(2ms);
    // After 499 pauses, 998 ms of virtual time, the answer is still open; the next pause leads to
    // the read that gives up.
    EXPECT_EQ(server->openAnswerCount(), 1);
    clock->advance(2ms);
    EXPECT_EQ(server->openAnswerCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return client.closed(); }));
    EXPECT_EQ(client.body(), bytes.left(100));
}

TEST_F(ProgressiveProxyServerTest, AStalledReadGoesOnWhenTheBytesReachTheDisk)
{
    const QByteArray bytes = patterned(1000);
    const auto file = fileOf(1000, 100, bytes);
    file->noteWritten(1000);
    const auto server = serve(file);
    ASSERT_TRUE(server);
    RawHttpClient client(server->url());
    ASSERT_TRUE(waitUntil([&] { return client.body().size() == 100; }));
    // 300 pauses stay below the limit of 500, so the answer is stalled but still open.
    for (int pause = 0; pause < 300; ++pause)
        clock->advance(2ms);
    // No further noteWritten() is needed, as all 1000 bytes were already counted; the next retry
    // simply finds the missing 900.
    writeDisk(bytes.mid(100), true);
    clock->advance(2ms);
    ASSERT_TRUE(waitUntil([&] { return client.answered(); }));
    EXPECT_EQ(client.body(), bytes);
}

TEST_F(ProgressiveProxyServerTest, ClosingCutsOpenAnswersAndStopsListening)
{
    const QByteArray bytes = patterned(200'000);
    // With 10 bytes on disk not even the first slice is complete, so the answer stays open until
    // something ends it.
    const auto file = fileOf(200'000, 10, bytes);
    file->noteWritten(10);
    auto server = serve(file);
    ASSERT_TRUE(server);
    // Copied now because `server` is null once it has been moved into the file.
    const QUrl url = server->url();
    RawHttpClient waiting(url);
    ASSERT_TRUE(waitUntil([&] { return server->openAnswerCount() == 1; }));
    // The file takes ownership of the server, and release() then lets go of it, which closes the
    // socket and the open answer.
    file->setServer(std::move(server));
    file->release();
    EXPECT_EQ(file->server(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return waiting.closed(); }));
    // A late client on the old address must end without ever receiving a response head.
    RawHttpClient later(url);
    EXPECT_TRUE(waitUntil([&] { return later.closed(); }));
    EXPECT_FALSE(later.headComplete());
}

TEST_F(ProgressiveProxyServerTest, AClientThatLeavesEndsItsAnswer)
{
    const auto file = fileOf(200'000, 10, patterned(200'000));
    file->noteWritten(10);
    const auto server = serve(file);
    ASSERT_TRUE(server);
    {
        // Leaving this scope destroys the client and its connection. The file neither grows,
        // completes nor fails, so only the client's departure can bring the count to 0.
        RawHttpClient leaving(server->url());
        ASSERT_TRUE(waitUntil([&] { return server->openAnswerCount() == 1; }));
    }
    EXPECT_TRUE(waitUntil([&] { return server->openAnswerCount() == 0; }));
}

} // namespace
} // namespace kestrovale
