#include "kestrovale/crash/ask_at_failure.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// The crash reporter as the gate looks from outside: on or off, and what
/// it was handed.
class RecordingReporter final : public CrashReporter
{
public:
    QCoro::Task<void> start() override { co_return; }
    void report(CrashReport report) override { reports.append(std::move(report)); }
    QCoro::Task<void> optOut() override { co_return; }
    bool isConfigured() const override { return configured; }

    bool configured = false;
    QList<CrashReport> reports;
};

ReportInHand reportOf(const QString &kind, const QString &cause = u"deaf"_s,
                      const QString &surface = u"desktop"_s)
{
    EngineFaultObservation fault;
    fault.kind = EngineFault::deaf;
    fault.engine = u"t-one"_s;
    fault.language = u"de"_s;
    return ReportInHand{
        .error = DesktopFaultError{fault},
        .stackTrace = u"#0 abs 1a2b @ kestrovale_desktop"_s,
        .where = u"engine_"_s + kind,
        .tags = {{u"surface"_s, surface}, {u"cause"_s, cause}, {u"model_on_device"_s, u"true"_s}},
        .fingerprint = {u"engine-fault"_s, kind, u"t-one"_s}};
}

class AskAtFailureTest : public ::testing::Test
{
protected:
    /// The ask over the fixture's reporter, throttle and consent; `answer`
    /// is what "desk.privacy.crashReports" holds.
    std::unique_ptr<AskAtFailure> makeAsk(bool askable = true)
    {
        return std::make_unique<AskAtFailure>(
            AskAtFailureSettings{.reporter = reporter,
                                 .throttle = throttle,
                                 .consent = consent,
                                 .sendOnce = [this](ReportInHand report) -> QCoro::Task<bool> {
                                     sentOnce.append(report);
                                     if (sendRaises)
                                         throw std::runtime_error("the sender broke");
                                     co_return sendSucceeds;
                                 },
                                 .askable = askable});
    }

    FailureFiling filed(AskAtFailure &ask, ReportInHand report, bool seen = true)
    {
        auto filing = ask.file(std::move(report), seen);
        return QCoro::waitFor(filing);
    }

    bool answered(AskAtFailure &ask, CrashAnswer given)
    {
        auto answering = ask.answerWith(given);
        return QCoro::waitFor(answering);
    }

    bool throttleAllows(const QStringList &fingerprint)
    {
        auto asking = throttle->allows(fingerprint);
        return QCoro::waitFor(asking);
    }

    std::optional<bool> answer;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    std::shared_ptr<CrashThrottle> throttle = CrashThrottle::inMemory(clock);
    std::shared_ptr<DesktopCrashConsent> consent = std::make_shared<DesktopCrashConsent>(
        CrashAnswerStore{.read = [this] { return answer; },
                         .write = [this](std::optional<bool> value) { answer = value; }});
    QList<ReportInHand> sentOnce;
    bool sendSucceeds = true;
    bool sendRaises = false;
};

struct FilingCase {
    const char *name;
    std::optional<bool> storedAnswer;
    bool reportsOn;
    bool askable;
    bool seen;
    FailureFiling expected;
};

class FilingTable : public AskAtFailureTest, public ::testing::WithParamInterface<FilingCase>
{};

TEST_P(FilingTable, DecidesWhatBecomesOfAFault)
{
    const FilingCase &row = GetParam();
    answer = row.storedAnswer;
    reporter->configured = row.reportsOn;
    const auto ask = makeAsk(row.askable);

    EXPECT_EQ(filed(*ask, reportOf(u"deaf"_s), row.seen), row.expected);

    EXPECT_EQ(ask->offer().has_value(), row.expected == FailureFiling::offered);
    EXPECT_EQ(reporter->reports.size(), row.expected == FailureFiling::reported ? 1 : 0);
    EXPECT_EQ(ask->reportsThisRun(), row.expected == FailureFiling::reported ? 1 : 0);
    EXPECT_TRUE(sentOnce.isEmpty()) << "nothing is sent before the user answers";
    EXPECT_EQ(answer, row.storedAnswer) << "filing never answers for the user";
}

INSTANTIATE_TEST_SUITE_P(
    AskAtFailure, FilingTable,
    ::testing::Values(
        FilingCase{"unansweredAndSeen", std::nullopt, false, true, true, FailureFiling::offered},
        FilingCase{"unansweredButNotSeen", std::nullopt, false, true, false, FailureFiling::dropped},
        FilingCase{"refused", false, false, true, true, FailureFiling::dropped},
        FilingCase{"onWithoutAnInstalledClient", true, false, true, true, FailureFiling::dropped},
        FilingCase{"notAskable", std::nullopt, false, false, true, FailureFiling::dropped},
        FilingCase{"reportsOn", true, true, true, true, FailureFiling::reported},
        FilingCase{"reportsOnAndNotSeen", true, true, true, false, FailureFiling::reported}),
    testing::RowName());

TEST_F(AskAtFailureTest, OffersOneReportARunAndDropsTheLaterOnesEvenUnanswered)
{
    const auto ask = makeAsk();
    EXPECT_EQ(filed(*ask, reportOf(u"deaf"_s)), FailureFiling::offered);
    EXPECT_EQ(filed(*ask, reportOf(u"stalled"_s)), FailureFiling::dropped);
    ASSERT_TRUE(ask->offer());
    EXPECT_EQ(ask->offer()->where, u"engine_deaf"_s) << "the first stays in hand";

    // Once answered, nothing more is offered in this run either.
    EXPECT_TRUE(answered(*ask, CrashAnswer::once));
    EXPECT_EQ(filed(*ask, reportOf(u"failed"_s)), FailureFiling::dropped);
    EXPECT_FALSE(ask->offer());
}

TEST_F(AskAtFailureTest, TheThrottleAndTheRunsBudgetComeFirst)
{
    reporter->configured = true;
    answer = true;
    const auto ask = makeAsk();
    for (int i = 0; i < AskAtFailure::mostReportsPerRun; ++i)
        EXPECT_EQ(filed(*ask, reportOf(u"kind"_s + QString::number(i))), FailureFiling::reported) << i;
    EXPECT_EQ(filed(*ask, reportOf(u"ninth"_s)), FailureFiling::overBudget);
    EXPECT_EQ(reporter->reports.size(), AskAtFailure::mostReportsPerRun);

    auto claiming = throttle->claim(reportOf(u"claimed"_s).fingerprint);
    ASSERT_TRUE(QCoro::waitFor(claiming));
    EXPECT_EQ(filed(*ask, reportOf(u"claimed"_s)), FailureFiling::throttled);
}

TEST_F(AskAtFailureTest, AReportedFaultGoesToTheReporterWithItsPlaceAndTags)
{
    reporter->configured = true;
    answer = true;
    const auto ask = makeAsk();
    const ReportInHand report = reportOf(u"deaf"_s);
    ASSERT_EQ(filed(*ask, report), FailureFiling::reported);
    ASSERT_EQ(reporter->reports.size(), 1);
    const CrashReport &sent = reporter->reports.first();
    EXPECT_EQ(sent.where, u"engine_deaf"_s);
    EXPECT_EQ(sent.fingerprint, report.fingerprint);
    EXPECT_EQ(sent.tags, report.tags);
    EXPECT_EQ(sent.errorText, report.error.text());
    EXPECT_EQ(sent.stackTrace, report.stackTrace);
    EXPECT_TRUE(sent.breadcrumbs.isEmpty());
}

struct AnswerCase {
    const char *name;
    CrashAnswer answer;
    bool sendSucceeds;
    bool sent;
    int sendsTried;
    std::optional<bool> storedAfter;
    bool claimKept;
};

class AnswerTable : public AskAtFailureTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(AnswerTable, TheAnswerSendsAndStoresAsAsked)
{
    const AnswerCase &row = GetParam();
    sendSucceeds = row.sendSucceeds;
    const auto ask = makeAsk();
    const ReportInHand report = reportOf(u"deaf"_s);
    ASSERT_EQ(filed(*ask, report), FailureFiling::offered);
    int changes = 0;
    QObject::connect(ask.get(), &AskAtFailure::changed, [&changes] { ++changes; });

    EXPECT_EQ(answered(*ask, row.answer), row.sent);

    EXPECT_EQ(sentOnce.size(), row.sendsTried);
    EXPECT_EQ(answer, row.storedAfter);
    EXPECT_FALSE(ask->offer()) << "the report in hand is let go whatever the answer";
    EXPECT_GE(changes, 1);
    EXPECT_EQ(throttleAllows(report.fingerprint), !row.claimKept)
        << "a failed send gives its claim back so the failure can be sent later";
    EXPECT_EQ(ask->reportsThisRun(), row.sendsTried);
    EXPECT_FALSE(answered(*ask, CrashAnswer::once)) << "nothing is in hand any more";
}

INSTANTIATE_TEST_SUITE_P(
    AskAtFailure, AnswerTable,
    ::testing::Values(
        AnswerCase{"onceLeavesTheQuestionOpen", CrashAnswer::once, true, true, 1, std::nullopt, true},
        AnswerCase{"alwaysTurnsReportsOn", CrashAnswer::always, true, true, 1, true, true},
        AnswerCase{"neverRefusesAndSendsNothing", CrashAnswer::never, true, false, 0, false, false},
        AnswerCase{"aFailedSendReleasesItsClaim", CrashAnswer::once, false, false, 1, std::nullopt, false}),
    testing::RowName());

TEST_F(AskAtFailureTest, ASendThatRaisesReleasesItsClaimAndPassesTheErrorOn)
{
    sendRaises = true;
    const auto ask = makeAsk();
    const ReportInHand report = reportOf(u"deaf"_s);
    ASSERT_EQ(filed(*ask, report), FailureFiling::offered);
    bool raised = false;
    auto answering = [](AskAtFailure &asked, bool &into) -> QCoro::Task<void> {
        try {
            const auto sending = asked.answerWith(CrashAnswer::once);
            co_await sending;
        } catch (const std::runtime_error &) {
            into = true;
        }
    }(*ask, raised);
    QCoro::waitFor(answering);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(throttleAllows(report.fingerprint));
}

TEST_F(AskAtFailureTest, AnAnswerGivenElsewhereLetsTheReportInHandGo)
{
    const auto ask = makeAsk();
    ASSERT_EQ(filed(*ask, reportOf(u"deaf"_s)), FailureFiling::offered);
    ASSERT_TRUE(ask->offersFor(u"deaf"_s, {u"desktop"_s}));
    int changes = 0;
    QObject::connect(ask.get(), &AskAtFailure::changed, [&changes] { ++changes; });

    consent->setReporting(true); // the settings window's switch

    EXPECT_FALSE(ask->offer());
    EXPECT_FALSE(ask->offersFor(u"deaf"_s, {u"desktop"_s}));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(answered(*ask, CrashAnswer::once));
    EXPECT_TRUE(sentOnce.isEmpty());
}

TEST_F(AskAtFailureTest, OffersOnlyForTheFailureOnScreen)
{
    const auto ask = makeAsk();
    ASSERT_EQ(filed(*ask, reportOf(u"deaf"_s)), FailureFiling::offered);
    EXPECT_TRUE(ask->offersFor(u"deaf"_s, {u"dictation"_s, u"desktop"_s}));
    EXPECT_FALSE(ask->offersFor(u"recogniser_stopped"_s, {u"desktop"_s})) << "another cause";
    EXPECT_FALSE(ask->offersFor(u"deaf"_s, {u"dictation"_s})) << "no failure there";

    // A later failure on the same surface replaces the one on screen.
    EXPECT_EQ(filed(*ask, reportOf(u"stalled"_s)), FailureFiling::dropped);
    EXPECT_FALSE(ask->offersFor(u"deaf"_s, {u"desktop"_s}));
    // The same failure again brings the button back.
    EXPECT_EQ(filed(*ask, reportOf(u"deaf"_s)), FailureFiling::dropped);
    EXPECT_TRUE(ask->offersFor(u"deaf"_s, {u"desktop"_s}));
    // An unseen failure does not change what is on screen.
    EXPECT_EQ(filed(*ask, reportOf(u"stalled"_s), false), FailureFiling::dropped);
    EXPECT_TRUE(ask->offersFor(u"deaf"_s, {u"desktop"_s}));

    int changes = 0;
    QObject::connect(ask.get(), &AskAtFailure::changed, [&changes] { ++changes; });
    ask->noteNotADefect(u"desktop"_s);
    EXPECT_FALSE(ask->offersFor(u"deaf"_s, {u"desktop"_s}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ask->offer()) << "the report stays in hand; only its button goes";
    ask->noteNotADefect(u"desktop"_s);
    EXPECT_EQ(changes, 1) << "nothing left to forget there";
}

TEST(ReportInHand, TheSameFailureHasTheSameFingerprintAndScreenTags)
{
    const ReportInHand base = reportOf(u"deaf"_s);
    ReportInHand otherStack = base;
    otherStack.stackTrace = u"#0 abs ffff @ libc.so.6"_s;
    otherStack.tags.append({u"retries"_s, u"3"_s});
    EXPECT_TRUE(base.isSameFailureAs(otherStack)) << "the stack and other tags do not count";

    const struct {
        const char *name;
        ReportInHand other;
    } different[] = {
        {"fingerprint", reportOf(u"stalled"_s)},
        {"cause", reportOf(u"deaf"_s, u"recogniser_stopped"_s)},
        {"surface", reportOf(u"deaf"_s, u"deaf"_s, u"dictation"_s)},
    };
    for (const auto &row : different)
        EXPECT_FALSE(base.isSameFailureAs(row.other)) << row.name;
    ReportInHand withoutModel = base;
    withoutModel.tags.removeLast();
    EXPECT_FALSE(base.isSameFailureAs(withoutModel)) << "model_on_device";
}

} // namespace
} // namespace kestrovale
