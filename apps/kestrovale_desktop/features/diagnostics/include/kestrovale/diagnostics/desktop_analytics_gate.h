#pragma once

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/analytics/measurement_client.h"
#include "kestrovale/engine/step_chain.h"

#include <QObject>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The one door of the desktop's usage events. Nothing passes it until the
/// user agrees to usage measurement: it then makes a client, starts it and
/// hands it the person key; when the user withdraws, the client stops and
/// everything measured so far is erased. The changes run one after another
/// on one chain, and each answer raises a generation: an install overtaken
/// by a later "off" stops at its next look and its client is never used.
/// Pack downloads and engine faults pass only in their on-computer form
/// (no language, no byte count, no engine seconds).
///
///     auto gate = std::make_shared<DesktopAnalyticsGate>(makeClient, erase, measurement);
///     gate->attach();
class DesktopAnalyticsGate final : public QObject,
                                   public Analytics,
                                   public std::enable_shared_from_this<DesktopAnalyticsGate>
{
    Q_OBJECT

public:
    // Its own key: the gate is registered both as itself and as `Analytics`.
    static constexpr QStringView serviceKey = u"DesktopAnalyticsGate";

    /// Makes the client to start; none when it cannot be made.
    using ClientFactory = std::function<QCoro::Task<std::shared_ptr<MeasurementClient>>()>;
    /// Erases what measurement left on disk, client or not.
    using Erase = std::function<QCoro::Task<void>()>;

    DesktopAnalyticsGate(ClientFactory makeClient, Erase erase,
                         std::shared_ptr<DesktopMeasurement> measurement);

    /// Applies the stored answer now and after every change; once.
    void attach();

    void track(const AnalyticsEvent &event) override;
    /// The client's device identifier; none while nothing is measured.
    std::optional<QString> deviceId() const;
    /// The client in use; none while nothing is measured.
    const std::shared_ptr<MeasurementClient> &client() const { return m_client; }
    /// Ends once every step queued so far has run.
    QCoro::Task<void> settled();

Q_SIGNALS:
    /// A client was installed, or measuring was withdrawn.
    void clientChanged();

private:
    void apply();
    void enqueue(StepChain::Step step);
    QCoro::Task<void> install(int generation);
    QCoro::Task<void> withdraw(std::shared_ptr<MeasurementClient> old);

    ClientFactory m_makeClient;
    Erase m_erase;
    std::shared_ptr<DesktopMeasurement> m_measurement;
    std::shared_ptr<MeasurementClient> m_client;
    std::optional<bool> m_applied;
    int m_generation = 0;
    std::optional<QString> m_personKey;
    bool m_appOpened = false;
    StepChain m_steps{QStringLiteral("analytics gate steps")};
    bool m_attached = false;
};

} // namespace kestrovale
