#include "kestrovale/diagnostics/desktop_analytics_gate.h"

#include "kestrovale/analytics/analytics_events.h"

namespace kestrovale {

DesktopAnalyticsGate::DesktopAnalyticsGate(ClientFactory makeClient, Erase erase,
                                           std::shared_ptr<DesktopMeasurement> measurement)
    : m_makeClient(std::move(makeClient)), m_erase(std::move(erase)), m_measurement(std::move(measurement))
{
}

void DesktopAnalyticsGate::attach()
{
    if (m_attached || !m_measurement)
        return;
    m_attached = true;
    // A key kept from a time the user's devices were counted together
    // must not outlive that choice.
    if (m_measurement->counting() != DesktopFleetCounting::granted)
        m_measurement->forgetPersonKey();
    connect(m_measurement.get(), &DesktopMeasurement::changed, this, &DesktopAnalyticsGate::apply);
    apply();
}

void DesktopAnalyticsGate::apply()
{
    const bool on = m_measurement->measuring();
    if (m_applied != on) {
        m_applied = on;
        const int generation = ++m_generation;
        if (on) {
            enqueue([this, generation] { return install(generation); });
        } else {
            // Off takes effect at once: nothing is tracked from here on.
            std::shared_ptr<MeasurementClient> old = std::exchange(m_client, nullptr);
            m_personKey.reset();
            enqueue([this, old = std::move(old)] { return withdraw(old); });
        }
    }
    if (!m_client)
        return;
    const std::optional<QString> key = m_measurement->personKey();
    if (key == m_personKey)
        return;
    m_personKey = key;
    enqueue([client = m_client, key]() -> QCoro::Task<void> {
        const auto telling = key ? client->adoptFleetIdentity(*key) : client->withdrawFleetIdentity();
        co_await telling;
    });
}

void DesktopAnalyticsGate::enqueue(StepChain::Step step)
{
    // Each step holds the gate, so that one under way finishes even when
    // the engine lets go of it.
    m_steps.append([self = shared_from_this(), step = std::move(step)] { return step(); });
}

QCoro::Task<void> DesktopAnalyticsGate::install(int generation)
{
    if (!m_makeClient)
        co_return;
    const auto making = m_makeClient();
    const std::shared_ptr<MeasurementClient> client = co_await making;
    if (generation != m_generation || !client)
        co_return;
    const auto starting = client->start();
    co_await starting;
    if (generation != m_generation) {
        // Withdrawn while it started: it must leave nothing behind.
        const auto opting = client->optOut();
        co_await opting;
        co_return;
    }
    m_client = client;
    m_personKey = m_measurement->personKey();
    if (m_personKey) {
        const auto adopting = client->adoptFleetIdentity(*m_personKey);
        co_await adopting;
        if (generation != m_generation)
            co_return;
    }
    if (!m_appOpened) {
        m_appOpened = true;
        client->track(appOpenedEvent());
    }
    Q_EMIT clientChanged();
}

QCoro::Task<void> DesktopAnalyticsGate::withdraw(std::shared_ptr<MeasurementClient> old)
{
    if (old) {
        const auto opting = old->optOut();
        co_await opting;
    }
    m_measurement->forgetPersonKey();
    if (m_erase) {
        // Again without a client: a run that never started one may still
        // have left a state file.
        const auto erasing = m_erase();
        co_await erasing;
    }
    Q_EMIT clientChanged();
}

std::optional<QString> DesktopAnalyticsGate::deviceId() const
{
    return m_client ? m_client->deviceId() : std::nullopt;
}

void DesktopAnalyticsGate::track(const AnalyticsEvent &event)
{
    if (!m_client)
        return;
    if (event.name == u"model_download" || event.name == u"engine_fault")
        m_client->track(event.onComputer());
    else
        m_client->track(event);
}

QCoro::Task<void> DesktopAnalyticsGate::settled()
{
    const auto settling = m_steps.settled();
    co_await settling;
}

} // namespace kestrovale
