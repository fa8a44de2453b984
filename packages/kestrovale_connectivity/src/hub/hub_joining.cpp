// This computer in another host's show: the one join routine (LAN first,
// then the host's relay room), leaving, commands, and which linked device
// it sits with.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/transport_member_session.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool ConnectivityHub::isJoined() const
{
    return d->control.isJoined();
}

QCoro::Task<bool> ConnectivityHub::joinSession(QString address, QString hostName, QString pin)
{
    return join(HostControl::Join{.address = std::move(address), .credential = std::move(pin)},
                std::move(hostName));
}

QCoro::Task<bool> ConnectivityHub::join(HostControl::Join request, QString hostName)
{
    const std::shared_ptr<bool> alive = d->alive;
    // The host's pairing token is stored under its name: the store must
    // hold what it had before anything new goes in.
    if (const std::shared_ptr<SecureKnownDevicesStore> store = d->settings.knownDevices) {
        auto loading = store->load();
        co_await loading;
    }
    if (!*alive)
        co_return false;
    d->joiningHostName = hostName;
    // The services of the show before are closed first: nothing of it may
    // reach the next one.
    d->joinedHostMedia.reset();
    // Only a host that proved the pairing token this computer keeps for it
    // is the device its id names.
    const bool byToken = request.credentialPlace == LanCredentialPlace::storedToken;
    auto joining = d->control.join(std::move(request));
    const bool joined = co_await joining;
    if (!*alive || !joined || !d->control.session())
        co_return joined;
    TransportMemberSession *session = d->control.session();
    const std::optional<QString> hostId = session->hostId();
    const bool linked = byToken && hostId && !hostId->isEmpty() && d->settings.knownDevices
        && d->settings.knownDevices->tierFor(*hostId) == DeviceTier::linked;
    d->joinedHostMedia = std::make_unique<JoinedHostMedia>(
        *session,
        JoinedHostMediaSettings{.mediaKind = d->control.mediaKind(),
                                .linked = linked,
                                .timers = d->settings.timers,
                                .libraryChanged = [this] { Q_EMIT changed(); }});
    co_return true;
}

void ConnectivityHub::leaveSession()
{
    d->joinedHostMedia.reset();
    detach(d->control.leave(), u"leaving a host"_s);
}

JoinedHostMedia *ConnectivityHub::joinedHostMedia() const
{
    return d->joinedHostMedia.get();
}

void ConnectivityHub::sendCommand(const SessionCommand &command)
{
    d->control.send(command);
}

std::optional<SessionScriptMessage> ConnectivityHub::currentRemoteScript() const
{
    return d->control.script();
}

std::optional<SessionSnapshot> ConnectivityHub::currentRemoteSnapshot() const
{
    return d->control.snapshot();
}

TransportMemberSession *ConnectivityHub::joinedSession() const
{
    return d->control.session();
}

MediaTransportKind ConnectivityHub::joinedMediaKind() const
{
    return d->control.mediaKind();
}

std::optional<QString> ConnectivityHub::joinedHostId() const
{
    const TransportMemberSession *session = d->control.session();
    if (!session || session->connectionState() != SessionConnectionState::connected)
        return std::nullopt;
    const std::optional<QString> hostId = session->hostId();
    if (!hostId || hostId->isEmpty() || *hostId == d->settings.identity.id)
        return std::nullopt;
    // A device in this computer's own show is reached through its channel.
    if (d->channels.contains(*hostId))
        return std::nullopt;
    // Only a linked phone or tablet lends this computer its library while
    // this computer sits in its show; another computer never does.
    if (session->hostKind() == DeviceKind::desktop || !d->settings.knownDevices
        || d->settings.knownDevices->tierFor(*hostId) != DeviceTier::linked)
        return std::nullopt;
    if (const std::optional<KnownDeviceRecord> record = d->settings.knownDevices->record(*hostId);
        record && record->kind == DeviceKind::desktop)
        return std::nullopt;
    return hostId;
}

void ConnectivityHub::State::answerCall(const ScreenCallRequest &request)
{
    qCInfo(connectivityLog).noquote() << u"[screen-call] answered: "_s + request.deviceId;
    const SessionInvite &callers = request.invite;
    HostControl::Join join{.address = callers.webSocketUri(),
                           .credential = callers.joinCredential(),
                           .role = SessionRole::display,
                           .relay = callers.relay,
                           .lanFirst = !callers.relayFirst};
    const QString name = callers.name.value_or(request.name);
    detach(q->join(std::move(join), name), u"joining a caller's show"_s);
}

void ConnectivityHub::State::rememberJoinedHost(const QString &hostId, const QString &token)
{
    if (settings.knownDevices)
        settings.knownDevices->rememberHost(hostId, joiningHostName, token);
}

} // namespace kestrovale
