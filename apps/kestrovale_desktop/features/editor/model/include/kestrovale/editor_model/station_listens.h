#pragma once

#include "kestrovale/devices/device_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// Who listens to the reader in the station's pill: the listening device
/// and its microphone joined by " · " ("This computer · USB microphone");
/// the device alone when its microphone is the system's default without a
/// name; empty when no device listens. This computer comes first when it
/// is the chosen source.
QString stationListensText(const std::optional<DeviceVoice> &thisComputer, const QString &thisComputerLabel,
                           const QList<DeviceRow> &rows);

} // namespace kestrovale
