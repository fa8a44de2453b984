/*
 * Keeps a stored list of the device ids still owed an unlink notice, and decides in memory when
 * the next notice to a device may go out. The list is read from the preferences on each call,
 * while the counted tries last only as long as their object.
 */
#include "kestrovale/connectivity/unlink_notices.h"

namespace kestrovale {

UnlinkNotices::UnlinkNotices(PreferenceStore preferences) : m_preferences(std::move(preferences)) {}

QStringList UnlinkNotices::owed() const
{
    return m_preferences.getTextList(preferenceKey.toString()).value_or(QStringList{});
}

bool UnlinkNotices::owes(const QString &deviceId) const
{
    return owed().contains(deviceId);
}

QCoro::Task<void> UnlinkNotices::owe(QString deviceId)
{
    QStringList ids = owed();
    if (ids.contains(deviceId))
        co_return;
    ids.append(deviceId);
    co_await m_preferences.setTextList(preferenceKey.toString(), ids);
}

QCoro::Task<void> UnlinkNotices::settled(QString deviceId)
{
    QStringList ids = owed();
    // Nothing removed means nothing to write, so settling an unknown id leaves the preferences
    // untouched.
    if (ids.removeAll(deviceId) == 0)
        co_return;
    co_await m_preferences.setTextList(preferenceKey.toString(), ids);
}

UnlinkNoticePacing::UnlinkNoticePacing(std::shared_ptr<MonotonicClock> clock) : m_clock(std::move(clock)) {}

UnlinkNoticePacing::Step UnlinkNoticePacing::next(const QString &deviceId)
{
    const qint64 now = m_clock->nowMicroseconds();
    auto found = m_tries.find(deviceId);
    // The spacing also holds after the last notice, so `giveUp` comes a full spacing later, not at
    // once.
    if (found != m_tries.end() && found->sent > 0 && now - found->lastMicroseconds < spacingMicroseconds)
        return Step::wait;
    if (found == m_tries.end())
        found = m_tries.insert(deviceId, Tries{});
    if (found->sent >= maxNotices) {
        // Dropping the entry lets a later call start again from zero tries.
        m_tries.erase(found);
        return Step::giveUp;
    }
    ++found->sent;
    found->lastMicroseconds = now;
    return Step::send;
}

void UnlinkNoticePacing::forget(const QString &deviceId)
{
    m_tries.remove(deviceId);
}

} // namespace kestrovale
