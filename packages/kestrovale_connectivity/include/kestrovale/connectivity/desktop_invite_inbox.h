#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/session_invite.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class MdnsSessionAdvertiser;
class SealedDialReplayGuard;

/// Where the hub's cast inbox is built from.
struct DesktopInviteInboxSettings {
    /// The presence service of the relay; none with "LAN only" on or
    /// without a relay.
    std::optional<QUrl> presenceBase;
    /// This computer's mailbox key; none with "LAN only" on. Never logged.
    std::optional<QString> presenceKey;
    /// The inbox's mDNS advert; none: the inbox is not advertised.
    std::shared_ptr<MdnsSessionAdvertiser> advertiser;
    QString deviceId;
    DeviceKind kind = DeviceKind::desktop;
    /// Read at each advertisement.
    std::function<QString()> deviceName;
    DeviceCapabilities capabilities;
    /// The tokens a sender's dial may be sealed with.
    DialTokenLister tokensFor;
    /// Awaited before a dial is opened, so that the tokens are there.
    std::function<QCoro::Task<void>()> loadTrust;
    /// Every opened dial, once: (invite, sender id).
    std::function<void(const SessionInvite &invite, const QString &senderId)> onInvite;
    /// The engine's one guard: a dial opened once is never opened again.
    std::shared_ptr<SealedDialReplayGuard> guard;
    /// Where the LAN inbox listens: every IPv4 address unless set.
    QHostAddress listenAddress = QHostAddress::AnyIPv4;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
};

/// The cast inbox of this computer: sealed dials from paired devices
/// arrive on the LAN inbox (advertised over mDNS as an inbox service with
/// an empty session id) and on the presence mailbox on the relay, and both
/// are opened under one guard and handed on once. Each source that will
/// not open is retried after the relay backoff's delay until `stop`.
class DesktopInviteInbox
{
public:
    explicit DesktopInviteInbox(DesktopInviteInboxSettings settings);
    ~DesktopInviteInbox();
    DesktopInviteInbox(const DesktopInviteInbox &) = delete;
    DesktopInviteInbox &operator=(const DesktopInviteInbox &) = delete;

    /// Opens both sources; ends once each has opened or scheduled its retry.
    QCoro::Task<void> start();
    /// Closes both sources and cancels the retries; nothing is handed on
    /// afterwards.
    QCoro::Task<void> stop();

    bool isRunning() const;
    /// The LAN inbox's port while it is open.
    std::optional<int> lanPort() const;
    /// The presence mailbox is connected.
    bool mailboxOpen() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace kestrovale
