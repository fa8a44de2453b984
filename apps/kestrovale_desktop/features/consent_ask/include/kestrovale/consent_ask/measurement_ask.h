#pragma once

#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class DesktopMeasurement;

/// The maker's page on what usage measurement measures: the site's
/// "/privacy" with the fragment "usage-data"; none when the build names no
/// site.
std::optional<QUrl> measurementPolicyUri();

/// Asks whether usage data may be measured, over the window of `context`:
/// the measurement card, which only its two answers close (not Escape, not
/// a press beside it). The answer is stored through `measurement`. Ends
/// when the card has gone, answered or with its window.
QCoro::Task<void> showMeasurementAsk(QWidget *context, std::shared_ptr<DesktopMeasurement> measurement);

} // namespace kestrovale
