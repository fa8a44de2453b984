#pragma once

#include "kestrovale/platform/device/desktop_device_info.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale {

/// The subject of every feedback mail.
inline constexpr QStringView feedbackMailSubject = u"Kestrovale desktop feedback";

/// The feedback mail to `address`: a "mailto" link whose subject is
/// `feedbackMailSubject` and whose body leaves three empty lines for the
/// user, then "— " and the facts support needs, a line each: "Kestrovale "
/// and the version text (or "(version unknown)" without one), the device's
/// support line, and "App language: " with the tag unless it is empty. The
/// subject and the body are each percent-encoded as one URI component (a
/// blank is "%20", never "+").
QUrl feedbackMailto(const QString &address, const std::optional<QString> &versionText,
                    const DesktopDeviceInfo &device, const QString &languageTag);

} // namespace kestrovale
