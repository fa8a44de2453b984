/*
 * Runs the analytics client against a local HTTP server while a virtual clock supplies its time.
 * The fixture ties them together: one clock object serves as wall clock, monotonic clock and timer
 * source, and one store keeps the state file in a temporary directory. The usual path is settings,
 * started, track, then settle for work already under way or pass for work that waits on a timer,
 * and after that the requests, the queue count and the file are checked. Tests that need an
 * earlier state write the file before the client starts.
 */
#include "kestrovale/analytics/amplitude_analytics.h"

#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/analytics/voice_start_event.h"
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/analytics/testing/loopback_collector.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::LoopbackCollector;
using testing::VirtualClock;
using testing::waitUntil;

// 86,400,000 ms, used to place a minting time a whole number of days before startMs.
constexpr qint64 dayMs = 24LL * 60 * 60 * 1000;
const QString apiKey = u"0123456789abcdef0123456789abcdef"_s;
// The two person keys have 32 and 22 characters, so both accepted lengths are in use.
const QString personKey = u"PersonKeyOfThirtyTwoCharacters01"_s;
const QString otherPersonKey = u"AnotherPersonKeyOf22ch"_s;

QString mintTestIdentifier()
{
    // Sixteen bytes are 128 bits, and at 6 bits a character that makes 22 characters once the
    // padding is left off. The URL form of the alphabet uses - and _ in place of + and /.
    QByteArray bytes(16, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding
                                              | QByteArray::OmitTrailingEquals));
}

class AmplitudeAnalyticsTest : public ::testing::Test
{
protected:
    AmplitudeAnalyticsTest()
    {
        // The clock must be set before a client is built, since the expected record times and
        // minting ages are counted from startMs.
        m_clock->setWallClock(DateTime::fromMillisecondsSinceEpoch(startMs, true));
        EXPECT_EQ(m_clock->currentUtc().millisecondsSinceEpoch(), startMs);
    }

    AmplitudeAnalyticsSettings settings(std::optional<QString> person = std::nullopt) const
    {
        // The store is shared by the clients of one test, so a second client restores what the
        // first one left. The same clock goes in three times so that timers and timestamps move
        // together.
        return {.store = m_store,
                .appVersion = u"1.2.3"_s,
                .personKey = person,
                .installContext = AnalyticsInstallContext::of(u"de"_s, AnalyticsCpuArch::x64, false,
                                                              AnalyticsFormFactor::laptop,
                                                              AnalyticsOsName::linux, u"12"_s, u"de_DE"_s),
                .mintIdentifier = mintTestIdentifier,
                .endpoint = m_collector.endpoint(),
                .apiKey = apiKey,
                .wallClock = m_clock,
                .monotonicClock = m_clock,
                .timers = m_clock};
    }
    std::unique_ptr<AmplitudeAnalytics> started(AmplitudeAnalyticsSettings given)
    {
        auto client = std::make_unique<AmplitudeAnalytics>(std::move(given));
        // Runs the event loop until start has finished, so callers can check the restored
        // identifier and queue straight away.
        QCoro::waitFor(client->start());
        return client;
    }
    void settle(const AmplitudeAnalytics &client) const
    {
        // A fatal assertion leaves this helper but not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(waitUntil([&] { return client.isIdle(); }));
    }
    /// Moves virtual time on in steps of the upload timer, letting each
    /// upload finish before the next tick.
    void pass(const AmplitudeAnalytics &client, std::chrono::seconds duration) const
    {
        // A duration of 120 s gives ticks at 30, 60, 90 and 120 s; one that is no multiple of 30 s
        // is rounded up. One big jump would not leave the loopback server time to answer between
        // ticks.
        for (auto elapsed = 0s; elapsed < duration; elapsed += 30s) {
            m_clock->advance(30s);
            settle(client);
        }
    }
    void trackMany(AmplitudeAnalytics &client, int count) const
    {
        for (int index = 0; index < count; ++index) {
            client.track(appOpenedEvent());
            // The step gives events stamps of their own: from a fresh fixture the first is at
            // startMs and the 501st at startMs + 500.
            m_clock->stepWallClock(1ms);
        }
    }
    OrderedJson stateFile() const
    {
        QFile file(path());
        // A file that can't be opened gives a null value, not an empty object.
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return parseJson(QString::fromUtf8(file.readAll()));
    }
    void writeState(const OrderedJson &state) const
    {
        // Opening a file for writing does not create its directory, and no client may have run yet
        // to make it.
        QDir().mkpath(m_root.path() + u"/analytics"_s);
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(state.dump()));
    }
    QString path() const { return m_root.path() + u"/analytics/state.json"_s; }

    static constexpr qint64 startMs = 1'750'000'000'000;
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>();
    // Must stay above m_store, whose initializer calls path() and so reads this directory.
    QTemporaryDir m_root;
    std::shared_ptr<FileAnalyticsStore> m_store = std::make_shared<FileAnalyticsStore>(
        FileAnalyticsStoreSettings{.path = path()});
    // Built after m_clock because it takes a reference to it and reads the time at once.
    LoopbackCollector m_collector{*m_clock};
};

/// The record with its random identifiers checked for shape and blanked.
OrderedJson withoutRandomIds(OrderedJson record)
{
    for (const char *key : {"device_id", "insert_id"}) {
        // A missing key gives an empty string and fails the length check. Writing the star over an
        // existing key keeps its place, so the dumped text can still be compared in order.
        EXPECT_EQ(record.value(key, std::string()).size(), 22u) << key;
        record[key] = "*";
    }
    return record;
}

// Holds the event as tracked and, as JSON text, the event's own properties expected at the
// collector; the device properties are added in the loop because the rows share them.
struct FieldCase {
    const char *label;
    AnalyticsEvent event;
    const char *eventProperties;
};

TEST_F(AmplitudeAnalyticsTest, EachEventReachesTheCollectorFieldByField)
{
    EngineFaultObservation fault;
    fault.kind = EngineFault::fellBack;
    // Language and seconds are filled in to show that they are gone from the record once
    // onComputer has been applied.
    fault.language = u"de_de"_s;
    fault.engine = u"t-one"_s;
    fault.engineSeconds = 41;
    fault.trigger = EngineTrigger::languageSwitch;
    // Over the upper bound on purpose: the record must say 3.
    fault.retries = 7;
    const FieldCase rows[] = {
        {"app opened", appOpenedEvent(), R"({})"},
        {"voice start", voiceStartEvent(u"t-one"_s, VoiceStartOutcome::listening),
         R"({"engine":"t-one","outcome":"listening"})"},
        {"cast received", castReceivedEvent(ScreenKind::tablet), R"({"from_kind":"tablet"})"},
        {"engine fault", fault.toEvent().onComputer(),
         R"({"after_switch":false,"allowed_below_floor":false,"dont_switch":false,"engine":"t-one",)"
         R"("kind":"fell_back","retries":3,"surface":"desktop","trigger":"switch"})"},
        {"model download", modelDownloadEvent(u"de"_s, 100, ModelDownloadOutcome::finished).onComputer(),
         R"({"outcome":"finished"})"},
    };
    auto client = started(settings());
    for (const FieldCase &row : rows)
        client->track(row.event);
    // Five events stay below the batch size of 25, so nothing goes out until the 30 s tick, and
    // then they share one request.
    pass(*client, 30s);
    const QList<OrderedJson> records = m_collector.records();
    ASSERT_EQ(records.size(), qsizetype(std::size(rows)));
    ASSERT_EQ(m_collector.requests.size(), 1);
    EXPECT_EQ(m_collector.requests[0].body.at("api_key"), apiKey.toStdString());
    EXPECT_EQ(m_collector.requests[0].contentType, "application/json");
    for (qsizetype index = 0; index < records.size(); ++index) {
        OrderedJson properties = parseJson(QString::fromLatin1(rows[index].eventProperties));
        // These follow the event's own properties, in this order. The comparison is between dumped
        // strings, so a change of order fails as a change of value does.
        properties["device_class"] = "desktop";
        properties["form_factor"] = "laptop";
        properties["cpu_arch"] = "x64";
        properties["emulated"] = false;
        // Every record has the time startMs because the clock stands still while the rows are
        // tracked. The fixture's "de" arrives as "DE" and its "de_DE" as "de-DE".
        const OrderedJson expected = {{"event_type", rows[index].event.name.toStdString()},
                                      {"device_id", "*"},
                                      {"time", startMs},
                                      {"insert_id", "*"},
                                      {"event_properties", properties},
                                      {"ip", "0.0.0.0"},
                                      {"platform", "linux"},
                                      {"os_name", "linux"},
                                      {"country", "DE"},
                                      {"os_version", "12"},
                                      {"language", "de-DE"},
                                      {"app_version", "1.2.3"}};
        EXPECT_EQ(withoutRandomIds(records[index]).dump(), expected.dump()) << rows[index].label;
        // The device identifier is common to the batch, while the insert identifier belongs to a
        // single record.
        EXPECT_EQ(records[index].at("device_id"), records[0].at("device_id"));
    }
    EXPECT_NE(records[0].at("insert_id"), records[1].at("insert_id"));
    EXPECT_EQ(client->deviceId(), fromJsonString(records[0].at("device_id").get<std::string>()));
}

TEST_F(AmplitudeAnalyticsTest, FreeTextAndUnlistedEventsNeverLeave)
{
    auto client = started(settings());
    // Just outcome gets through. The engine value is not a known token, script_path and
    // device_name are not on the event's list, and the given device_class is replaced by the
    // client's own "desktop".
    client->track({.name = u"voice_start"_s,
                   .properties = {{u"engine"_s, u"Chapter one: it was a dark night"_s},
                                  {u"outcome"_s, u"listening"_s},
                                  {u"script_path"_s, u"/home/someone/speech.md"_s},
                                  {u"device_name"_s, u"someone-laptop"_s},
                                  {u"device_class"_s, u"phone"_s}}});
    // An event whose name is not on the list is dropped whole, which is why three calls give two
    // records.
    client->track({.name = u"script_text"_s, .properties = {{u"text"_s, u"the whole script"_s}}});
    // A list is no admissible value even around a plain word, so the property goes but the event
    // is still sent.
    client->track({.name = u"cast_received"_s, .properties = {{u"from_kind"_s, QVariantList{u"tv"_s}}}});
    pass(*client, 30s);
    const QList<OrderedJson> records = m_collector.records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(
        records[0].at("event_properties").dump(),
        R"({"outcome":"listening","device_class":"desktop","form_factor":"laptop","cpu_arch":"x64","emulated":false})");
    EXPECT_EQ(records[1].at("event_properties").dump(),
              R"({"device_class":"desktop","form_factor":"laptop","cpu_arch":"x64","emulated":false})");
}

TEST_F(AmplitudeAnalyticsTest, OfflineTheNewest500StayQueuedAndOnDisk)
{
    const testing::ClosedLocalPort closed;
    auto given = settings();
    // No server answers on this port, so uploads fail and the queue can shrink only through its
    // own limit.
    given.endpoint = QUrl(u"http://127.0.0.1:%1/2/httpapi"_s.arg(closed.port()));
    auto client = started(given);
    // One more than the queue holds. The stamps run from startMs to startMs + 500, and the first
    // has to make room for the last.
    trackMany(*client, 501);
    settle(*client);
    EXPECT_EQ(client->queuedCount(), 500);
    const OrderedJson queue = stateFile().at("queue");
    ASSERT_EQ(queue.size(), 500u);
    EXPECT_EQ(queue.front().at("time"), startMs + 1) << "the oldest record went";
    EXPECT_EQ(queue.back().at("time"), startMs + 500);
}

TEST_F(AmplitudeAnalyticsTest, The25thEventUploadsAtOnceAndLaterOnesFollowInTheSameLoop)
{
    auto client = started(settings());
    // One short of a full batch, so the requests stay empty even after the client has settled.
    trackMany(*client, 24);
    settle(*client);
    EXPECT_TRUE(m_collector.requests.isEmpty());
    // The first of these makes 25 and sets off the upload. The second must go out in a request of
    // its own without waiting for a timer, hence the check for second 0 below.
    trackMany(*client, 2);
    settle(*client);
    ASSERT_EQ(m_collector.requests.size(), 2);
    EXPECT_EQ(m_collector.requests[0].body.at("events").size(), 25u);
    EXPECT_EQ(m_collector.requests[1].body.at("events").size(), 1u);
    EXPECT_EQ(m_collector.requests[1].atSeconds, 0);
    EXPECT_EQ(client->queuedCount(), 0);
    EXPECT_EQ(stateFile().at("queue"), OrderedJson::array());
}

TEST_F(AmplitudeAnalyticsTest, BusyAnswersHoldTheBatchAndBackOff)
{
    // The first 25 records are refused at 0 s and again at 30 s after a 30 s wait, then accepted
    // at 90 s after a 60 s wait. The other 25 and 10 follow at once, which gives three requests at
    // 90 s.
    m_collector.statuses = {429, 429, 200};
    auto client = started(settings());
    trackMany(*client, 60);
    settle(*client);
    pass(*client, 120s);
    QList<qint64> times;
    for (const auto &request : m_collector.requests) {
        times.append(request.atSeconds);
        EXPECT_LE(request.body.at("events").size(), 25u);
    }
    EXPECT_EQ(times, (QList<qint64>{0, 30, 90, 90, 90}));
    // A busy answer removes nothing from the queue, so the first 25 records arrive three times:
    // 110 records for 60 events.
    EXPECT_EQ(m_collector.records().size(), 25 * 2 + 60) << "each busy answer held its batch";
    EXPECT_EQ(client->queuedCount(), 0);
}

TEST_F(AmplitudeAnalyticsTest, TheWaitDoublesUpTo900SecondsAndASuccessResetsIt)
{
    // Eight refusals are enough to reach the upper limit and stay there for three waits; the ninth
    // request finds the script empty and gets 200.
    m_collector.statuses = QList<int>(8, 503);
    auto client = started(settings());
    trackMany(*client, 25);
    settle(*client);
    // The eight waits add up to 3630 s, so this runs one tick past the ninth request.
    pass(*client, 3660s);
    QList<qint64> gaps;
    for (qsizetype index = 1; index < m_collector.requests.size(); ++index)
        gaps.append(m_collector.requests[index].atSeconds - m_collector.requests[index - 1].atSeconds);
    // Doubling 480 would give 960, which the limit cuts to 900.
    EXPECT_EQ(gaps, (QList<qint64>{30, 60, 120, 240, 480, 900, 900, 900}));
    EXPECT_EQ(client->queuedCount(), 0) << "the ninth answer, a 200, took the batch";

    // A single failure after the success must wait 30 s again. If the old wait were still in
    // force, the retry would not come within the 30 s passed below.
    m_collector.statuses = {500};
    const qsizetype before = m_collector.requests.size();
    trackMany(*client, 25);
    settle(*client);
    pass(*client, 30s);
    ASSERT_EQ(m_collector.requests.size(), before + 2);
    EXPECT_EQ(m_collector.requests.back().atSeconds - m_collector.requests[before].atSeconds, 30);
}

TEST_F(AmplitudeAnalyticsTest, ARejectedBatchIsDroppedAndTheNextGoesAtOnce)
{
    // Unlike 429 or a 5xx answer, 400 drops the batch: sending the same records again would hold
    // up those behind them. The remaining 5 go out at second 0, with no wait.
    m_collector.statuses = {400};
    auto client = started(settings());
    trackMany(*client, 30);
    settle(*client);
    ASSERT_EQ(m_collector.requests.size(), 2);
    EXPECT_EQ(m_collector.requests[0].body.at("events").size(), 25u);
    EXPECT_EQ(m_collector.requests[1].body.at("events").size(), 5u);
    EXPECT_EQ(m_collector.requests[1].atSeconds, 0);
    // Two more ticks show that the 25 rejected records are not tried again.
    pass(*client, 60s);
    EXPECT_EQ(m_collector.requests.size(), 2);
}

TEST_F(AmplitudeAnalyticsTest, AnUnconfiguredBuildNeverUploads)
{
    struct Row {
        const char *label;
        QUrl endpoint;
        QString key;
    };
    // The third row differs from a valid key only in letter case, so the shape check must insist
    // on lower case.
    const Row rows[] = {{"no host", QUrl(), apiKey},
                        {"no key", m_collector.endpoint(), QString()},
                        {"a key of the wrong shape", m_collector.endpoint(), apiKey.toUpper()}};
    for (const Row &row : rows) {
        auto given = settings();
        given.endpoint = row.endpoint;
        given.apiKey = row.key;
        auto client = started(given);
        // Thirty events pass the batch size and the 60 s below pass the timer, so both ways of
        // starting an upload are tried.
        trackMany(*client, 30);
        settle(*client);
        pass(*client, 60s);
        EXPECT_TRUE(m_collector.requests.isEmpty()) << row.label;
        EXPECT_EQ(client->queuedCount(), 30) << row.label;
        // Empties the queue and removes the stored state. Otherwise the next row's client would
        // restore these 30 events from the shared store and count 60.
        QCoro::waitFor(client->optOut());
    }
    EXPECT_EQ(builtInAnalyticsEndpoint(), QUrl()) << "the default build has no collector";
    EXPECT_EQ(builtInAnalyticsApiKey(), QString());
}

TEST_F(AmplitudeAnalyticsTest, OptingOutDuringAnUploadErasesEverything)
{
    auto client = started(settings());
    std::optional<QCoro::Task<void>> optingOut;
    // Called from the server's handler, so the opt-out begins while the client still waits for the
    // answer to its first batch. The check on optingOut keeps a further request from starting a
    // second one.
    m_collector.onRequest = [&] {
        if (!optingOut)
            optingOut.emplace(client->optOut());
    };
    trackMany(*client, 30);
    // Both conditions are needed: the opt-out task must be done and the interrupted upload must
    // have ended before the erased state is looked at.
    ASSERT_TRUE(waitUntil([&] { return optingOut && optingOut->isReady() && client->isIdle(); }));
    EXPECT_EQ(client->queuedCount(), 0);
    EXPECT_EQ(client->deviceId(), std::nullopt);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(QDir(m_root.path() + u"/analytics"_s).exists());
    // Tracking after the opt-out must neither send anything nor bring the state file back.
    client->track(appOpenedEvent());
    pass(*client, 60s);
    EXPECT_EQ(m_collector.requests.size(), 1);
    EXPECT_FALSE(QFile::exists(path()));
}

// A record that restore accepts as it stands, for tests to spoil in one place. Its device
// identifier and device class differ from the client's, so a test can see them being replaced.
OrderedJson storedRecord(const char *type = "app_opened")
{
    return {{"event_type", type},
            {"device_id", "OldDeviceIdOf22Charact"},
            {"time", 5},
            {"insert_id", "InsertIdOf22Characters"},
            {"event_properties", {{"device_class", "phone"}}},
            {"ip", "0.0.0.0"}};
}

TEST_F(AmplitudeAnalyticsTest, RestoreReadmitsOnlySoundRecordsUnderTheCurrentIdentity)
{
    struct Row {
        const char *label;
        OrderedJson record;
        bool kept;
    };
    OrderedJson unknownKey = storedRecord();
    unknownKey["city"] = "Oslo";
    OrderedJson realTime = storedRecord();
    realTime["time"] = 5.5;
    OrderedJson shortInsertId = storedRecord();
    shortInsertId["insert_id"] = "InsertIdOf21Character";
    OrderedJson notAllowed = storedRecord("voice_start");
    // The value "t-one" is a good token, so the record fails on the property name alone. A live
    // event merely loses such a property, but a stored record is refused whole.
    notAllowed["event_properties"] = {{"engine", "t-one"}, {"script", "t-one"}};
    OrderedJson freeText = storedRecord("voice_start");
    // The opposite case: the name is allowed and the value is not a token.
    freeText["event_properties"] = {{"engine", "my secret script"}};
    OrderedJson infinite = storedRecord("tracking_lost");
    infinite["event_properties"] = {{"ms_to_recover", std::numeric_limits<double>::infinity()}};
    OrderedJson sound = storedRecord("voice_start");
    sound["event_properties"] = {{"engine", "t-one"}, {"outcome", "listening"}};
    const Row rows[] = {
        {"unknown key", unknownKey, false},
        {"real time", realTime, false},
        {"short insert id", shortInsertId, false},
        {"property not allowed", notAllowed, false},
        {"free text", freeText, false},
        {"infinite real", infinite, false},
        {"unlisted type", storedRecord("script_text"), false},
        {"sound", sound, true},
    };
    OrderedJson queue = OrderedJson::array();
    for (const Row &row : rows)
        queue.push_back(row.record);
    writeState({{"v", 2}, {"device_id", "KeptDeviceIdOf22Chars_"}, {"minted_at", startMs}, {"queue", queue}});
    auto client = started(settings());
    EXPECT_EQ(client->deviceId(), u"KeptDeviceIdOf22Chars_"_s);
    // Of eight stored records one is left, and the bad ones did not stop the good one from being
    // restored.
    ASSERT_EQ(client->queuedCount(), 1);
    pass(*client, 30s);
    ASSERT_EQ(m_collector.records().size(), 1);
    const OrderedJson resent = m_collector.records().front();
    // The record goes out under the identifier in force now and with the current device class, but
    // keeps its insert_id, by which the collector can recognise a repeated record.
    EXPECT_EQ(resent.at("device_id"), "KeptDeviceIdOf22Chars_");
    EXPECT_EQ(resent.at("insert_id"), "InsertIdOf22Characters");
    EXPECT_EQ(resent.at("event_properties").at("device_class"), "desktop");
    EXPECT_EQ(resent.at("event_properties").at("engine"), "t-one");
}

TEST_F(AmplitudeAnalyticsTest, TheStoredIdentityIsKeptRotatedOrIgnored)
{
    struct Row {
        const char *label;
        OrderedJson state;
        std::optional<QString> person;
        // Kept apart because they can differ: an identifier that is too old or has an impossible
        // date is replaced without losing the queued events.
        bool keepsDeviceId;
        bool keepsQueue;
    };
    const auto state = [](qint64 mintedAt, int version = 2) {
        return OrderedJson{{"v", version},
                           {"device_id", "StoredDeviceIdOf22Char"},
                           {"minted_at", mintedAt},
                           {"queue", OrderedJson::array({storedRecord()})}};
    };
    OrderedJson otherPerson = state(startMs);
    otherPerson["fleet_key"] = otherPersonKey.toStdString();
    OrderedJson samePerson = otherPerson;
    samePerson["fleet_key"] = personKey.toStdString();
    // One millisecond past the start of the year 3000 in UTC.
    OrderedJson lateMint = state(32'503'680'000'001);
    // The age limit lies between 392 and 393 days. A wrong version, or a person key present on
    // just one side, discards identifier and queue together; two different keys keep both, because
    // that counts as a change of key.
    const Row rows[] = {
        {"minted 392 days ago", state(startMs - 392 * dayMs), {}, true, true},
        {"minted 393 days ago", state(startMs - 393 * dayMs), {}, false, true},
        {"minted in the future", state(startMs + 1000), {}, false, true},
        {"minted after 3000", lateMint, {}, false, true},
        {"version 1", state(startMs, 1), {}, false, false},
        {"a person key where none is in force", otherPerson, {}, false, false},
        {"no person key where one is in force", state(startMs), personKey, false, false},
        {"the same person key", samePerson, personKey, true, true},
        {"another person key", otherPerson, personKey, true, true},
    };
    for (const Row &row : rows) {
        // Overwrites what the previous row's client left, and that client is already destroyed at
        // the end of its loop pass.
        writeState(row.state);
        auto client = started(settings(row.person));
        EXPECT_EQ(client->deviceId() == u"StoredDeviceIdOf22Char"_s, row.keepsDeviceId) << row.label;
        EXPECT_EQ(client->deviceId().value_or(QString()).size(), 22) << row.label;
        EXPECT_EQ(client->queuedCount(), row.keepsQueue ? 1 : 0) << row.label;
        // Saving may still be under way after start, so the file is read only once the client is
        // idle.
        settle(*client);
        EXPECT_EQ(stateFile().at("device_id").get<std::string>(), client->deviceId()->toStdString())
            << row.label;
    }
}

TEST_F(AmplitudeAnalyticsTest, AnIdentifierMinted392DaysAgoIsReplacedByTheFirstEventOfDay393)
{
    // No queue is given here, and the stored identifier is still accepted.
    writeState({{"v", 2}, {"device_id", "StoredDeviceIdOf22Char"}, {"minted_at", startMs - 392 * dayMs}});
    auto client = started(settings());
    client->track(appOpenedEvent());
    EXPECT_EQ(client->deviceId(), u"StoredDeviceIdOf22Char"_s);
    // Takes the age from 392 to 393 days while the client is running, so the next track call must
    // replace the identifier without a restart.
    m_clock->stepWallClock(std::chrono::hours(24));
    client->track(appOpenedEvent());
    EXPECT_NE(client->deviceId(), u"StoredDeviceIdOf22Char"_s);
    settle(*client);
    EXPECT_EQ(stateFile().at("minted_at"), startMs + dayMs);
}

TEST_F(AmplitudeAnalyticsTest, AChangedPersonKeyIsSentOnceAsThePreviousKey)
{
    auto client = started(settings(otherPersonKey));
    // With 31 characters this is not a valid key and must be ignored. Had it been adopted, it
    // would be reported below as the previous key in place of otherPersonKey.
    QCoro::waitFor(client->adoptFleetIdentity(personKey.left(31)));
    QCoro::waitFor(client->adoptFleetIdentity(personKey));
    client->track(appOpenedEvent());
    // A second event is needed to show that the previous key travels with the first record alone.
    client->track(appOpenedEvent());
    pass(*client, 30s);
    const QList<OrderedJson> records = m_collector.records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].at("user_id"), personKey.toStdString());
    EXPECT_EQ(records[0].at("user_properties").dump(),
              OrderedJson({{"previous_person_key", otherPersonKey.toStdString()}}).dump());
    EXPECT_FALSE(records[1].contains("user_properties"));
    EXPECT_EQ(records[1].at("user_id"), personKey.toStdString());
}

TEST_F(AmplitudeAnalyticsTest, AdoptingAndWithdrawingAKeyStartAnewIdentifier)
{
    auto client = started(settings());
    const auto alone = client->deviceId();
    QCoro::waitFor(client->adoptFleetIdentity(personKey));
    EXPECT_NE(client->deviceId(), alone);
    const auto counted = client->deviceId();
    client->track(appOpenedEvent());
    // The queued event must be uploaded before the key is dropped, or it would go out without its
    // user_id. No virtual time passes here, so the upload can't come from the timer.
    QCoro::waitFor(client->withdrawFleetIdentity());
    EXPECT_NE(client->deviceId(), counted);
    ASSERT_EQ(m_collector.records().size(), 1) << "what was queued under the key went first";
    EXPECT_EQ(m_collector.records()[0].at("user_id"), personKey.toStdString());
    // Lets the last save finish before the file is checked for the key.
    settle(*client);
    EXPECT_FALSE(stateFile().contains("fleet_key"));
}

} // namespace
} // namespace kestrovale
