#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where crash reports go, as the rest of the app asks for it. Until the
/// crash client exists nothing is ever sent.
class CrashReporter
{
public:
    static constexpr QStringView serviceKey = u"CrashReporter";
    virtual ~CrashReporter() = default;
    /// A report would leave the computer now.
    virtual bool sending() const = 0;
};

/// How often crash reports may be sent. The stand-in keeps no count: with
/// no crash client nothing is sent, so nothing needs throttling. It still
/// knows the file the real throttle will keep, or that it lives in memory.
class StandInCrashThrottle
{
public:
    static constexpr QStringView serviceKey = u"CrashThrottle";
    static constexpr QStringView fileName = u"crash_throttle.json";

    /// For a computer without a crash support folder.
    static std::shared_ptr<StandInCrashThrottle> inMemory();
    /// Over "crash_throttle.json" in the crash support folder.
    static std::shared_ptr<StandInCrashThrottle> overFile(const QString &supportFolder);

    /// None while the throttle lives in memory only.
    const std::optional<QString> &file() const { return m_file; }

private:
    explicit StandInCrashThrottle(std::optional<QString> file) : m_file(std::move(file)) {}
    std::optional<QString> m_file;
};

/// The crash gate follows the crash consent, but has no reporter to start:
/// it always holds the null reporter and sends nothing, whatever the user
/// chose. It remembers whether a cache folder exists for the real client.
class StandInDesktopCrashGate final : public Observable, public CrashReporter
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopCrashGate";

    StandInDesktopCrashGate(std::shared_ptr<StandInCrashThrottle> throttle,
                            std::shared_ptr<DesktopCrashConsent> consent, std::optional<QString> cacheFolder);

    /// Applies the consent now and on every change; idempotent.
    void attach();
    bool attached() const { return m_attached; }
    bool sending() const override { return false; }
    /// Always true for the stand-in: no crash client is ever built.
    bool holdsNullReporter() const { return true; }
    const std::optional<QString> &cacheFolder() const { return m_cacheFolder; }
    const std::shared_ptr<StandInCrashThrottle> &throttle() const { return m_throttle; }

private:
    std::shared_ptr<StandInCrashThrottle> m_throttle;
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
