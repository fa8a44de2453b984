#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/analytics/analytics_record.h"
#include "kestrovale/analytics/bounded_event_queue.h"
#include "kestrovale/analytics/file_analytics_store.h"
#include "kestrovale/analytics/http_analytics_transport.h"
#include "kestrovale/analytics/install_context.h"
#include "kestrovale/analytics/measurement_client.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The collector's batch address of this build: "https://<host>/2/httpapi"
/// with the host the build was configured with; empty when it has none.
QUrl builtInAnalyticsEndpoint();
/// The collector's project key of this build; empty when it has none.
QString builtInAnalyticsApiKey();

/// What the client is made of. The identifier source is handed in, so that
/// this package needs no cryptography library of its own.
struct AmplitudeAnalyticsSettings {
    std::shared_ptr<FileAnalyticsStore> store;
    /// Sent as "app_version"; none when the version is not known.
    std::optional<QString> appVersion;
    /// The person key in force; it counts only in the person-key shape.
    std::optional<QString> personKey;
    AnalyticsInstallContext installContext;
    /// 16 random bytes from a secure source as URL-safe Base64 without
    /// padding (22 characters).
    std::function<QString()> mintIdentifier;
    /// Nothing is ever uploaded unless both are set and the key has its
    /// shape (32 lower-case hexadecimal characters).
    QUrl endpoint = builtInAnalyticsEndpoint();
    QString apiKey = builtInAnalyticsApiKey();
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    std::shared_ptr<MonotonicClock> monotonicClock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
};

/// The usage measurement client: each tracked event becomes one record of
/// the collector's batch format, queued (at most 500, mirrored to the state
/// file) and uploaded 25 at a time every 30 s, or at once when 25 wait, with
/// a back-off from 30 s to 900 s after failures. It owns the installation's
/// random device identifier, replaced at least every 393 days, and carries
/// the person key that counts several devices as one person. Only closed
/// values are measured: an event type or property the allow-list does not
/// name, or a value that is free text, is dropped when tracked and when
/// restored from the file. Runs on one thread with an event loop; state
/// changes (restore, write, erase) run one after another on one chain.
class AmplitudeAnalytics final : public MeasurementClient
{
public:
    static constexpr qsizetype batchSize = 25;
    static constexpr std::chrono::seconds flushInterval{30};
    static constexpr std::chrono::seconds retryFloor{30};
    static constexpr std::chrono::seconds retryCeiling{900};
    static constexpr std::chrono::seconds identifierLifetime{393LL * 24 * 60 * 60};

    explicit AmplitudeAnalytics(AmplitudeAnalyticsSettings settings);
    ~AmplitudeAnalytics() override;
    AmplitudeAnalytics(const AmplitudeAnalytics &) = delete;
    AmplitudeAnalytics &operator=(const AmplitudeAnalytics &) = delete;

    /// Queues the event; returns at once and never fails. Nothing happens
    /// unless started.
    void track(const AnalyticsEvent &event) override;
    /// The device identifier while started.
    std::optional<QString> deviceId() const override;
    /// Restores the state file, writes it back and starts the upload timer;
    /// a second call does nothing.
    QCoro::Task<void> start() override;
    /// Uploads what is queued, unless an upload runs or a back-off holds.
    QCoro::Task<void> flush();
    /// Stops for good and erases the identity, the queue and the state file.
    QCoro::Task<void> optOut() override;
    /// Counts this device under the person key from now on.
    QCoro::Task<void> adoptFleetIdentity(QString personKey) override;
    /// Counts this device alone again, under a new identifier.
    QCoro::Task<void> withdrawFleetIdentity() override;

    /// How many records wait for upload.
    qsizetype queuedCount() const { return m_queue.size(); }
    /// No upload and no file step is under way.
    bool isIdle() const { return !m_flushing && m_pendingSteps == 0; }

private:
    /// The steps that change the state file, run one after another.
    enum class Step { restore, persist, erase };
    QCoro::Task<void> runStep(Step step);
    QCoro::Task<void> performStep(Step step);
    QCoro::Task<void> restoreFromStore();
    QCoro::Task<void> awaitChain();
    QCoro::Task<void> persist();
    QCoro::Task<void> replaceIdentifier();
    void restore(const std::optional<OrderedJson> &state);
    AnalyticsRecordStamp stamp() const;
    OrderedJson encode(const AnalyticsEvent &event);
    void mintDeviceId();
    void rotateIfExpired();
    void scheduleRetry();
    bool uploadsConfigured() const;
    qint64 nowMilliseconds() const;

    AmplitudeAnalyticsSettings m_settings;
    /// Cleared when the client goes, so that a step still pending stops.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    BoundedEventQueue m_queue;
    std::shared_ptr<HttpAnalyticsTransport> m_transport;
    std::shared_ptr<InlineOneShot<bool>> m_chainTail;
    std::optional<TimerId> m_flushTimer;
    bool m_started = false;
    bool m_stopped = false;
    bool m_flushing = false;
    int m_pendingSteps = 0;
    bool m_persistWaiting = false;
    OrderedJson m_userProperties = OrderedJson::object();
    std::optional<QString> m_deviceId;
    std::optional<qint64> m_mintedAtMs;
    std::optional<QString> m_fleetKey;
    std::optional<QString> m_previousPersonKey;
    std::chrono::seconds m_backoff{0};
    std::optional<qint64> m_retryNotBeforeUs;
};

} // namespace kestrovale
