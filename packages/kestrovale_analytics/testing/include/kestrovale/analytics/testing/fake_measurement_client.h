/*
 * Stands in for a measurement client in tests by writing lifecycle calls to one ordered list and
 * accepted events to another. Two flags, set by start and optOut, gate both tracking and the
 * device identifier. A test that sets holdStart before start can look at the state in between and
 * then let the start go on.
 */
#pragma once

#include "kestrovale/analytics/measurement_client.h"
#include "kestrovale/core/one_shot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrovale::testing {

/// A measurement client that keeps what it was told, in order: "start",
/// "optOut", "adopt <key>", "withdraw", and the events tracked while
/// started. `holdStart` keeps `start` pending until `releaseStart`.
class FakeMeasurementClient final : public MeasurementClient
{
public:
    explicit FakeMeasurementClient(QString id = QStringLiteral("FakeDeviceIdentifier22"))
        : m_id(std::move(id))
    {
    }

    void track(const AnalyticsEvent &event) override
    {
        if (started && !optedOut)
            events.append(event);
    }
    std::optional<QString> deviceId() const override
    {
        return started && !optedOut ? std::optional(m_id) : std::nullopt;
    }
    QCoro::Task<void> start() override
    {
        // The call is listed before the wait but started is set after it, so events tracked while
        // a start is held are dropped, not kept for later.
        calls.append(QStringLiteral("start"));
        if (holdStart) {
            m_startGate = InlineOneShot<bool>::make();
            auto waiting = m_startGate->wait();
            co_await waiting;
        }
        started = true;
    }
    QCoro::Task<void> optOut() override
    {
        calls.append(QStringLiteral("optOut"));
        optedOut = true;
        co_return;
    }
    QCoro::Task<void> adoptFleetIdentity(QString personKey) override
    {
        calls.append(QStringLiteral("adopt ") + personKey);
        co_return;
    }
    QCoro::Task<void> withdrawFleetIdentity() override
    {
        calls.append(QStringLiteral("withdraw"));
        co_return;
    }

    /// Lets a held `start` finish.
    void releaseStart()
    {
        // With no held start there is no gate, and the call does nothing.
        if (m_startGate)
            m_startGate->complete(true);
    }

    bool holdStart = false;
    bool started = false;
    // Nothing here clears it, so a start after optOut leaves tracking off.
    bool optedOut = false;
    QStringList calls;
    QList<AnalyticsEvent> events;

private:
    QString m_id;
    std::shared_ptr<InlineOneShot<bool>> m_startGate;
};

} // namespace kestrovale::testing
