/*
 * Runs the desktop's question after a failure from the filing to the envelope, against a fake
 * service that records what it is sent. A test files a fault, gives one of the user's answers and
 * then checks the service, the stored answer, the gate and the log. Reports can reach the service
 * in two ways, by the single send or by the gate's reporter, and both use senders made by the same
 * helper. Gate, consent and single send share one throttle and one stored answer, so an answer
 * given in one place shows in the others.
 */
#include "kestrovale/desktop_crash/desktop_ask_at_failure.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/crash/sentry_crash_reporter.h"
#include "kestrovale/crash/testing/fake_ingest.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// The main engine's crash side over a fake crash-report service: the gate
/// (whose reporter, once on, posts there too), the throttle, the consent
/// and the `AskAtFailure` of the desktop, which sends once to the same
/// service. `answer` is "desk.privacy.crashReports".
class DesktopAskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ingest.port, 0);
        gate = std::make_shared<DesktopCrashGate>(
            throttle, consent,
            [this]() -> QCoro::Task<std::shared_ptr<CrashReporter>> {
                co_return std::make_shared<SentryCrashReporter>(SentryCrashSettings{
                    .release = std::nullopt,
                    .tags = {{u"app"_s, u"desktop"_s}},
                    .throttle = throttle,
                    .cacheDirectories = {},
                    .nativeDatabasePath = std::nullopt,
                    .ownModules = {},
                    .device = {},
                    .stillAllowed = {},
                    .uncaughtCap = UncaughtGuard::mainEngineCap,
                    .makeSender = [this](const std::optional<QString> &release) { return sender(release); }});
            },
            []() -> QCoro::Task<void> { co_return; });
        // No answer is stored yet, so attaching queues a withdrawal. It is settled before a test
        // begins, so later steps belong to the test alone.
        gate->attach();
        settle();
        ask = desktopAskAtFailure(
            consent, gate, throttle,
            DesktopReportSending{
                .makeSender = [this](const std::optional<QString> &release) { return sender(release); },
                .log = [this](const QString &line) { log.append(line); }});
    }

    // Used both by the gate's reporter and by the single send, so one count of requests covers
    // both paths.
    std::unique_ptr<MinimalCrashSender> sender(const std::optional<QString> &release)
    {
        // The sender's five-second limits run on the virtual clock: only the
        // fake service's answer ends a send.
        return std::make_unique<MinimalCrashSender>(
            ingest.dsn(), release,
            CrashSenderSettings{.makeClient = {}, .timers = clock, .wallClock = clock, .eventIdBytes = {}});
    }

    void settle()
    {
        bool done = false;
        // The gate and the flag are passed as parameters because those are copied into the
        // coroutine. Captures would be gone with the temporary lambda at the first suspension.
        auto task = [](DesktopCrashGate *g, bool *into) -> QCoro::Task<void> {
            const auto settling = g->settled();
            co_await settling;
            *into = true;
        }(gate.get(), &done);
        ASSERT_TRUE(testing::waitUntil([&] { return done; }));
    }

    // The kind goes into `where` and the fingerprint, so a stalled and a deaf fault are claimed
    // separately. Any kind other than stalled is observed as deaf.
    static ReportInHand fault(const QString &kind)
    {
        EngineFaultObservation observation;
        observation.kind = kind == u"stalled" ? EngineFault::stalled : EngineFault::deaf;
        observation.engine = u"t-one"_s;
        observation.language = u"de"_s;
        observation.engineSeconds = 12;
        observation.cause = u"deaf"_s;
        return ReportInHand{.error = DesktopFaultError{observation},
                            .stackTrace = u"#0 abs 1a2b @ kestrovale_desktop"_s,
                            .where = u"engine_"_s + kind,
                            .tags = observation.reportTags(),
                            .fingerprint = {u"engine-fault"_s, kind, u"t-one"_s}};
    }

    FailureFiling filed(const ReportInHand &report, bool seen = true)
    {
        auto filing = ask->file(report, seen);
        return QCoro::waitFor(filing);
    }

    bool answered(CrashAnswer given)
    {
        auto answering = ask->answerWith(given);
        return QCoro::waitFor(answering);
    }

    static OrderedJson eventOf(const QByteArray &envelope)
    {
        // The event is the last line of the envelope, after its header lines; a line break at the
        // very end would make this an empty string.
        return parseJson(QString::fromUtf8(envelope.split('\n').last()));
    }

    testing::FakeIngest ingest;
    // Declared before the consent, whose callbacks read and write it, and so destroyed after it.
    std::optional<bool> answer;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<CrashThrottle> throttle = CrashThrottle::inMemory(clock);
    std::shared_ptr<DesktopCrashConsent> consent = std::make_shared<DesktopCrashConsent>(
        CrashAnswerStore{.read = [this] { return answer; },
                         .write = [this](std::optional<bool> given) { answer = given; }});
    std::shared_ptr<DesktopCrashGate> gate;
    std::shared_ptr<AskAtFailure> ask;
    QStringList log;
};

TEST_F(DesktopAskTest, NothingLeavesBeforeTheUserAnswers)
{
    EXPECT_EQ(filed(fault(u"stalled"_s), false), FailureFiling::dropped) << "unseen: not even offered";
    // The unseen fault before this one did not use up the run's single offer.
    EXPECT_EQ(filed(fault(u"deaf"_s)), FailureFiling::offered);
    EXPECT_EQ(filed(fault(u"stalled"_s)), FailureFiling::dropped) << "one offer a run";
    ASSERT_TRUE(ask->offer());
    EXPECT_EQ(ingest.requests(), 0);
    EXPECT_FALSE(answer.has_value());
}

TEST_F(DesktopAskTest, SendOnlyThisOneSendsOneMinimalEnvelopeAndLeavesTheQuestionOpen)
{
    const ReportInHand report = fault(u"deaf"_s);
    ASSERT_EQ(filed(report), FailureFiling::offered);

    // The answer's result tells whether the report was sent, not what the user chose.
    EXPECT_TRUE(answered(CrashAnswer::once));

    ASSERT_EQ(ingest.bodies.size(), 1);
    const OrderedJson event = eventOf(ingest.bodies[0]);
    // This tag sets a single send apart from one made by the gate's reporter.
    EXPECT_EQ(event["tags"]["reporter"], "minimal");
    EXPECT_EQ(event["tags"]["app"], "desktop");
    EXPECT_EQ(event["tags"]["surface"], "desktop");
    EXPECT_EQ(event["logger"], "engine_deaf");
    EXPECT_EQ(event["exception"]["values"][0]["type"], "DesktopFaultError");
    EXPECT_EQ(event["exception"]["values"][0]["value"], toJsonString(report.error.text()));
    EXPECT_EQ(event["contexts"]["device"]["family"], "linux");
    EXPECT_FALSE(answer.has_value()) << "crash reports stay unanswered";
    EXPECT_FALSE(gate->isConfigured());
    // The exact list also proves that the sender ran only once.
    EXPECT_EQ(log, QStringList{u"[crash] report in hand engine_deaf: sent=true"_s});

    // A second fault of the run is neither offered nor sent.
    EXPECT_EQ(filed(fault(u"stalled"_s)), FailureFiling::dropped);
    EXPECT_FALSE(ask->offer());
    // Still the one request from above, so the second fault caused no traffic.
    EXPECT_EQ(ingest.requests(), 1);
}

TEST_F(DesktopAskTest, AlwaysSendSendsThisOneAndTurnsReportsOnForTheNext)
{
    ASSERT_EQ(filed(fault(u"deaf"_s)), FailureFiling::offered);

    EXPECT_TRUE(answered(CrashAnswer::always));
    EXPECT_EQ(answer, true);
    // The report in hand has gone by the time the answer returns, before the queue is settled and
    // the gate is known to have its reporter.
    ASSERT_EQ(ingest.bodies.size(), 1);
    settle();
    ASSERT_TRUE(gate->isConfigured()) << "the gate installed its reporter";

    // From now on faults go straight to the reporter, offered to no one.
    EXPECT_EQ(filed(fault(u"stalled"_s)), FailureFiling::reported);
    // Filing hands the report to the gate, which claims and sends it in a detached task, so the
    // envelope has to be waited for.
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.bodies.size() == 2; }));
    EXPECT_EQ(eventOf(ingest.bodies[1])["logger"], "engine_stalled");
    EXPECT_FALSE(ask->offer());
}

TEST_F(DesktopAskTest, DontSendRefusesAndSendsNothing)
{
    ASSERT_EQ(filed(fault(u"deaf"_s)), FailureFiling::offered);

    EXPECT_FALSE(answered(CrashAnswer::never));
    // A refusal is stored, unlike the answer for one report, which leaves the question open.
    EXPECT_EQ(answer, false);
    settle();
    EXPECT_EQ(ingest.requests(), 0);
    EXPECT_FALSE(gate->isConfigured());
    EXPECT_EQ(filed(fault(u"stalled"_s)), FailureFiling::dropped);
    // The single send writes a line whenever it tries, so an empty log shows that it was not tried
    // at all.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(DesktopAskTest, AServiceThatRefusesLeavesTheFailureFreeToBeSentLater)
{
    // Set before the fault is filed, so the service is reached but turns the envelope down.
    ingest.status = QHttpServerResponse::StatusCode::ServiceUnavailable;
    const ReportInHand report = fault(u"deaf"_s);
    ASSERT_EQ(filed(report), FailureFiling::offered);
    EXPECT_FALSE(answered(CrashAnswer::once));
    // The envelope did arrive, so the false above comes from the service's answer and not from a
    // missing sender.
    EXPECT_EQ(ingest.bodies.size(), 1);
    EXPECT_EQ(log, QStringList{u"[crash] report in hand engine_deaf: sent=false"_s});
    // A send that failed must leave the fingerprint unclaimed, or the throttle would hold back the
    // same failure later.
    auto asking = throttle->allows(report.fingerprint);
    EXPECT_TRUE(QCoro::waitFor(asking));
}

TEST(SendDesktopReportOnce, ABuildWithoutAServiceSendsNothing)
{
    // The build's own DSN is empty unless configured: nothing to send to.
    if (!builtInCrashDsn().isEmpty())
        GTEST_SKIP() << "this build names a crash-report service";
    // With no `makeSender` given, the send falls back on the built-in DSN, which is empty in this
    // build, and returns false before it makes a request.
    auto sending = sendDesktopReportOnce(ReportInHand{.where = u"engine_deaf"_s});
    EXPECT_FALSE(QCoro::waitFor(sending));
}

} // namespace
} // namespace kestrovale
