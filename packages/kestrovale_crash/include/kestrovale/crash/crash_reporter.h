#pragma once

#include "kestrovale/crash/minimal_crash_sender.h"

#include <QStringView>

#include <qcoro/qcorotask.h>

#include <memory>

namespace kestrovale {

/// Where crash reports go, as the rest of the app asks for it. A report
/// carries our own fixed texts only (a `DesktopFaultError`'s codes, a type
/// name), never an exception's message.
class CrashReporter
{
public:
    static constexpr QStringView serviceKey = u"CrashReporter";
    virtual ~CrashReporter() = default;

    /// Makes the reporter ready to send; a second start changes nothing.
    virtual QCoro::Task<void> start() = 0;
    /// Files one report; never fails into the caller.
    virtual void report(CrashReport report) = 0;
    /// Stops sending and erases what the reporter kept on disk.
    virtual QCoro::Task<void> optOut() = 0;
    /// A report would leave the computer now.
    virtual bool isConfigured() const = 0;
};

/// The reporter while crash reports are off: drops every report.
class NullCrashReporter final : public CrashReporter
{
public:
    /// The one shared instance.
    static const std::shared_ptr<CrashReporter> &shared();

    QCoro::Task<void> start() override;
    void report(CrashReport) override {}
    QCoro::Task<void> optOut() override;
    bool isConfigured() const override { return false; }
};

} // namespace kestrovale
