#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace kestrovale {

/// What the throttle reads its times and files with; the machine's own by
/// default.
struct CrashThrottleSettings {
    std::shared_ptr<FileSystem> files = FileSystem::system();
    /// The time of a claim, as stored: the computer's clock.
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// How long the lock has been waited for.
    std::shared_ptr<MonotonicClock> monotonicClock = MonotonicClock::system();
};

/// Lets one crash report per fingerprint through in 24 hours, across runs,
/// across the engines of this process (which share one throttle) and across
/// a second running copy of the program.
///
/// The state is "crash_throttle.json": a compact JSON object of keys and
/// the millisecond times of their last claims, at most 512. A second copy
/// is kept out by a lock file beside it (".lock", made exclusively; older
/// than 2 s it is stale and broken, through a ".breaking" name; after 4 s
/// of waiting the work goes on without it). Every operation runs its file
/// work in a background job, so the lock is never waited for on the event
/// loop. Write failures are swallowed: a claim whose write failed still
/// answers true, and an unreadable file reads as no entries.
///
///     auto claiming = throttle->claim({u"engine_fault"_s, u"stalled"_s});
///     if (co_await claiming) send();
class CrashThrottle
{
public:
    static constexpr QStringView serviceKey = u"CrashThrottle";
    static constexpr QStringView fileName = u"crash_throttle.json";
    /// The most keys the file keeps; the oldest go first.
    static constexpr int mostEntries = 512;

    /// For a computer without a support folder: kept for the run only.
    static std::shared_ptr<CrashThrottle> inMemory(
        std::shared_ptr<WallClock> wallClock = WallClock::system());
    /// Over "crash_throttle.json" in the support folder.
    static std::shared_ptr<CrashThrottle> overFolder(const QString &supportFolder,
                                                     CrashThrottleSettings settings = {});

    ~CrashThrottle();

    /// None while the throttle lives in memory only.
    const std::optional<QString> &file() const;

    /// Whether a report with this fingerprint may go now; changes nothing.
    QCoro::Task<bool> allows(QStringList fingerprint);
    /// Allows and, when so, notes the key with the current time, in one
    /// locked step.
    QCoro::Task<bool> claim(QStringList fingerprint);
    /// Forgets the key, after a send that failed; the file goes with its
    /// last key.
    QCoro::Task<void> release(QStringList fingerprint);
    /// Forgets every key and removes the file and its leftovers.
    QCoro::Task<void> clear();

    /// The fingerprint joined with "|".
    static QString keyOf(const QStringList &fingerprint);

    class Store;

private:
    explicit CrashThrottle(std::shared_ptr<Store> store);
    std::shared_ptr<Store> m_store;
};

} // namespace kestrovale
