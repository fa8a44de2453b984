/*
 * Drives the analytics gate with an in-memory store and fake clients that write down their calls
 * and events. A test attaches a gate, changes the user's answers on the measurement object, and
 * calls settle() so that the queued steps finish before it looks at the fakes. The erase count and
 * the list of clients made show what the gate did in between. The last test takes a gate that is
 * already measuring and checks the form in which events reach the client.
 */
#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/analytics/measurement_store.h"
#include "kestrovale/analytics/testing/fake_measurement_client.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/speech/model_state.h"
#include "measuring_gate.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FakeMeasurementClient;

// Has 32 characters, the same length as a key the measurement makes itself.
const QString storedKey = u"PersonKeyOfThirtyTwoCharacters01"_s;

/// A gate over a fresh profile whose factory makes a new fake client each
/// time, keeping every one it made.
class GateTest : public ::testing::Test
{
protected:
    // The gate must live in a shared_ptr, because its queued steps call shared_from_this(). Both
    // callbacks read the fixture when a step runs, not when the gate is made. A second call
    // replaces the gate of the first.
    std::shared_ptr<DesktopAnalyticsGate> attached()
    {
        gate = std::make_shared<DesktopAnalyticsGate>(
            [this]() -> QCoro::Task<std::shared_ptr<MeasurementClient>> {
                if (failNextFactory) {
                    // Cleared before the throw, so just one attempt fails. The exception comes out
                    // where the gate awaits the factory.
                    failNextFactory = false;
                    throw std::runtime_error("no client");
                }
                auto client = std::make_shared<FakeMeasurementClient>();
                // Copied when the client is made, so holdStarts must be set before the gate gets
                // to its factory.
                client->holdStart = holdStarts;
                made.append(client);
                co_return client;
            },
            [this]() -> QCoro::Task<void> {
                ++erased;
                co_return;
            },
            measurement);
        gate->attach();
        return gate;
    }
    // Runs the event loop until the steps queued so far are done. A start still held has to be
    // released first, or this would go on waiting.
    void settle() { QCoro::waitFor(gate->settled()); }

    // Declared before the measurement, whose initializer uses it: members are initialized in the
    // order of declaration.
    std::shared_ptr<MemoryMeasurementStore> store = std::make_shared<MemoryMeasurementStore>();
    std::shared_ptr<DesktopMeasurement> measurement = std::make_shared<DesktopMeasurement>(
        DesktopMeasurementSettings{.store = store, .mayMakeKey = {}, .secureRandom = [](int count) {
                                       return std::optional(QByteArray(count, 'k'));
                                   }});
    std::shared_ptr<DesktopAnalyticsGate> gate;
    QList<std::shared_ptr<FakeMeasurementClient>> made;
    bool holdStarts = false;
    bool failNextFactory = false;
    int erased = 0;
};

TEST_F(GateTest, NothingIsMeasuredBeforeTheUserAgrees)
{
    attached();
    // The gate has applied no answer yet, so even the first "off" counts as a change and queues a
    // withdrawal. That is where the single erase comes from.
    settle();
    gate->track(appOpenedEvent());
    EXPECT_TRUE(made.isEmpty());
    EXPECT_FALSE(gate->client());
    EXPECT_FALSE(gate->deviceId());
    // A state file left by an earlier run is erased even without a client.
    EXPECT_EQ(erased, 1);
}

TEST_F(GateTest, AgreeingStartsAClientThatOpensWithAppOpened)
{
    attached();
    // Made after attach(), so a signal raised during it is not counted.
    QSignalSpy changed(gate.get(), &DesktopAnalyticsGate::clientChanged);
    measurement->setMeasuring(true);
    settle();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(gate->client(), made[0]);
    EXPECT_EQ(gate->deviceId(), u"FakeDeviceIdentifier22"_s);
    // No adopt call: the user agreed to measuring but not to counting devices together, so there
    // is no person key.
    EXPECT_EQ(made[0]->calls, QStringList{u"start"_s});
    ASSERT_EQ(made[0]->events.size(), 1);
    EXPECT_EQ(made[0]->events[0].name, u"app_opened"_s);
    EXPECT_EQ(changed.size(), 1);
}

// Attaching takes generation 1 and erases once. "On" takes 2, and its install waits in start().
// "Off" takes 3 and queues its withdrawal behind that install. Once released, the install sees 2
// against 3, opts its own client out and never puts it in use; the withdrawal then erases a second
// time.
TEST_F(GateTest, OffBeforeTheClientHasStartedSendsNothingAndErases)
{
    holdStarts = true;
    attached();
    settle();
    measurement->setMeasuring(true);
    // Lets the chain get as far as the held start. settle() would not return here.
    QCoreApplication::processEvents();
    ASSERT_EQ(made.size(), 1);
    measurement->setMeasuring(false);
    gate->track(appOpenedEvent());
    made[0]->releaseStart();
    settle();
    EXPECT_FALSE(gate->client());
    EXPECT_TRUE(made[0]->events.isEmpty());
    EXPECT_EQ(made[0]->calls, (QStringList{u"start"_s, u"optOut"_s}));
    EXPECT_EQ(erased, 2);
}

// The gate remembers that it reported the opening, and withdrawing does not reset this, so the
// second client starts with no events.
TEST_F(GateTest, AppOpenedGoesOnlyAfterTheFirstStartOfARun)
{
    attached();
    measurement->setMeasuring(true);
    settle();
    measurement->setMeasuring(false);
    settle();
    measurement->setMeasuring(true);
    settle();
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0]->calls, (QStringList{u"start"_s, u"optOut"_s}));
    EXPECT_EQ(made[1]->calls, QStringList{u"start"_s});
    EXPECT_TRUE(made[1]->events.isEmpty());
    EXPECT_EQ(gate->client(), made[1]);
}

TEST_F(GateTest, APersonKeyFollowsTheCountingChoice)
{
    attached();
    measurement->setMeasuring(true);
    // The key may reach the client during the install or through a later step. Both ways remember
    // it as handed over, so exactly one adopt is expected.
    measurement->setCounting(DesktopFleetCounting::granted);
    settle();
    ASSERT_EQ(made.size(), 1);
    const std::optional<QString> key = store->readText(DesktopMeasurement::personKeyKey.toString());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32);
    // Handed over once, however often the consent notifies.
    measurement->setCounting(DesktopFleetCounting::granted);
    measurement->setCounting(DesktopFleetCounting::refused);
    settle();
    EXPECT_EQ(made[0]->calls, (QStringList{u"start"_s, u"adopt "_s + *key, u"withdraw"_s}));
    EXPECT_FALSE(store->contains(DesktopMeasurement::personKeyKey.toString()));
}

TEST_F(GateTest, AKeyKeptWithoutCountingIsForgottenAtAttach)
{
    const struct {
        const char *label;
        std::optional<QString> counting;
        bool kept;
    } cases[] = {{"never asked", std::nullopt, false},
                 {"refused", u"refused"_s, false},
                 {"granted", u"granted"_s, true}};
    for (const auto &c : cases) {
        // A new store and measurement for each case, so that no answer or key carries over from
        // the one before.
        store = std::make_shared<MemoryMeasurementStore>();
        measurement = std::make_shared<DesktopMeasurement>(DesktopMeasurementSettings{.store = store});
        store->writeBool(DesktopMeasurement::measuringKey.toString(), true);
        // The key and the answers have to be in the store before attach(), which decides there
        // whether the key may stay.
        store->writeText(DesktopMeasurement::personKeyKey.toString(), storedKey);
        if (c.counting)
            store->writeText(DesktopMeasurement::countingKey.toString(), *c.counting);
        // The list gathers clients across gates, so without this the size check would fail from
        // the second case on.
        made.clear();
        attached();
        settle();
        EXPECT_EQ(store->contains(DesktopMeasurement::personKeyKey.toString()), c.kept) << c.label;
        ASSERT_EQ(made.size(), 1) << c.label;
        EXPECT_EQ(made[0]->calls.contains(u"adopt "_s + storedKey), c.kept) << c.label;
    }
}

TEST_F(GateTest, AFailingFactoryLeavesNothingMeasuredUntilTheNextChange)
{
    failNextFactory = true;
    attached();
    measurement->setMeasuring(true);
    settle();
    EXPECT_FALSE(gate->client());
    // The gate took "on" as applied although the factory failed, so another "on" alone would
    // change nothing. Going off and on again queues a fresh install.
    measurement->setMeasuring(false);
    measurement->setMeasuring(true);
    settle();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(gate->client(), made[0]);
    // The run's first started client still says the app opened.
    ASSERT_EQ(made[0]->events.size(), 1);
    EXPECT_EQ(made[0]->events[0].name, u"app_opened"_s);
}

// The download keeps its outcome but loses language and byte count, and the fault keeps its kind
// but loses language and engine seconds. An event of another name passes unchanged, engine
// included.
TEST(DesktopAnalyticsGateForms, DownloadsAndFaultsPassInTheirOnComputerForm)
{
    const testing::MeasuringGate measuring;
    EngineFaultObservation fault;
    fault.kind = EngineFault::nearLimit;
    fault.language = u"de-AT"_s;
    fault.engine = u"nemotron"_s;
    fault.engineSeconds = 30;
    fault.surface = FaultSurface::dictation;
    const AnalyticsEvent download
        = ModelDownloadEvent{u"de"_s, 1000, ModelDownloadOutcome::finished}.toEvent();
    const AnalyticsEvent other{u"voice_start"_s, {{u"engine"_s, u"t-one"_s}}, QVariantMap{}};
    measuring.gate->track(download);
    measuring.gate->track(fault.toEvent());
    measuring.gate->track(other);
    const QList<AnalyticsEvent> &events = measuring.client->events;
    // Three were tracked here; the one at index 0 is the app_opened the gate sends after its first
    // start.
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[1].properties, (QVariantMap{{u"outcome"_s, u"finished"_s}}));
    EXPECT_FALSE(events[2].properties.contains(u"lang"_s));
    EXPECT_FALSE(events[2].properties.contains(u"engine_seconds"_s));
    EXPECT_EQ(events[2].properties.value(u"kind"_s), u"near_limit"_s);
    EXPECT_EQ(events[3], other);
}

} // namespace
} // namespace kestrovale
