#pragma once

#include "kestrovale/crash/crash_reporter.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/minimal_crash_sender.h"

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
    /// A sender per report, for a release (the built-in DSN by default).
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender;
};

/// The reporter while crash reports are on: sends each report it is given
/// as one envelope, and at start the native crash notes an earlier run left.
/// Nothing goes before `start` or after `optOut`.
class SentryCrashReporter final : public CrashReporter
{
public:
    explicit SentryCrashReporter(SentryCrashSettings settings);

    QCoro::Task<void> start() override;
    void report(CrashReport report) override;
    QCoro::Task<void> optOut() override;
    bool isConfigured() const override { return true; }

    bool started() const { return m_started; }
    /// Deletes each folder that exists, with everything in it; failures are
    /// ignored.
    static QCoro::Task<void> eraseStoredState(QStringList folders);

private:
    QCoro::Task<void> send(CrashReport report);

    SentryCrashSettings m_settings;
    bool m_started = false;
};

} // namespace kestrovale
