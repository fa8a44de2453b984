/*
 * Drives the crash sender from reading its address to giving up on a silent service. The first
 * tests check plain functions: the envelope address, the frames read from a stack trace, the
 * device pairs and the fault text. The SenderTest cases then use a virtual clock, a fixed event id
 * and a client that records progress, so that an envelope sent to a local server can be compared
 * byte for byte. sendInto starts a send and fills the result when it ends; a send over the network
 * needs waitUntil to run in between, while time limits pass only when a test advances the clock.
 */
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/crash/minimal_crash_sender.h"

#include "kestrovale/crash/testing/fake_ingest.h"

#include "kestrovale/crash/crash_scrubber.h"
#include "kestrovale/crash/desktop_fault_error.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::FakeIngest;

struct DsnCase {
    std::string name;
    QString dsn;
    std::optional<QString> url; ///< none: unconfigured
    QString key = u"k"_s;
};

class Dsn : public ::testing::TestWithParam<DsnCase>
{};

TEST_P(Dsn, GivesTheEnvelopeAddressOrNone)
{
    const auto endpoint = crashEndpointOf(GetParam().dsn);
    ASSERT_EQ(endpoint.has_value(), GetParam().url.has_value());
    if (endpoint) {
        EXPECT_EQ(endpoint->envelopeUrl.toString(), *GetParam().url);
        EXPECT_EQ(endpoint->publicKey, GetParam().key);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Dsn,
    ::testing::Values(
        DsnCase{"https to any host", u"https://abc123@o1.ingest.example.io/4501"_s,
                u"https://o1.ingest.example.io/api/4501/envelope/"_s, u"abc123"_s},
        DsnCase{"http to localhost with a port", u"http://k@localhost:9000/42"_s,
                u"http://localhost:9000/api/42/envelope/"_s},
        DsnCase{"http to the loopback address", u"http://k@127.0.0.1:8123/42"_s,
                u"http://127.0.0.1:8123/api/42/envelope/"_s},
        DsnCase{"http to the IPv6 loopback", u"http://k@[::1]:8123/42"_s,
                u"http://[::1]:8123/api/42/envelope/"_s},
        DsnCase{"http to another host", u"http://k@ingest.example.io:9000/42"_s, std::nullopt},
        DsnCase{"http to a host named like loopback", u"http://k@localhost.example.io/42"_s, std::nullopt},
        DsnCase{"http to another local address", u"http://k@127.0.0.2/42"_s, std::nullopt},
        DsnCase{"empty", QString(), std::nullopt},
        DsnCase{"no key", u"https://o1.ingest.example.io/42"_s, std::nullopt},
        DsnCase{"project not a number", u"https://k@o1.ingest.example.io/abc"_s, std::nullopt},
        DsnCase{"a path after the project", u"https://k@o1.ingest.example.io/42/x"_s, std::nullopt},
        DsnCase{"another scheme", u"ftp://k@o1.ingest.example.io/42"_s, std::nullopt}),
    testing::RowName{});

TEST(CrashFrames, KeepTheHundredInnermostOutermostFirst)
{
    QStringList lines;
    for (int frame = 0; frame < 300; ++frame)
        lines.append(
            u"#%1      step%1 (package:kestrovale_speech/src/engine.dart:%2:7)"_s.arg(frame).arg(frame + 1));
    const OrderedJson frames = crashFramesOf(lines.join(u'\n'));
    // Frames #0 to #99 are kept and reversed, so #99 comes first and #0 last; #100 to #299, the
    // outer calls, are dropped.
    ASSERT_EQ(frames.size(), 100u);
    EXPECT_EQ(frames.front()["function"], "step99");
    EXPECT_EQ(frames.back()["function"], "step0") << "the failing call comes last";
    EXPECT_EQ(
        frames.back().dump(),
        R"({"function":"step0","filename":"engine.dart","abs_path":"package:kestrovale_speech/src/engine.dart",)"
        R"("package":"kestrovale_speech","lineno":1,"colno":7,"in_app":true,"platform":"native"})");
}

TEST(CrashFrames, ReadNativeSuspensionAndForeignLines)
{
    // Six lines give five frames, as the last line fits no known shape. The order is reversed: #3
    // is frames[0], #2 is frames[1], #1 is frames[2], the suspension marker is frames[3] with its
    // surrounding spaces removed, and #0 is frames[4].
    const QString trace = u"#0 abs 7f12aBc0 _kernel_vsyscall\n"
                          u"  <asynchronous suspension>  \n"
                          u"#1      main (file:///build/app/main.cc:12:3)\n"
                          u"#2      helper (tool.cc:4:1)\n"
                          u"#3      other (package:flutter/src/x.dart:9:2)\n"
                          u"not a frame at all\n"_s;
    const OrderedJson frames = crashFramesOf(trace);
    ASSERT_EQ(frames.size(), 5u) << frames.dump();
    EXPECT_EQ(
        frames[0].dump(),
        R"({"function":"other","filename":"x.dart","abs_path":"package:flutter/src/x.dart","package":"flutter",)"
        R"("lineno":9,"colno":2,"in_app":false,"platform":"native"})");
    EXPECT_EQ(
        frames[1].dump(),
        R"({"function":"helper","filename":"tool.cc","lineno":4,"colno":1,"in_app":false,"platform":"native"})")
        << "a file outside any package has no path and no package";
    // A file address is cut to its last part, so the folder /build/app does not enter the frame.
    EXPECT_EQ(frames[2]["filename"], "main.cc");
    EXPECT_FALSE(frames[2].contains("abs_path"));
    EXPECT_EQ(frames[3].dump(), R"({"function":"<asynchronous suspension>","in_app":false})");
    // A native line gives only its address, with 0x put in front and the letter case kept; the
    // symbol after it is not carried over.
    EXPECT_EQ(frames[4].dump(), R"({"instruction_addr":"0x7f12aBc0","platform":"native","in_app":false})");
}

TEST(CrashDevice, IsLinuxWithTheMajorVersion)
{
    // The version is cut at the dot, 12.5 to 12, and without a version the pair is left out, not
    // sent empty.
    EXPECT_EQ(linuxCrashDevice(u"12.5"_s),
              (CrashPairs{{u"family"_s, u"linux"_s}, {u"os_version"_s, u"12"_s}}));
    EXPECT_EQ(linuxCrashDevice(u"24"_s), (CrashPairs{{u"family"_s, u"linux"_s}, {u"os_version"_s, u"24"_s}}));
    EXPECT_EQ(linuxCrashDevice(std::nullopt), (CrashPairs{{u"family"_s, u"linux"_s}}));
}

TEST(DesktopFaultError, NamesTheFaultTheEngineAndTheTime)
{
    EngineFaultObservation fault{.kind = EngineFault::failed,
                                 .language = u"de"_s,
                                 .engine = u"t-one"_s,
                                 .engineSeconds = 12};
    EXPECT_EQ(DesktopFaultError{fault}.text(),
              u"Recogniser failed — engine t-one, language de, 12s into the run"_s);
    // cause and code are added to the same fault in turn: the brackets appear with the first and
    // hold both, joined by a comma, with the second.
    fault.cause = u"microphone_busy"_s;
    EXPECT_EQ(DesktopFaultError{fault}.text(),
              u"Recogniser failed (microphone_busy) — engine t-one, language de, 12s into the run"_s);
    fault.code = u"error_audio"_s;
    EXPECT_EQ(
        DesktopFaultError{fault}.text(),
        u"Recogniser failed (microphone_busy, error_audio) — engine t-one, language de, 12s into the run"_s);
}

/// A client whose replies tell the test how far a request has come.
class WatchedClient final : public QNetworkAccessManager
{
public:
    bool sent = false;
    bool answerBegun = false;
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *body) override
    {
        ++requests;
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, body);
        // Connected before control returns to the event loop, so a signal sent from there is not
        // missed. metaDataChanged comes with the response headers, possibly long before the body
        // is complete.
        connect(reply, &QNetworkReply::requestSent, this, [this] { sent = true; });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { answerBegun = true; });
        return reply;
    }
};

// The report is taken by value because the coroutine may suspend after the caller's copy is gone;
// sender and result are plain pointers and have to outlive the task. result stays empty until the
// send ends, which lets a test tell an unfinished send from one that gave false.
QCoro::Task<void> sendInto(MinimalCrashSender *sender, CrashReport report, std::optional<bool> *result)
{
    auto sending = sender->send(std::move(report));
    *result = co_await sending;
}

// Carries what the envelope has to alter: two file paths to be scrubbed, one of them with a space
// in it, and a where tag that clashes with the where field.
CrashReport sampleReport()
{
    return CrashReport{
        .errorText = u"Recogniser stalled — engine t-one, reading /home/someone/My Talks/a.md"_s,
        .stackTrace = u"#0      start (package:kestrovale_speech/engine.dart:3:4)"_s,
        .device = linuxCrashDevice(u"12.5"_s),
        .fingerprint = {u"engine-fault"_s, u"stalled"_s, u"t-one"_s},
        .tags = {{u"where"_s, u"given first"_s},
                 {u"file"_s, u"/srv/scripts/talk.md"_s},
                 {u"app"_s, u"desktop"_s}},
        .where = u"voice /engine"_s};
}

class SenderTest : public ::testing::Test
{
protected:
    CrashSenderSettings settings()
    {
        CrashSenderSettings s;
        // The raw pointer is noted before ownership goes to the caller, so it may be used only
        // while the client is kept alive there. It stays null until a client is asked for, and the
        // lambda needs the fixture to outlive the settings.
        s.makeClient = [this] {
            auto made = std::make_unique<WatchedClient>();
            client = made.get();
            return std::unique_ptr<QNetworkAccessManager>(std::move(made));
        };
        // One clock serves both the time limits and the timestamp, so neither moves unless a test
        // moves it.
        s.timers = clock;
        s.wallClock = clock;
        s.eventIdBytes = [] { return QByteArray::fromHex("00112233445566778899aabbccddeeff"); };
        return s;
    }

    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    WatchedClient *client = nullptr;
};

// HTTP header names ignore letter case, so the comparison does too. The first match wins, and an
// absent header gives an empty value.
QByteArray headerOf(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

TEST_F(SenderTest, OneSendArrivesAsThreeLines)
{
    FakeIngest ingest;
    ASSERT_NE(ingest.port, 0);
    // This is 1,700,000,000.25 seconds after the epoch, which the envelope writes as
    // 2023-11-14T22:13:20.250Z.
    clock->setWallClock(DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'250'000, true));
    MinimalCrashSender sender(ingest.dsn(), u"kestrovale@1.4.0"_s, settings());
    ASSERT_TRUE(sender.isConfigured());
    std::optional<bool> result;
    auto task = sendInto(&sender, sampleReport(), &result);
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);

    ASSERT_EQ(ingest.bodies.size(), 1);
    EXPECT_EQ(ingest.others, 0);
    EXPECT_EQ(headerOf(ingest.headers.first(), "content-type"), QByteArray("application/x-sentry-envelope"));
    EXPECT_EQ(headerOf(ingest.headers.first(), "X-Sentry-Auth"),
              QByteArray("Sentry sentry_version=7, sentry_key=k, sentry_client=kestrovale-minimal/1.0"));

    const QByteArray body = ingest.bodies.first();
    // A closing line break would make split return a fourth, empty part.
    EXPECT_FALSE(body.endsWith('\n'));
    const QList<QByteArray> lines = body.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray(R"({"event_id":"00112233445566778899aabbccddeeff"})"));
    EXPECT_EQ(lines[1], QByteArray(R"({"type":"event","content_type":"application/json"})"));
    // The report's where field replaces the value of the given where tag but keeps its first
    // place, and reporter is added at the end. Of /home/someone/My Talks/a.md only the .md ending
    // survives, so the space does not cut the path short, while voice /engine stays whole in spite
    // of its slash.
    EXPECT_EQ(lines[2].toStdString(),
              R"({"event_id":"00112233445566778899aabbccddeeff","timestamp":"2023-11-14T22:13:20.250Z",)"
              R"("platform":"other","level":"error","logger":"voice /engine","release":"kestrovale@1.4.0",)"
              R"("fingerprint":["engine-fault","stalled","t-one"],"environment":"production",)"
              R"("tags":{"where":"voice /engine","file":"<path>.md","app":"desktop","reporter":"minimal"},)"
              R"("contexts":{"device":{"family":"linux","os_version":"12"}},)"
              R"("exception":{"values":[{"type":"DesktopFaultError",)"
              R"("value":"Recogniser stalled — engine t-one, reading <path>.md",)"
              R"("stacktrace":{"frames":[{"function":"start","filename":"engine.dart",)"
              R"("abs_path":"package:kestrovale_speech/engine.dart","package":"kestrovale_speech",)"
              R"("lineno":3,"colno":4,"in_app":true,"platform":"native"}]}}]}})");
}

TEST_F(SenderTest, AnEmptyDeviceAndNoReleaseLeaveTheirPlaces)
{
    MinimalCrashSender sender(u"https://k@ingest.example.io/42"_s, std::nullopt, settings());
    CrashReport report = sampleReport();
    report.device = {};
    // envelope is called directly, with a given id and time, so no server is needed. An empty
    // device leaves an empty contexts object, but an absent release removes its key.
    const QByteArray envelope = sender.envelope(report, u"id"_s, u"t"_s);
    EXPECT_TRUE(envelope.contains(R"("contexts":{},)"));
    EXPECT_FALSE(envelope.contains("release"));
}

TEST_F(SenderTest, AServerErrorGivesFalse)
{
    FakeIngest ingest;
    ingest.status = QHttpServerResponse::StatusCode::InternalServerError;
    MinimalCrashSender sender(ingest.dsn(), std::nullopt, settings());
    std::optional<bool> result;
    auto task = sendInto(&sender, sampleReport(), &result);
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(ingest.bodies.size(), 1) << "nothing is retried";
}

TEST_F(SenderTest, NoServiceGivesFalse)
{
    // The virtual clock is never advanced here, so the result has to come from the failed
    // connection and not from a time limit.
    const testing::ClosedLocalPort closed;
    MinimalCrashSender sender(u"http://k@127.0.0.1:%1/42"_s.arg(closed.port()), std::nullopt, settings());
    std::optional<bool> result;
    auto task = sendInto(&sender, sampleReport(), &result);
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
}

TEST_F(SenderTest, AnUnconfiguredSenderMakesNoRequest)
{
    FakeIngest ingest;
    for (const QString &dsn : {QString(), u"http://k@ingest.example.io:%1/42"_s.arg(ingest.port)}) {
        MinimalCrashSender sender(dsn, std::nullopt, settings());
        EXPECT_FALSE(sender.isConfigured());
        std::optional<bool> result;
        auto task = sendInto(&sender, sampleReport(), &result);
        // No event loop has run since the call, so the send must finish without suspending.
        ASSERT_TRUE(result.has_value()) << "answered at once";
        EXPECT_FALSE(*result);
        EXPECT_EQ(client, nullptr) << "no client was made";
    }
    EXPECT_EQ(ingest.requests(), 0);
    EXPECT_TRUE(builtInCrashDsn().isEmpty()) << "the tests' build names no service";
}

/// A server that takes connections and reads, and answers only as far as
/// the test says: nothing, or a head promising a body that never comes.
struct SilentServer {
    QTcpServer server;
    QList<QTcpSocket *> sockets;
    QByteArray head;

    SilentServer()
    {
        // Port 0 lets the system choose a free port, which dsn() reads back afterwards.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                sockets.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (!head.isEmpty())
                        socket->write(head);
                });
            }
        });
    }
    QString dsn() const { return u"http://k@127.0.0.1:%1/42"_s.arg(server.serverPort()); }
};

enum class Stall { connecting, beforeTheAnswer, readingTheAnswer };

struct StallCase {
    std::string name;
    Stall stall;
};

class SilentService : public SenderTest, public ::testing::WithParamInterface<StallCase>
{};

TEST_P(SilentService, EndsEachStepAfterFiveSecondsOfVirtualTime)
{
    SilentServer silent;
    // The head announces 100 bytes and one follows, so the reply starts but cannot complete. It is
    // set before the send so that it is ready when the request arrives.
    if (GetParam().stall == Stall::readingTheAnswer)
        silent.head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{";
    MinimalCrashSender sender(silent.dsn(), std::nullopt, settings());
    std::optional<bool> result;
    auto task = sendInto(&sender, sampleReport(), &result);
    // send asks for its client before its first suspension, so the pointer is set without running
    // the event loop.
    ASSERT_NE(client, nullptr);
    // Connecting is stalled by not letting the event loop run at all.
    if (GetParam().stall == Stall::beforeTheAnswer) {
        ASSERT_TRUE(testing::waitUntil([&] { return client->sent; }));
    }
    if (GetParam().stall == Stall::readingTheAnswer) {
        ASSERT_TRUE(testing::waitUntil([&] { return client->answerBegun; }));
    }

    // No virtual time has passed up to here, so the full 5000 ms fall on the stalled step: at 4999
    // it is still pending, and one more millisecond ends it.
    clock->advance(4999ms);
    EXPECT_FALSE(result.has_value());
    clock->advance(1ms);
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
}

INSTANTIATE_TEST_SUITE_P(Steps, SilentService,
                         ::testing::Values(StallCase{"connecting", Stall::connecting},
                                           StallCase{"before the answer", Stall::beforeTheAnswer},
                                           StallCase{"reading the answer", Stall::readingTheAnswer}),
                         testing::RowName{});

} // namespace
} // namespace kestrovale
