#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/windows/lost_leader_note.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Tells this computer's display windows, over their buses, when the
/// device that leads the show this computer follows is lost and until when
/// it is waited for. It runs once at the start and on every change of the
/// hub: a changed note goes to every display window in the local show, an
/// unchanged one only to the windows that joined since the last run. Frames
/// are not waited for. Lives as long as the main engine.
class LostLeaderRelay final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"LostLeaderRelay";

    struct Inputs {
        /// The main engine's end of the host channel.
        std::shared_ptr<ChannelEndpoint> endpoint;
        /// When the lost leader is given up; none while nothing is lost.
        std::function<std::optional<QDateTime>()> lostCastDeadline;
        /// The lost leader's name; none or empty gives "".
        std::function<std::optional<QString>()> castSourceName;
        /// The ids of this computer's display windows in the local show
        /// (loopback members only: the hub's `localDisplayWindowIds`).
        std::function<QStringList()> displayWindowIds;
    };

    /// Runs again on each `changed` of the hub, which may be null.
    LostLeaderRelay(Inputs inputs, DesktopConnectivity *hub, QObject *parent = nullptr);

    /// One run, as on a change of the hub.
    void run();

    const std::optional<LostLeaderNote> &lastNote() const { return m_lastNote; }

private:
    void sendTo(const QString &windowId, const QByteArray &frame);

    Inputs m_inputs;
    std::optional<LostLeaderNote> m_lastNote;
    QSet<QString> m_lastIds;
};

/// A display window's listener on its bus for the main window's lost-leader
/// note: the last note with a deadline, or none (at first, after a note
/// without one, or when the countdown is done with it). It answers every
/// frame at once; frames that are no note are ignored.
class LostLeaderListener final : public Observable
{
    Q_OBJECT

public:
    LostLeaderListener(std::shared_ptr<ChannelEndpoint> endpoint, QString windowId,
                       QObject *parent = nullptr);
    ~LostLeaderListener() override;

    const std::optional<LostLeaderNote> &value() const { return m_value; }
    /// Sets the value (none hides the banner); notifies when it changed.
    void set(std::optional<LostLeaderNote> value);
    /// Removes the frame receiver.
    void dispose();

private:
    std::shared_ptr<ChannelEndpoint> m_endpoint;
    QString m_channel;
    std::optional<LostLeaderNote> m_value;
    bool m_disposed = false;
};

} // namespace kestrovale
