/*
 * Checks how one engine fault is split between analytics and filing. Doubles record what arrives
 * at each outlet, and the tests read those lists straight after `report`, with no wait in between.
 * `fault` builds the observations, both as input and for working out the expected report. The last
 * test leaves the reporter aside and checks how engine errors are turned into the code, detail and
 * model state that a fault carries.
 */
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "measuring_gate.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Used where no measuring gate stands in front, so its list holds just the reported faults and no
// "app_opened" event.
class RecordingAnalytics final : public Analytics
{
public:
    void track(const AnalyticsEvent &event) override { events.append(event); }
    QList<AnalyticsEvent> events;
};

/// Keeps what was filed, in order.
class RecordingFiling final : public EngineFaultFiling
{
public:
    struct Filed {
        ReportInHand report;
        bool seen = false;
    };

    QCoro::Task<FailureFiling> file(ReportInHand report, bool seen) override
    {
        // A QCoro task starts running when called, so the entry is in the list before `file`
        // returns, even if nobody awaits the task.
        filed.append({std::move(report), seen});
        co_return FailureFiling::dropped;
    }
    void noteNotADefect(const QString &surface) override { notDefects.append(surface); }

    QList<Filed> filed;
    QStringList notDefects;
};

// The fields other than kind and cause are fixed, so two calls with the same arguments describe
// the same fault. The tests lean on this when they rebuild a fault to compare tags and text.
EngineFaultObservation fault(EngineFault kind, std::optional<QString> cause = std::nullopt)
{
    EngineFaultObservation made;
    made.kind = kind;
    made.language = u"de-AT"_s;
    made.engine = u"nemotron"_s;
    made.engineSeconds = 30;
    made.surface = FaultSurface::dictation;
    made.cause = std::move(cause);
    return made;
}

// Four reports go in: two too slow, one refused permission, one deaf. Analytics gets all four,
// filing gets the deaf one, and the permission fault goes to `noteNotADefect`.
TEST(DesktopFaultReporter, CountsEveryFaultAndFilesOnlyDefects)
{
    // Built before the reporter, because its constructor waits until the gate has settled with
    // measuring on; faults reported after that reach the client.
    const kestrovale::testing::MeasuringGate measuring;
    const auto &sink = measuring.client;
    const auto filing = std::make_shared<RecordingFiling>();
    const DesktopFaultReporter reporter(measuring.gate, filing);

    reporter.report(fault(EngineFault::modelTooSlow));
    reporter.report(fault(EngineFault::modelTooSlow));
    reporter.report(fault(EngineFault::failed, u"permission"_s));
    reporter.report(fault(EngineFault::deaf, u"deaf"_s));

    // "app_opened" first, then each fault in its on-computer form.
    ASSERT_EQ(sink->events.size(), 5);
    for (const AnalyticsEvent &event : sink->events.mid(1)) {
        EXPECT_EQ(event.name, u"engine_fault"_s);
        EXPECT_FALSE(event.properties.contains(u"lang"_s));
    }
    // An assertion that stops the test, since `first()` on an empty list is undefined.
    ASSERT_EQ(filing->filed.size(), 1);
    const RecordingFiling::Filed &filed = filing->filed.first();
    EXPECT_TRUE(filed.seen);
    const ReportInHand &report = filed.report;
    EXPECT_EQ(report.where, u"engine_deaf"_s);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(report.fingerprint, (QStringList{u"engine-fault"_s, u"deaf"_s, u"nemotron"_s}));
    EXPECT_EQ(report.tags, fault(EngineFault::deaf, u"deaf"_s).reportTags());
    EXPECT_EQ(report.error.text(), DesktopFaultError{fault(EngineFault::deaf, u"deaf"_s)}.text());
    EXPECT_TRUE(report.stackTrace.startsWith(u"#0 abs "_s)) << "taken where the fault was filed";
    // The too-slow faults carry no cause, so only the permission fault withdraws an offer.
    EXPECT_EQ(filing->notDefects, QStringList{u"dictation"_s});
}

TEST(DesktopFaultReporter, ToleratesMissingDoors)
{
    // Each door still gets the fault when the other is missing.
    const struct {
        bool analytics;
        bool filing;
    } cases[] = {{false, false}, {false, true}, {true, false}};
    for (const auto &c : cases) {
        // The null pointer goes to the reporter as it is, so the first case, with neither outlet,
        // passes if both reports simply return.
        const auto sink = c.analytics ? std::make_shared<RecordingAnalytics>() : nullptr;
        const auto filing = c.filing ? std::make_shared<RecordingFiling>() : nullptr;
        const DesktopFaultReporter reporter(sink, filing);
        reporter.report(fault(EngineFault::deaf, u"deaf"_s));
        reporter.report(fault(EngineFault::failed, u"permission"_s));
        const std::string name = std::string(c.analytics ? "analytics" : "no analytics") + ", "
            + (c.filing ? "filing" : "no filing");
        // One deaf and one permission fault make two events here, against one filed report and one
        // withdrawn offer below.
        if (sink) {
            EXPECT_EQ(sink->events.size(), 2) << name;
        }
        if (filing) {
            ASSERT_EQ(filing->filed.size(), 1) << name;
            EXPECT_EQ(filing->filed.first().report.where, u"engine_deaf"_s) << name;
            EXPECT_EQ(filing->notDefects, QStringList{u"dictation"_s}) << name;
        }
    }
}

TEST(EngineFaultErrorOf, TakesCodeAndDetailOfRecognitionFailuresOnly)
{
    // An unfamiliar code is not passed on: "error_made_up" comes out as "error_unknown", while the
    // detail text is kept unchanged.
    const auto failure = engineFaultErrorOf(ListeningError{
        RecognitionFailure(u"error_made_up"_s, false, 0, u"src/NSPOSIXErrorDomain/5"_s)});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, u"error_unknown"_s);
    EXPECT_EQ(failure->detail, u"src/NSPOSIXErrorDomain/5"_s);
    EXPECT_FALSE(failure->modelOnDevice);
    // A time-out gives no error at all, unlike the start failure below, which gives one without a
    // code but with the model's presence.
    EXPECT_FALSE(engineFaultErrorOf(ListeningError{ListeningTimeOut{u"the recogniser never answered"_s}}));
    const auto start = engineFaultErrorOf(ListeningError{SpeechModelStartFailure{u"broken"_s, true}});
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->code);
    EXPECT_EQ(start->modelOnDevice, true);

    // A pack that fails to load is already on the device; one that fails on the connection is not.
    EXPECT_EQ(engineFaultErrorOf(SpeechPackFailure{ModelFailureKind::load}).modelOnDevice, true);
    EXPECT_EQ(engineFaultErrorOf(SpeechPackFailure{ModelFailureKind::connection}).modelOnDevice, false);

    // A missing language caused by a pack that would not load counts as a defect, whereas the
    // "permission" cause in the first test does not.
    const EngineFaultObservation made = fault(EngineFault::failed)
                                            .because(
                                                u"language_unavailable"_s,
                                                engineFaultErrorOf(SpeechPackFailure{ModelFailureKind::load}),
                                                false, 0, EngineTrigger::start);
    EXPECT_TRUE(made.isDefect());
}

} // namespace
