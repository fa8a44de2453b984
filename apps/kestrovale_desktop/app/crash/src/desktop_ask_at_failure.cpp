/*
 * Sends one report by itself through a sender made for that single use, and wires this sending
 * into the desktop's `AskAtFailure`. The path goes around the gate and its reporter, so a report
 * can leave while crash reports are off; the gate is handed over only as the reporter for the
 * other answers.
 */
#include "kestrovale/desktop_crash/desktop_ask_at_failure.h"

#include "kestrovale/desktop_crash/desktop_crash_setup.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<bool> sendDesktopReportOnce(ReportInHand report, DesktopReportSending sending)
{
    const std::optional<QString> release = desktopRelease();
    const std::unique_ptr<MinimalCrashSender> sender = sending.makeSender
        ? sending.makeSender(release)
        : std::make_unique<MinimalCrashSender>(builtInCrashDsn(), release);
    // Covers a factory that gives no sender as well as one without a service; nothing is logged in
    // either case.
    if (!sender || !sender->isConfigured())
        co_return false;
    CrashPairs tags = report.tags;
    tags.append({u"app"_s, u"desktop"_s});
    const QString where = report.where;
    // The stack trace and fingerprint are moved out of the report here, so nothing below may read
    // them. `where` is copied because the log line still needs it after the send.
    const auto sendingReport = sender->send(
        CrashReport{.errorText = report.error.text(),
                    .stackTrace = std::move(report.stackTrace),
                    .device = linuxCrashDevice(QSysInfo::productVersion()),
                    .fingerprint = std::move(report.fingerprint),
                    .tags = std::move(tags),
                    .where = where});
    const bool sent = co_await sendingReport;
    if (sending.log)
        sending.log(u"[crash] report in hand "_s + where + u": sent="_s + (sent ? u"true"_s : u"false"_s));
    co_return sent;
}

std::shared_ptr<AskAtFailure> desktopAskAtFailure(std::shared_ptr<DesktopCrashConsent> consent,
                                                  std::shared_ptr<DesktopCrashGate> gate,
                                                  std::shared_ptr<CrashThrottle> throttle,
                                                  DesktopReportSending sending)
{
    // The stored function passes a copy of `sending` on each call and keeps its own, so it can be
    // called again.
    return std::make_shared<AskAtFailure>(AskAtFailureSettings{
        .reporter = std::move(gate),
        .throttle = std::move(throttle),
        .consent = std::move(consent),
        .sendOnce = [sending = std::move(sending)](
                        ReportInHand report) { return sendDesktopReportOnce(std::move(report), sending); },
        .askable = true});
}

} // namespace kestrovale
