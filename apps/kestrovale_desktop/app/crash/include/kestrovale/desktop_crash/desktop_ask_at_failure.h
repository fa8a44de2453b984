#pragma once

#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/minimal_crash_sender.h"
#include "kestrovale/desktop_crash/desktop_crash_gate.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// How the one report a user agreed to send leaves this computer.
struct DesktopReportSending {
    /// A sender for the release (the build's DSN when not given).
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender;
    /// Where "[crash]" lines go; nowhere when not given.
    std::function<void(const QString &line)> log;
};

/// Sends one report in hand as its own envelope (reporter "minimal"), with
/// the app's release, this computer's device and the tag "app" = "desktop"
/// added. False without a request when the build names no crash-report
/// service, and when the service did not take it.
QCoro::Task<bool> sendDesktopReportOnce(ReportInHand report, DesktopReportSending sending = {});

/// The main engine's `AskAtFailure`: over the crash gate, the throttle and
/// the consent it follows, sending once through `sendDesktopReportOnce`.
std::shared_ptr<AskAtFailure> desktopAskAtFailure(std::shared_ptr<DesktopCrashConsent> consent,
                                                  std::shared_ptr<DesktopCrashGate> gate,
                                                  std::shared_ptr<CrashThrottle> throttle,
                                                  DesktopReportSending sending = {});

} // namespace kestrovale
