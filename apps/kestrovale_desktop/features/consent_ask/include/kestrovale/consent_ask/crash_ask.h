#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/crash/ask_at_failure.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

/// Asks whether crash reports may be sent, over the window of `context`:
/// the consent card, which only its two answers close (not Escape, not a
/// press beside it). The answer is stored through `consent`. Ends when the
/// card has gone, answered or with its window.
QCoro::Task<void> showCrashAsk(QWidget *context, std::shared_ptr<DesktopCrashConsent> consent);

/// Asks what to do with the report of the failure just seen: the report
/// card, whose close button, Escape and a press beside it give none.
QCoro::Task<std::optional<CrashAnswer>> showCrashReportAsk(QWidget *context);

} // namespace kestrovale
