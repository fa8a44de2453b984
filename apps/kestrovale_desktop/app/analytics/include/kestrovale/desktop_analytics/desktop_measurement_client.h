#pragma once

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/analytics/measurement_client.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/platform/device/desktop_device_info.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Where the usage collector is; the build's own when not given.
struct AnalyticsCollector {
    QUrl endpoint;
    QString apiKey;
};

/// What the desktop's measurement client is made of.
struct DesktopMeasurementClientInputs {
    /// The application support folder; the client keeps its state in
    /// "analytics/state.json" there.
    QString supportFolder;
    std::shared_ptr<DesktopMeasurement> measurement;
    std::shared_ptr<const DesktopDeviceInfoSource> deviceFacts;
    /// The language the interface speaks at the moment the client is made.
    std::function<QString()> interfaceLanguage;
    /// The build's collector when none.
    std::optional<AnalyticsCollector> collector;
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<WallClock> wallClock;
    std::shared_ptr<MonotonicClock> monotonicClock;
};

/// The measurement state file of a support folder.
QString analyticsStatePath(const QString &supportFolder);

/// Makes the usage measurement client when the user has agreed: the app's
/// version, the person key in force, this computer's install facts (read
/// off the event loop) and its state file. None when the system has no
/// secure randomness for the identifiers.
std::function<QCoro::Task<std::shared_ptr<MeasurementClient>>()> desktopMeasurementClientFactory(
    DesktopMeasurementClientInputs inputs);

/// Erases the measurement state file and its folder, client or not.
std::function<QCoro::Task<void>()> desktopMeasurementErase(const QString &supportFolder);

} // namespace kestrovale
