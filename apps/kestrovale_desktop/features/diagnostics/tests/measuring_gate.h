#pragma once

#include "kestrovale/analytics/testing/fake_measurement_client.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"

#include <QCoroTask>

#include <memory>

namespace kestrovale::testing {

/// A gate whose user has agreed, over a fake client that has started.
struct MeasuringGate {
    MeasuringGate()
    {
        measurement->setMeasuring(true);
        gate->attach();
        QCoro::waitFor(gate->settled());
    }

    std::shared_ptr<FakeMeasurementClient> client = std::make_shared<FakeMeasurementClient>();
    std::shared_ptr<DesktopMeasurement> measurement = std::make_shared<DesktopMeasurement>();
    std::shared_ptr<DesktopAnalyticsGate> gate = std::make_shared<DesktopAnalyticsGate>(
        // A copy: g++ 12 moves a capture named in `co_return`.
        [client = client]() -> QCoro::Task<std::shared_ptr<MeasurementClient>> {
            co_return std::shared_ptr<MeasurementClient>(client);
        },
        nullptr, measurement);
};

} // namespace kestrovale::testing
