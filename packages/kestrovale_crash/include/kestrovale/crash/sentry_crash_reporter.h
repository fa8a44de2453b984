#pragma once

#include "kestrovale/crash/crash_breadcrumbs.h"
#include "kestrovale/crash/crash_reporter.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/minimal_crash_sender.h"
#include "kestrovale/crash/uncaught_guard.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What a `SentryCrashReporter` is made of.
struct SentryCrashSettings {
    std::optional<QString> release;
    /// The engine's fixed tags ({"app": "desktop"}, and "engine": "window"
    /// in a window engine); values are redacted before they go.
    CrashPairs tags;
    std::shared_ptr<CrashThrottle> throttle;
    /// Folders erased at opt-out: what the reporter keeps on disk.
    QStringList cacheDirectories;
    /// The folder of native crash notes, in the main engine only: at start
    /// the notes of an earlier run are sent there.
    std::optional<QString> nativeDatabasePath;
    /// Base names of the app's own modules, for native fingerprints.
    QStringList ownModules;
    CrashPairs device;
    /// Asked before every send: a window engine reads the answer the main
    /// engine may have changed since. Always yes when not given.
    std::function<bool()> stillAllowed;
    /// How many uncaught errors a run may report (10 in the main engine, 5
    /// in a window engine).
    int uncaughtCap = UncaughtGuard::mainEngineCap;
    /// A sender per report, for a release (the built-in DSN by default).
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender;
    /// Stamps the breadcrumbs.
    std::shared_ptr<WallClock> wallClock = WallClock::system();
};

/// The reporter while crash reports are on: sends each report it is given
/// as one envelope, and at start the native crash notes an earlier run left.
/// Each report carries the breadcrumbs left since the start (the latest 64),
/// which go at `optOut`.
/// Nothing goes before `start` or after `optOut`.
class SentryCrashReporter final : public CrashReporter
{
public:
    explicit SentryCrashReporter(SentryCrashSettings settings);

    QCoro::Task<void> start() override;
    void report(CrashReport report) override;
    QCoro::Task<void> optOut() override;
    bool isConfigured() const override { return true; }

    /// An error nobody caught, by its type alone (its message may quote the
    /// user's text): through the uncaught guard, tagged "where" = `where`.
    void reportUncaught(QString type, QString where);
    /// Keeps a breadcrumb for the reports to come, while started.
    void leaveBreadcrumb(std::optional<CrashBreadcrumb> breadcrumb);
    const CrashBreadcrumbs &breadcrumbs() const { return m_breadcrumbs; }

    bool started() const { return m_started; }
    /// Deletes each folder that exists, with everything in it; failures are
    /// ignored.
    static QCoro::Task<void> eraseStoredState(QStringList folders);

private:
    QCoro::Task<void> send(CrashReport report);
    QCoro::Task<void> keepThenSend(CrashEvent event, CrashReport report);

    SentryCrashSettings m_settings;
    std::shared_ptr<UncaughtGuard> m_guard;
    CrashBreadcrumbs m_breadcrumbs;
    bool m_started = false;
};

} // namespace kestrovale
