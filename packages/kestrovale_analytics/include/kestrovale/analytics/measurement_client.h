#pragma once

#include "kestrovale/analytics/analytics.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace kestrovale {

/// A usage measurement client as the consent gate drives it: started when
/// the user agrees, opted out (stopped, its state erased) when they
/// withdraw, and told which person key, if any, counts this device.
class MeasurementClient : public Analytics
{
public:
    /// The device identifier while started.
    virtual std::optional<QString> deviceId() const = 0;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> optOut() = 0;
    virtual QCoro::Task<void> adoptFleetIdentity(QString personKey) = 0;
    virtual QCoro::Task<void> withdrawFleetIdentity() = 0;
};

} // namespace kestrovale
