#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

class TransportMemberSession;

/// This computer steering another computer's show as a controller member:
/// it dials the host's LAN address with a reconnecting client, proves the
/// PIN, and then hands on the host's script messages and snapshots and
/// sends it commands. One show at a time: joining again leaves the first.
class HostControl final : public QObject
{
    Q_OBJECT

public:
    struct Settings {
        QString deviceId;
        QString deviceName;
        std::shared_ptr<TimerSource> timers = TimerSource::system();
        /// For the dial and for the welcome alike.
        std::chrono::milliseconds timeout = std::chrono::seconds(3);
    };

    explicit HostControl(Settings settings, QObject *parent = nullptr);
    /// Leaves a joined show without waiting for its goodbye.
    ~HostControl() override;

    /// A member session was welcomed and has not been left.
    bool isJoined() const;
    /// True once the host at the "ws://" address welcomed this computer; false
    /// when it cannot be dialled, refuses the PIN or is late.
    QCoro::Task<bool> join(QString address, QString pin);
    QCoro::Task<void> leave();
    /// Not awaited; nothing when not joined.
    void send(const SessionCommand &command);
    std::optional<SessionScriptMessage> script() const;
    std::optional<SessionSnapshot> snapshot() const;

Q_SIGNALS:
    /// Joined or left.
    void changed();
    void scriptReceived(const kestrovale::SessionScriptMessage &message);
    void snapshotReceived(const kestrovale::SessionSnapshot &snapshot);

private:
    Settings m_settings;
    std::shared_ptr<TransportMemberSession> m_session;
    /// Counts joins, so that a join overtaken by another keeps out of its way.
    int m_joins = 0;
};

} // namespace kestrovale
