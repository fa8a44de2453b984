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
    return d->joinAs(std::move(request), std::move(hostName), std::nullopt);
}

QCoro::Task<bool> ConnectivityHub::State::joinAs(HostControl::Join request, QString hostName,
                                                 std::optional<QString> castFrom)
{
    const std::shared_ptr<bool> living = alive;
    // The host's pairing token is stored under its name: the store must
    // hold what it had before anything new goes in.
    if (const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices) {
        auto loading = store->load();
        co_await loading;
    }
    if (!*living)
        co_return false;
    // Any earlier show, and any cast, ends before the next join opens.
    {
        auto leaving = leave();
        co_await leaving;
    }
    if (!*living)
        co_return false;
    joiningHostName = hostName;
    // Only a host that proved the pairing token this computer keeps for it
    // is the device its id names.
    const bool byToken = request.credentialPlace == LanCredentialPlace::storedToken;
    auto joining = control.join(std::move(request));
    const bool joined = co_await joining;
    if (!*living || !joined || !control.session())
        co_return joined;
    TransportMemberSession *session = control.session();
    const std::optional<QString> hostId = session->hostId();
    const bool linked = byToken && hostId && !hostId->isEmpty() && settings.knownDevices
        && settings.knownDevices->tierFor(*hostId) == DeviceTier::linked;
    joinedHostMedia = std::make_unique<JoinedHostMedia>(
        *session,
        JoinedHostMediaSettings{.mediaKind = control.mediaKind(),
                                .linked = linked,
                                .timers = settings.timers,
                                .libraryChanged = [this] { Q_EMIT q->changed(); }});
    if (castFrom) {
        castSession = session;
        startCastVoice(*session);
        QObject::connect(session, &TransportMemberSession::connectionChanged, q,
                         [this, watched = QPointer<TransportMemberSession>(session)](
                             SessionConnectionState state) { castSessionState(watched.data(), state); });
    }
    co_return true;
}

QCoro::Task<void> ConnectivityHub::State::leave()
{
    if (castSession && castSession == control.session()) {
        const std::optional<QString> host = castHostId;
        clearCast();
        // Left on purpose: the caster is not called back.
        if (host)
            saidGoodbye.insert(*host);
    }
    joinedHostMedia.reset();
    const std::shared_ptr<bool> living = alive;
    auto leaving = control.leave();
    co_await leaving;
    if (*living)
        Q_EMIT q->changed();
}

void ConnectivityHub::leaveSession()
{
    detach(d->leave(), u"leaving a host"_s);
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

void ConnectivityHub::State::rememberJoinedHost(const QString &hostId, const QString &token)
{
    if (settings.knownDevices)
        settings.knownDevices->rememberHost(hostId, joiningHostName, token);
}

} // namespace kestrovale
