#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/crash/crash_scrubber.h"

#include <QList>

#include <memory>
#include <optional>

namespace kestrovale {

/// The breadcrumbs a reporter sends with its next reports: the latest 64,
/// each scrubbed as it is left and stamped with the time. Only what the app
/// leaves on purpose becomes one; no log line ever does, as a log line may
/// quote the user's text.
class CrashBreadcrumbs
{
public:
    static constexpr int most = 64;

    explicit CrashBreadcrumbs(std::shared_ptr<WallClock> wallClock = WallClock::system());

    /// Keeps one, dropping the oldest beyond `most`; an absent one stays
    /// absent and changes nothing.
    void leave(std::optional<CrashBreadcrumb> breadcrumb);
    void clear() { m_kept.clear(); }
    /// Oldest first.
    const QList<CrashBreadcrumb> &kept() const { return m_kept; }

private:
    std::shared_ptr<WallClock> m_wallClock;
    QList<CrashBreadcrumb> m_kept;
};

} // namespace kestrovale
