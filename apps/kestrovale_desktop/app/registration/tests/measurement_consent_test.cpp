/*
 * Runs the main engine against a loopback collector for usage data and a loopback ingest for crash
 * reports, and checks what reaches each before an answer, after a no and after a yes. Events go in
 * through the gate and the fault reporter; results are read from the two receivers and the support
 * folder. Engine, collector and crash sender share one virtual clock, so a test starts the timed
 * uploads by advancing it. After changing an answer, a test lets the gate settle before it tracks
 * or counts anything.
 */
#include "kestrovale/analytics/amplitude_analytics.h"
#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/analytics/testing/loopback_collector.h"
#include "kestrovale/crash/testing/fake_ingest.h"
#include "kestrovale/desktop_crash/desktop_crash_gate.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/speech/model_state.h"
#include "main_engine.h"

#include <QCoroTask>
#include <QDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::LoopbackCollector;

const QString apiKey = u"0123456789abcdef0123456789abcdef"_s;

/// A Debian laptop's facts.
struct DebianProbe final : DeviceProbe {
    DesktopDeviceFacts read() const override
    {
        // The two version values differ, 6.1.0 and 12, so a record that says 12 can only have
        // taken it from osName.
        return {.os = u"linux"_s, .osVersion = u"6.1.0"_s, .osName = u"Debian GNU/Linux 12 (bookworm)"_s};
    }
};

/// The object's members, whatever their order.
nlohmann::json membersOf(const OrderedJson &object)
{
    // Text parsed into the plain json type gets its object keys sorted, so {b, a} and {a, b}
    // compare equal; the ordered type compares members in sequence.
    return nlohmann::json::parse(object.dump());
}

/// A fresh profile whose usage data and crash reports would go to a
/// collector and a crash ingest on loopback.
class MeasurementConsentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The collector and the crash sender must be in the inputs before configure() takes them,
        // as the services are built from them there.
        DependencyInputs inputs = main.inputs();
        inputs.analyticsCollector = AnalyticsCollector{.endpoint = collector.endpoint(), .apiKey = apiKey};
        inputs.createDeviceProbe = [] { return std::make_unique<DebianProbe>(); };
        inputs.crashSender = [this](const std::optional<QString> &release) {
            return std::make_unique<MinimalCrashSender>(ingest.dsn(), release,
                                                        CrashSenderSettings{.makeClient = {},
                                                                            .timers = clock,
                                                                            .wallClock = clock,
                                                                            .eventIdBytes = {}});
        };
        ASSERT_TRUE(main.configure(std::move(inputs)));
        const ServiceLocator &services = main.engine.services();
        gate = services.find<DesktopAnalyticsGate>();
        measurement = services.find<DesktopMeasurement>();
        crashConsent = services.find<DesktopCrashConsent>();
        faults = services.find<DesktopFaultReporter>();
        ASSERT_TRUE(gate && measurement && crashConsent && faults);
        settleGate();
    }
    void TearDown() override
    {
        settleGate();
        main.settle();
    }

    // Waits for the gate's pending change, then for its client to report idle. With no client, or
    // one of another type, the cast gives null and only the first wait applies.
    void settleGate()
    {
        QCoro::waitFor(gate->settled());
        if (const auto client = std::dynamic_pointer_cast<AmplitudeAnalytics>(gate->client())) {
            ASSERT_TRUE(testing::waitUntil([&] { return client->isIdle(); }));
        }
    }
    /// One tick of the upload timer, and the upload it starts.
    void passUploadTick()
    {
        // The clock moves by exactly one flush interval; without the wait that follows, requests
        // could be counted while the upload is still under way.
        clock->advance(AmplitudeAnalytics::flushInterval);
        settleGate();
        testing::drainEvents();
    }
    bool analyticsFolderExists() const { return QDir(main.support() + u"/analytics"_s).exists(); }

    // language and engineSeconds are filled in as well, though the usage record the last test
    // expects holds neither of them.
    static EngineFaultObservation deafFault()
    {
        EngineFaultObservation fault;
        fault.kind = EngineFault::deaf;
        fault.language = u"de-AT"_s;
        fault.engine = u"nemotron"_s;
        fault.engineSeconds = 30;
        fault.surface = FaultSurface::prompter;
        fault.cause = u"deaf"_s;
        return fault;
    }

    // Declared first because the engine and the collector take it when they are built. Members go
    // in reverse order, so the service pointers below are released before the engine.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    MainEngine main{clock};
    LoopbackCollector collector{*clock};
    testing::FakeIngest ingest;
    std::shared_ptr<DesktopAnalyticsGate> gate;
    std::shared_ptr<DesktopMeasurement> measurement;
    std::shared_ptr<DesktopCrashConsent> crashConsent;
    std::shared_ptr<DesktopFaultReporter> faults;
};

TEST_F(MeasurementConsentTest, NothingLeavesBeforeTheUserAgreesNorAfterTheyDecline)
{
    // A read that covered most of its script makes both questions due; an
    // engine fault on the way is counted and offered as a report.
    measurement->noteReadEnded(0.6);
    crashConsent->noteReadEnded(0.6);
    EXPECT_TRUE(measurement->askDue());
    EXPECT_TRUE(crashConsent->askDue());
    faults->report(deafFault());
    gate->track(ModelDownloadEvent{u"de"_s, 1000, ModelDownloadOutcome::finished}.toEvent());
    // Both events were made before any answer; the tick gives them the chance to leave, so the
    // empty receivers at the end cover them too.
    passUploadTick();

    // "Don’t send", then "Don’t share".
    crashConsent->setReporting(false);
    measurement->setMeasuring(false);
    settleGate();
    gate->track(appOpenedEvent());
    passUploadTick();
    passUploadTick();

    EXPECT_TRUE(collector.requests.isEmpty());
    EXPECT_EQ(ingest.requests(), 0);
    EXPECT_FALSE(gate->client());
    EXPECT_FALSE(analyticsFolderExists());
    EXPECT_TRUE(measurement->answered());
    EXPECT_FALSE(measurement->askDue());
}

TEST_F(MeasurementConsentTest, AFaultReachesTheCrashIngestOnceReportsAreOn)
{
    // The other side of the test before: the same fault does leave once
    // the user said yes to crash reports, and only to the crash ingest.
    crashConsent->setReporting(true);
    const auto crashGate = main.engine.services().find<DesktopCrashGate>();
    ASSERT_TRUE(crashGate);
    // The fault is reported only after the gate has settled on the new answer, so the result does
    // not depend on how fast that goes.
    QCoro::waitFor(crashGate->settled());
    faults->report(deafFault());
    ASSERT_TRUE(testing::waitUntil([&] { return ingest.requests() == 1; }));
    EXPECT_TRUE(QString::fromUtf8(ingest.bodies.value(0)).contains(u"engine_deaf"_s));
    // Usage data has no answer yet, and a yes to crash reports must not stand in for one: the
    // collector stays empty even after a tick.
    passUploadTick();
    EXPECT_TRUE(collector.requests.isEmpty());
}

TEST_F(MeasurementConsentTest, SwitchedOnTheAppOpensInTheFirstBatchSwitchedOffEverythingGoes)
{
    measurement->setMeasuring(true);
    settleGate();
    ASSERT_TRUE(gate->deviceId());
    EXPECT_EQ(gate->deviceId()->size(), 22);
    EXPECT_TRUE(analyticsFolderExists());

    passUploadTick();
    ASSERT_TRUE(testing::waitUntil([&] { return !collector.requests.isEmpty(); }));
    ASSERT_EQ(collector.requests.size(), 1);
    // The test itself tracks no event before this; the single record comes from switching
    // measuring on.
    const QList<OrderedJson> records = collector.records();
    ASSERT_EQ(records.size(), 1);
    const OrderedJson &opened = records[0];
    EXPECT_EQ(opened.value("event_type", std::string()), "app_opened");
    EXPECT_EQ(opened.value("ip", std::string()), "0.0.0.0");
    EXPECT_EQ(opened.value("platform", std::string()), "linux");
    EXPECT_EQ(opened.value("os_version", std::string()), "12");
    EXPECT_EQ(QString::fromStdString(opened.value("device_id", std::string())), *gate->deviceId());

    measurement->setMeasuring(false);
    settleGate();
    EXPECT_FALSE(gate->deviceId());
    EXPECT_FALSE(analyticsFolderExists());
    gate->track(appOpenedEvent());
    passUploadTick();
    passUploadTick();
    // The one request is the batch from before the switch-off; the event tracked afterwards adds
    // none in two ticks.
    EXPECT_EQ(collector.requests.size(), 1);
}

TEST_F(MeasurementConsentTest, FaultsAndDownloadsArriveInTheirOnComputerFormFieldByField)
{
    measurement->setMeasuring(true);
    settleGate();
    faults->report(deafFault());
    gate->track(ModelDownloadEvent{u"de"_s, 1000, ModelDownloadOutcome::finished}.toEvent());
    passUploadTick();
    // Three records: app_opened from the switch-on at index 0, then the fault at 1 and the
    // download at 2, in the order they were tracked.
    ASSERT_TRUE(testing::waitUntil([&] { return collector.records().size() == 3; }));
    const QList<OrderedJson> records = collector.records();
    EXPECT_EQ(records[1].value("event_type", std::string()), "engine_fault");
    // Every record says what kind of device it comes from.
    EXPECT_EQ(membersOf(records[1].at("event_properties")),
              membersOf(parseJson(uR"({"kind": "deaf", "engine": "nemotron", "after_switch": false,
                                      "surface": "prompter", "allowed_below_floor": false,
                                      "dont_switch": false, "cause": "deaf", "device_class": "desktop"})"_s)));
    EXPECT_EQ(records[2].value("event_type", std::string()), "model_download");
    // The language de and the figure 1000 given to the event do not appear here; comparing whole
    // objects would fail on an extra member.
    EXPECT_EQ(membersOf(records[2].at("event_properties")),
              membersOf(parseJson(uR"({"outcome": "finished", "device_class": "desktop"})"_s)));
}

} // namespace
} // namespace kestrovale
