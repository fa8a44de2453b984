#pragma once

#include "kestrovale/analytics/analytics_tokens.h"
#include "kestrovale/analytics/install_context.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/session/device_kind.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace kestrovale {

/// The install facts of this computer: the OS by its platform name, the
/// distribution's major version, the form factor and architecture (a
/// 32-bit x86 counts as none), the system locale's country (retired
/// region codes replaced by their successors) and the interface language.
AnalyticsInstallContext desktopInstallContext(const DesktopDeviceInfo &device, const QLocale &systemLocale,
                                              const QString &interfaceLanguageTag);

/// "12" from "Debian GNU/Linux 12 (bookworm)", "22" from "Ubuntu 22.04.3
/// LTS": the first number of the distribution's name; none without one.
std::optional<QString> distributionMajorOf(const std::optional<QString> &distributionName);

/// The current code of a two-letter region ("BU" -> "MM", "ZR" -> "CD", ...).
QString currentRegionCode(const QString &regionCode);

/// The screen kind a linked device of this kind counts as; a device that
/// is not known counts as `unknown`.
ScreenKind screenKindOf(std::optional<DeviceKind> kind);

} // namespace kestrovale
