#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/engine/preference_store.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

/// The devices owed an unlink notice, kept as a list of ids under
/// "connectivity.unlinkOwed.v1" so that a debt outlives a restart. The
/// preference is read at every use, so no stale copy can disagree with it.
class UnlinkNotices final
{
public:
    static constexpr QStringView preferenceKey = u"connectivity.unlinkOwed.v1";

    explicit UnlinkNotices(PreferenceStore preferences);

    QStringList owed() const;
    bool owes(const QString &deviceId) const;
    /// Writes the list only when the id is new to it; `owes` answers true
    /// at once, the task ends once the write finished or failed.
    QCoro::Task<void> owe(QString deviceId);
    /// Writes the list only when the id was in it.
    QCoro::Task<void> settled(QString deviceId);

private:
    PreferenceStore m_preferences;
};

/// How often an owed notice goes out: at most four times per device, never
/// twice within 20 s. The spacing is measured on the monotonic clock, so a
/// wall clock set back cannot hold a notice off for the length of the step.
class UnlinkNoticePacing final
{
public:
    static constexpr int maxNotices = 4;
    static constexpr qint64 spacingMicroseconds = 20'000'000;

    enum class Step { wait, send, giveUp };

    explicit UnlinkNoticePacing(std::shared_ptr<MonotonicClock> clock);

    /// What to do now for a device that is owed a notice; `send` counts the
    /// notice as sent, `giveUp` forgets the device's count.
    Step next(const QString &deviceId);
    /// Starts the count again (the device was unlinked anew) or ends it.
    void forget(const QString &deviceId);

private:
    struct Tries {
        int sent = 0;
        qint64 lastMicroseconds = 0;
    };
    std::shared_ptr<MonotonicClock> m_clock;
    QHash<QString, Tries> m_tries;
};

} // namespace kestrovale
