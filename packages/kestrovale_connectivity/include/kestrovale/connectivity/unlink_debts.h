#pragma once

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/unlink_notices.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// A member channel able to carry a signed unlink notice.
struct UnlinkNoticeChannel {
    QString deviceId;
    /// Sends a signed link revoke, asking the device to forget this
    /// computer too when `forget` is set; false when it could not be signed.
    std::function<bool(bool forget)> revoke;
};

struct UnlinkDebtsSettings {
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    std::shared_ptr<UnlinkNotices> notices;
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<TimerSource> timers;
    /// The current member channels that have a trust link.
    std::function<QList<UnlinkNoticeChannel>()> channels;
    /// Told when the last debt of a connected device is paid and the 20 s
    /// timer stops: members removed by the user may be hung up on now.
    std::function<void()> onDebtsPaid;
};

/// Pays the unlink notices this computer owes: while a device that is owed
/// one is connected, a signed revoke goes to it every 20 s, four times in
/// all; then, or when the device is linked again or ends the link itself,
/// the debt is settled in the notices and in the known devices.
class UnlinkDebts final
{
public:
    static constexpr std::chrono::seconds tick{20};

    explicit UnlinkDebts(UnlinkDebtsSettings settings);
    ~UnlinkDebts();
    UnlinkDebts(const UnlinkDebts &) = delete;
    UnlinkDebts &operator=(const UnlinkDebts &) = delete;

    /// The device was just unlinked by the user (forgotten or demoted):
    /// it owes a notice counted from nothing, tried at once when connected.
    void owe(const QString &deviceId);
    /// Sends the device's notice now when one is owed and due.
    void settle(const UnlinkNoticeChannel &channel);
    /// The device is linked again: no notice is owed any longer.
    void dropStale(const QString &deviceId);
    /// The device ended the link itself (its trust link demoted it already):
    /// nothing is owed to it any longer.
    void revokedBy(const QString &deviceId);
    bool isTicking() const { return m_timer.has_value(); }

private:
    void onTick();
    void ensureTimer();
    void forgetTries(const QString &deviceId);

    UnlinkDebtsSettings m_settings;
    UnlinkNoticePacing m_pacing;
    std::optional<TimerId> m_timer;
};

} // namespace kestrovale
