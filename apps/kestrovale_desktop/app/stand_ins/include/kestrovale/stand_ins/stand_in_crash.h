#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/crash/crash_reporter.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kestrovale {

/// The crash gate follows the crash consent, but has no reporter to start:
/// it always holds the null reporter and sends nothing, whatever the user
/// chose. It remembers whether a cache folder exists for the real client.
class StandInDesktopCrashGate final : public Observable, public CrashReporter
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopCrashGate";

    StandInDesktopCrashGate(std::shared_ptr<CrashThrottle> throttle,
                            std::shared_ptr<DesktopCrashConsent> consent, std::optional<QString> cacheFolder);

    /// Applies the consent now and on every change; idempotent.
    void attach();
    bool attached() const { return m_attached; }
    bool sending() const override { return false; }
    /// Always true for the stand-in: no crash client is ever built.
    bool holdsNullReporter() const { return true; }
    const std::optional<QString> &cacheFolder() const { return m_cacheFolder; }
    const std::shared_ptr<CrashThrottle> &throttle() const { return m_throttle; }

private:
    std::shared_ptr<CrashThrottle> m_throttle;
    std::shared_ptr<DesktopCrashConsent> m_consent;
    std::optional<QString> m_cacheFolder;
    bool m_attached = false;
};

/// The crash report kept in hand for a failure the user saw. Without a
/// crash client there is never one in hand.
class StandInAskAtFailure final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"AskAtFailure";

    bool reportInHand() const { return false; }
};

} // namespace kestrovale
