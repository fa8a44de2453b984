#pragma once

#include "kestrovale/analytics/install_context.h"
#include "kestrovale/core/json.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Who and what every event record is sent as: the identity in force and
/// the install facts stamped on each record.
struct AnalyticsRecordStamp {
    std::optional<QString> fleetKey;
    QString deviceId;
    AnalyticsInstallContext installContext;
    std::optional<QString> appVersion;
};

/// Adds the install facts after a record's own fields: the device-class
/// properties to "event_properties", then "ip" "0.0.0.0" (the collector is
/// asked not to place the sender by its address), the OS, country,
/// version and language fields and "app_version", each when known.
void stampAnalyticsRecord(OrderedJson &record, const AnalyticsRecordStamp &stamp);

/// A stored event record as it may be sent again under the current stamp,
/// or none when any part of it is not what this app writes: an unlisted
/// type, an unknown key, a time that is no integer, an insert id of the
/// wrong shape, or a property that is not allowed or not admissible. A
/// file is outside input: nothing in it leaves unless it passes.
std::optional<OrderedJson> readmittedAnalyticsRecord(const OrderedJson &record,
                                                     const AnalyticsRecordStamp &stamp);

} // namespace kestrovale
