/*
 * Turns usage events into JSON records, queues them, saves the queue with the identity state and
 * uploads it in batches. `track` encodes and queues an event, asks for a write and starts `flush`
 * once a batch is full; a timer set by `start` flushes too. Store work (restore, persist, erase)
 * goes through `runStep`, which runs one step at a time in call order. Coroutines hold a weak
 * pointer to `m_alive` and test it after waiting, before they touch members again, because the
 * client may be destroyed meanwhile. Events count only between `start` and `optOut`, and a client
 * that has opted out cannot be started again.
 */
#include "kestrovale/analytics/amplitude_analytics.h"

#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/analytics_record.h"
#include "kestrovale/analytics/user_properties.h"
#include "kestrovale/core/json_integer.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>
#include <QRegularExpression>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

constexpr qint64 latestMintTimeMs = 32'503'680'000'000; // 3000-01-01T00:00:00Z

// The text under `key`, or none when the key is missing, holds something else or fails `shape`, so
// that `restore` treats a damaged entry like an absent one.
std::optional<QString> acceptedText(const OrderedJson &object, const char *key,
                                    bool (*shape)(const QString &))
{
    if (!object.contains(key))
        return std::nullopt;
    const auto text = jsonText(object.at(key));
    if (!text || !shape(*text))
        return std::nullopt;
    return text;
}

/// A property value as JSON; null (never admissible) for anything but a
/// boolean, a number or a text.
OrderedJson jsonOfValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return toJsonString(value.toString());
    default:
        // Other types, such as an unsigned 64-bit integer, a list or a map, end here, and `encode`
        // then drops the property with a warning.
        return nullptr;
    }
}

} // namespace

QUrl builtInAnalyticsEndpoint()
{
    const QString host = QStringLiteral(KESTROVALE_ANALYTICS_HOST);
    if (host.isEmpty())
        return {};
    QUrl endpoint;
    endpoint.setScheme(u"https"_s);
    endpoint.setHost(host, QUrl::StrictMode);
    endpoint.setPath(u"/2/httpapi"_s);
    // QUrl lower-cases the host it parses, hence the comparison with the lower-case text. A
    // setting that carries more than a host, such as "example.com/x", is refused by the strict
    // mode and gives an empty URL, which turns uploads off.
    return endpoint.isValid() && endpoint.host() == host.toLower() ? endpoint : QUrl();
}

QString builtInAnalyticsApiKey()
{
    return QStringLiteral(KESTROVALE_ANALYTICS_API_KEY);
}

AmplitudeAnalytics::AmplitudeAnalytics(AmplitudeAnalyticsSettings settings) : m_settings(std::move(settings))
{
    // A misshapen key is ignored, and the client then starts as if it had been given none.
    if (m_settings.personKey && isPersonKeyShaped(*m_settings.personKey))
        m_fleetKey = m_settings.personKey;
}

AmplitudeAnalytics::~AmplitudeAnalytics()
{
    // The timer's callback holds a bare `this`, so it must be cancelled before the object goes.
    // Dropping `m_alive` then tells the suspended coroutines not to touch members when they
    // resume.
    if (m_flushTimer)
        m_settings.timers->cancel(*m_flushTimer);
    m_alive.reset();
}

std::optional<QString> AmplitudeAnalytics::deviceId() const
{
    return m_started ? m_deviceId : std::nullopt;
}

// Needs a usable endpoint and a key of 32 lower-case hex digits. Without them `flush` sends
// nothing, while events are still queued and saved.
bool AmplitudeAnalytics::uploadsConfigured() const
{
    static const QRegularExpression keyShape(u"^[0-9a-f]{32}$"_s);
    return m_settings.endpoint.isValid() && !m_settings.endpoint.isEmpty()
        && keyShape.match(m_settings.apiKey).hasMatch();
}

qint64 AmplitudeAnalytics::nowMilliseconds() const
{
    return m_settings.wallClock->currentUtc().millisecondsSinceEpoch();
}

void AmplitudeAnalytics::mintDeviceId()
{
    // The identifier and its mint time change together, since `rotateIfExpired` judges the one by
    // the other.
    m_deviceId = m_settings.mintIdentifier();
    m_mintedAtMs = nowMilliseconds();
}

void AmplitudeAnalytics::rotateIfExpired()
{
    if (!m_mintedAtMs)
        return;
    const qint64 now = nowMilliseconds();
    const qint64 lifetimeMs = std::chrono::milliseconds(identifierLifetime).count();
    // A clock that reads earlier than the mint time also forces a new identifier; otherwise the
    // age would be negative and the old one could outlive its term. An age of exactly the lifetime
    // counts as expired.
    if (now < *m_mintedAtMs || now - *m_mintedAtMs >= lifetimeMs)
        mintDeviceId();
}

// Each call puts its own one-shot at the tail of the chain, waits for the one before it, does its
// work and completes its own. A QCoro task starts running when called, so `track` can queue a
// write without awaiting the result.
QCoro::Task<void> AmplitudeAnalytics::runStep(Step step)
{
    const std::weak_ptr<bool> alive = m_alive;
    // A write that has not begun yet will write the latest state anyway: a
    // burst of events costs one write, not one per event.
    if (step == Step::persist && m_persistWaiting) {
        co_await awaitChain();
        co_return;
    }
    if (step == Step::persist)
        m_persistWaiting = true;
    const auto previous = std::exchange(m_chainTail, InlineOneShot<bool>::make());
    // A local hold, because by the time this step ends the client may be gone or the tail may
    // belong to a later step.
    const auto mine = m_chainTail;
    ++m_pendingSteps;
    if (previous) {
        auto waiting = previous->wait();
        co_await waiting;
    }
    // When the client is gone the work is skipped, but the one-shot below still completes, or the
    // steps behind it would wait forever.
    if (!alive.expired()) {
        // Cleared before the write takes its snapshot, so an event tracked while the write is
        // running queues another one instead of relying on this one.
        if (step == Step::persist)
            m_persistWaiting = false;
        try {
            co_await performStep(step);
        } catch (...) {
            // A failed step must not stop the ones queued behind it.
        }
    }
    // The waiters resume inside `complete`: an upload waiting for this step
    // is under way before the step stops counting.
    const bool stillAlive = !alive.expired();
    mine->complete(true);
    // A waiter resumed by `complete` may have destroyed the client, hence the second look at
    // `alive`.
    if (stillAlive && !alive.expired())
        --m_pendingSteps;
}

QCoro::Task<void> AmplitudeAnalytics::performStep(Step step)
{
    switch (step) {
    case Step::restore:
        co_await restoreFromStore();
        break;
    case Step::persist:
        co_await persist();
        break;
    case Step::erase: {
        // The copy lives in the coroutine frame, so the erase does not depend on `m_settings`
        // outliving the wait. Unlike the other steps it does not ask for `m_started`, which
        // `optOut` has already cleared.
        const auto store = m_settings.store;
        co_await store->erase();
        break;
    }
    }
}

QCoro::Task<void> AmplitudeAnalytics::restoreFromStore()
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto store = m_settings.store;
    const std::optional<OrderedJson> state = co_await store->read();
    // An opt-out during the read makes the stored state void; restoring it would bring back the
    // identity just cleared.
    if (alive.expired() || !m_started)
        co_return;
    restore(state);
    // Calls `persist` directly: this already runs as a step of the chain, and a nested `runStep`
    // would wait for the very step that is waiting for it.
    co_await persist();
}

QCoro::Task<void> AmplitudeAnalytics::awaitChain()
{
    // Waits for the steps queued up to now; those added later are not waited for.
    if (const auto tail = m_chainTail) {
        auto waiting = tail->wait();
        co_await waiting;
    }
}

QCoro::Task<void> AmplitudeAnalytics::persist()
{
    // A write still queued when the user opts out ends here, so it puts nothing in the store.
    if (!m_started)
        co_return;
    // `restore` accepts this version number alone, so the two must change together.
    OrderedJson state = {{"v", 2}};
    if (m_deviceId)
        state["device_id"] = toJsonString(*m_deviceId);
    if (m_mintedAtMs)
        state["minted_at"] = *m_mintedAtMs;
    if (m_fleetKey)
        state["fleet_key"] = toJsonString(*m_fleetKey);
    if (m_previousPersonKey)
        state["previous_person_key"] = toJsonString(*m_previousPersonKey);
    // The queue joins the state on the background job: the loop only takes
    // a shared snapshot of it.
    const auto writing = QtConcurrent::run([store = m_settings.store, state = std::move(state),
                                            records = m_queue.snapshot()]() mutable {
        state["queue"] = BoundedEventQueue::toJson(records);
        store->writeNow(state);
    });
    co_await writing;
}

QCoro::Task<void> AmplitudeAnalytics::start()
{
    if (m_started || m_stopped)
        co_return;
    // Set before the restore step, which gives up on a client that is not started. Events tracked
    // during the read are accepted under the identifier minted here, which `restore` may then
    // replace with the stored one.
    m_started = true;
    if (!m_deviceId)
        mintDeviceId();
    const std::weak_ptr<bool> alive = m_alive;
    co_await runStep(Step::restore);
    // Opting out during the restore has already dealt with the timer; setting one now would leave
    // it running on a stopped client.
    if (alive.expired() || !m_started)
        co_return;
    m_flushTimer = m_settings.timers->periodic(flushInterval, [this] { flush(); });
}

void AmplitudeAnalytics::restore(const std::optional<OrderedJson> &state)
{
    // With no state, or one of another version, the fresh identifier stays, and the write that
    // follows replaces what was stored.
    if (!state || !state->contains("v") || !state->at("v").is_number_integer() || state->at("v") != 2)
        return;
    const auto storedId = acceptedText(*state, "device_id", isMintedIdShaped);
    const std::optional<qint64> mintedAt = jsonInteger(state->value("minted_at", OrderedJson()));
    // The identifier is taken only with a plausible mint time, as its age could not be judged
    // otherwise. One that has expired is replaced at once.
    if (storedId && mintedAt && *mintedAt >= 0 && *mintedAt <= latestMintTimeMs) {
        m_deviceId = storedId;
        m_mintedAtMs = *mintedAt;
        rotateIfExpired();
    }
    const auto storedFleetKey = acceptedText(*state, "fleet_key", isPersonKeyShaped);
    // Equal keys, or none on both sides, mean the same owner. A key on one side only starts afresh
    // and leaves the stored queue behind; two different keys keep the identifier and the queue and
    // note the old key.
    if (storedFleetKey != m_fleetKey) {
        if (!storedFleetKey || !m_fleetKey) {
            // Someone else's data: it starts again under a new identifier.
            mintDeviceId();
            return;
        }
        m_previousPersonKey = storedFleetKey;
    }
    // A previous key that was never sent is carried over, unless the key has just changed. With
    // stored key B, stored previous key A and current key C, B is reported and A is forgotten.
    if (m_fleetKey && !m_previousPersonKey)
        m_previousPersonKey = acceptedText(*state, "previous_person_key", isPersonKeyShaped);
    OrderedJson survivors = OrderedJson::array();
    if (state->contains("queue") && state->at("queue").is_array()) {
        for (const OrderedJson &record : state->at("queue")) {
            if (!record.is_object())
                continue;
            // Records are judged singly: one that is refused is left out and the rest are kept.
            if (auto restored = readmittedAnalyticsRecord(record, stamp()))
                survivors.push_back(std::move(*restored));
        }
    }
    m_queue.restoreFrom(survivors);
}

AnalyticsRecordStamp AmplitudeAnalytics::stamp() const
{
    return {.fleetKey = m_fleetKey,
            .deviceId = m_deviceId.value_or(QString()),
            .installContext = m_settings.installContext,
            .appVersion = m_settings.appVersion};
}

OrderedJson AmplitudeAnalytics::encode(const AnalyticsEvent &event)
{
    // Only what the allow-list names, in closed values, may leave: a new
    // property carrying free text is dropped here, not uploaded.
    const auto allowed = analyticsAllowList().constFind(event.name);
    if (allowed == analyticsAllowList().cend()) {
        qWarning().noquote() << u"[analytics] dropped an event of unlisted type "_s + event.name;
        return nullptr;
    }
    OrderedJson properties = OrderedJson::object();
    for (auto property = event.properties.cbegin(); property != event.properties.cend(); ++property) {
        // These names belong to `stampAnalyticsRecord`, so a value set by the event is passed over
        // without a warning.
        if (stampedEventPropertyNames().contains(property.key()))
            continue;
        const OrderedJson value = jsonOfValue(property.value());
        if (!allowed->contains(property.key()) || !isAdmissibleAnalyticsValue(property.key(), value)) {
            qWarning().noquote() << u"[analytics] dropped property "_s + property.key() + u" of "_s
                    + event.name;
            continue;
        }
        properties[toJsonString(property.key())] = value;
    }
    OrderedJson record = {{"event_type", toJsonString(event.name)}};
    if (m_fleetKey)
        record["user_id"] = toJsonString(*m_fleetKey);
    record["device_id"] = toJsonString(m_deviceId.value_or(QString()));
    record["time"] = nowMilliseconds();
    record["insert_id"] = toJsonString(m_settings.mintIdentifier());
    record["event_properties"] = std::move(properties);
    OrderedJson userProperties = m_userProperties;
    // The exchange clears the key, so just one record carries it. An unlisted event has returned
    // above and does not use it up.
    if (m_previousPersonKey)
        userProperties["previous_person_key"] = toJsonString(*std::exchange(m_previousPersonKey,
                                                                            std::nullopt));
    if (!userProperties.empty())
        record["user_properties"] = std::move(userProperties);
    stampAnalyticsRecord(record, stamp());
    return record;
}

void AmplitudeAnalytics::track(const AnalyticsEvent &event)
{
    if (!m_started)
        return;
    try {
        // Comes before encoding, so that the record already carries the new identifier.
        rotateIfExpired();
        OrderedJson record = encode(event);
        if (record.is_null())
            return;
        m_queue.add(std::move(record));
        runStep(Step::persist);
        // `flush` first waits for the chain, and so for the write just asked for, before it
        // uploads.
        if (m_queue.size() >= batchSize)
            flush();
    } catch (...) {
        // Measuring never fails its caller.
    }
}

void AmplitudeAnalytics::scheduleRetry()
{
    // The first failure waits `retryFloor`, the second twice that, the third four times, up to
    // `retryCeiling`. The deadline is on the monotonic clock, so a change of the wall clock does
    // not move it.
    m_backoff = m_backoff.count() == 0 ? retryFloor : std::min(m_backoff * 2, retryCeiling);
    m_retryNotBeforeUs = m_settings.monotonicClock->nowMicroseconds()
        + std::chrono::duration_cast<std::chrono::microseconds>(m_backoff).count();
}

QCoro::Task<void> AmplitudeAnalytics::flush()
{
    const std::weak_ptr<bool> alive = m_alive;
    co_await awaitChain();
    // Tested after the wait, since all of this may have changed during it. `m_flushing` keeps a
    // second loop from sending the same head of the queue.
    if (alive.expired() || !m_started || m_flushing || m_queue.isEmpty() || !uploadsConfigured())
        co_return;
    if (m_retryNotBeforeUs && m_settings.monotonicClock->nowMicroseconds() < *m_retryNotBeforeUs)
        co_return;
    m_flushing = true;
    try {
        while (!m_queue.isEmpty()) {
            const QList<OrderedJson> batch = m_queue.head(batchSize);
            OrderedJson body = {{"api_key", toJsonString(m_settings.apiKey)},
                                {"events", OrderedJson::array()}};
            for (const OrderedJson &record : batch)
                body["events"].push_back(record);
            if (!m_transport)
                m_transport = std::make_shared<HttpAnalyticsTransport>();
            // Held here: opting out drops the client's hold while this waits.
            const auto transport = m_transport;
            const AnalyticsUploadOutcome outcome = co_await transport->post(
                m_settings.endpoint,
                QByteArray::fromStdString(body.dump(-1, ' ', false, OrderedJson::error_handler_t::replace)));
            if (alive.expired())
                co_return;
            // Opting out has emptied the queue, so there is nothing to remove or retry.
            if (!m_started)
                break;
            // Only `retry` keeps the batch at the head of the queue; any other outcome removes it
            // below, so it cannot block the records behind it.
            if (outcome == AnalyticsUploadOutcome::retry) {
                scheduleRetry();
                break;
            }
            // Records tracked during the upload stay behind the sent ones.
            m_queue.removeHead(batch.size());
            m_backoff = std::chrono::seconds(0);
            m_retryNotBeforeUs.reset();
            // The shortened queue is written before the next batch goes out, so a restart does not
            // find sent batches still stored.
            co_await runStep(Step::persist);
            if (alive.expired())
                co_return;
            if (!m_started)
                break;
        }
    } catch (...) {
        if (alive.expired())
            co_return;
        scheduleRetry();
    }
    m_flushing = false;
}

QCoro::Task<void> AmplitudeAnalytics::replaceIdentifier()
{
    const std::weak_ptr<bool> alive = m_alive;
    // Offers the queue for upload under the old identity first. What is still unsent, for instance
    // during a back-off, is then dropped rather than mixed with events of the new identifier.
    co_await flush();
    if (alive.expired() || !m_started)
        co_return;
    m_queue.clear();
    mintDeviceId();
}

QCoro::Task<void> AmplitudeAnalytics::adoptFleetIdentity(QString personKey)
{
    if (!m_started || !isPersonKeyShaped(personKey) || m_fleetKey == personKey)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    // Going from no key to a key changes the identifier, so the earlier anonymous events are not
    // tied to the person. Going from one key to another keeps it and reports the old key with the
    // next event.
    if (!m_fleetKey) {
        co_await replaceIdentifier();
        if (alive.expired() || !m_started)
            co_return;
    } else {
        m_previousPersonKey = m_fleetKey;
    }
    m_fleetKey = personKey;
    co_await runStep(Step::persist);
}

QCoro::Task<void> AmplitudeAnalytics::withdrawFleetIdentity()
{
    if (!m_started || !m_fleetKey)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    co_await replaceIdentifier();
    if (alive.expired() || !m_started)
        co_return;
    // Cleared only after the flush, and under a new identifier, so later anonymous events do not
    // share the device identifier used with the key.
    m_fleetKey.reset();
    m_previousPersonKey.reset();
    co_await runStep(Step::persist);
}

QCoro::Task<void> AmplitudeAnalytics::optOut()
{
    if (m_flushTimer)
        m_settings.timers->cancel(*std::exchange(m_flushTimer, std::nullopt));
    // Both flags change before any wait: queued restore and persist steps then do nothing, and
    // `start` refuses from here on.
    m_started = false;
    m_stopped = true;
    if (const auto transport = std::exchange(m_transport, nullptr))
        transport->close();
    m_queue.clear();
    m_userProperties = OrderedJson::object();
    m_previousPersonKey.reset();
    m_deviceId.reset();
    m_mintedAtMs.reset();
    m_fleetKey.reset();
    m_backoff = std::chrono::seconds(0);
    m_retryNotBeforeUs.reset();
    // Goes behind a write already under way; erasing at once could let that write put the state
    // back.
    co_await runStep(Step::erase);
}

} // namespace kestrovale
