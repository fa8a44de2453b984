#include "kestrovale/session/transport_member_session.h"

#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/protocol_outcome.h"
#include "kestrovale/session/version_memory.h"

#include <type_traits>

namespace kestrovale {
namespace {

template <typename Message, typename... Kinds>
constexpr bool isOneOf = (std::is_same_v<Message, Kinds> || ...);

/// What a host hands its members besides the script and the snapshots:
/// media, library, pens and moves, trust, and the orders to screens.
template <typename Message>
constexpr bool isServiceFromHost = isOneOf<
    Message, MediaListRequest, MediaListResponse, MediaFetchRequest, MediaChunkMessage, MediaTransferAbort,
    MediaPosterRequest, MediaPosterResponse, MediaFilmstripRequest, MediaFilmstripResponse, ProxyRequest,
    ProxyProgressMessage, ProxyReadyMessage, ProxyFailedMessage, TransferOffer, TransferOfferResponse,
    LibrarySubscribe, LibraryUnsubscribe, LibrarySnapshot, LibraryScriptChanged, LibraryScriptRemoved,
    LibraryCollections, EditLeaseRequest, EditLeaseGranted, EditLeaseDenied, EditLeaseUpdate,
    EditLeaseHeartbeat, EditLeaseRelease, EditLeaseRevoked, EditLeaseEditors, PeerCapabilities, TextMoveAsk,
    TextMoveAnswer, PrivacyAnswersOffer, LinkRevoke, MeasurementObjection, LinkOffer, LinkOfferResponse,
    ScreenRigSet, VoiceSourceSet, ScriptVersionMessage, ScreenFormSet, StripPlace>;

/// The state a host's goodbye leaves the member in.
SessionConnectionState stateAfterBye(const std::optional<QString> &reason)
{
    if (reason == u"unauthorized")
        return SessionConnectionState::rejected;
    if (reason == u"no room")
        return SessionConnectionState::noRoom;
    if (reason == u"outdated joiner")
        return SessionConnectionState::selfOutdated;
    if (reason == u"outdated host" || reason == u"incompatible")
        return SessionConnectionState::peerOutdated;
    return SessionConnectionState::ended;
}

} // namespace

TransportMemberSession::TransportMemberSession(std::unique_ptr<SessionTransport> transport,
                                               MemberSessionSettings settings, QObject *parent)
    : m_transport(std::move(transport)), m_settings(std::move(settings))
{
    setParent(parent);
    m_subscriptions = {
        connect(m_transport.get(), &SessionTransport::incoming, this, &TransportMemberSession::take),
        connect(m_transport.get(), &SessionTransport::peerEvent, this, &TransportMemberSession::peerChanged),
    };
}

TransportMemberSession::~TransportMemberSession()
{
    for (const auto &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
}

void TransportMemberSession::sendMedia(const SessionMessage &message)
{
    if (m_state == SessionConnectionState::connected && !m_closing)
        post(message);
}

QCoro::Task<> TransportMemberSession::send(SessionCommand command)
{
    QCoro::Task<> sending = m_transport->send(SessionCommandMessage{.command = std::move(command)});
    co_await sending;
}

QCoro::Task<> TransportMemberSession::requestScript()
{
    std::optional<QString> have;
    if (m_lastScript)
        have = m_lastScript->hash;
    QCoro::Task<> sending = m_transport->send(SessionScriptRequest{.have = std::move(have)});
    co_await sending;
}

QCoro::Task<> TransportMemberSession::close()
{
    if (m_closing)
        co_return;
    m_closing = true;
    QCoro::Task<> farewell = m_transport->send(SessionBye{.reason = QStringLiteral("member left")});
    co_await farewell;
    for (const auto &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    QCoro::Task<> closing = m_transport->close();
    co_await closing;
}

void TransportMemberSession::post(SessionMessage message)
{
    const QCoro::Task<> sending = m_transport->send(std::move(message));
}

std::optional<QString> TransportMemberSession::proofBinding(const QString &peerId) const
{
    // A LAN transport's binding is its channel's id; without one there is
    // no channel to bind to yet, and the credential is not sent either.
    if (const auto *lan = dynamic_cast<const ChannelBinding *>(m_transport.get()))
        return lan->bindingFor(peerId);
    return m_settings.relayBinding;
}

void TransportMemberSession::peerChanged(const TransportPeerEvent &event)
{
    if (m_closing || isTerminal(m_state))
        return;
    if (event.connected)
        hostCameUp(event.id);
    else
        hostWentDown();
}

void TransportMemberSession::hostCameUp(const QString &peerId)
{
    m_proof.reset();
    m_legacy = false;
    setState(SessionConnectionState::connecting);
    const bool overLan = dynamic_cast<const ChannelBinding *>(m_transport.get()) != nullptr;
    const std::optional<QString> binding = proofBinding(peerId);
    if (binding && !m_settings.credential.isEmpty()) {
        if (auto proof = LanJoinAuth::start(*binding, m_settings.credential, m_settings.credentialPlace,
                                            m_settings.deviceId))
            m_proof = std::make_unique<LanJoinAuth>(std::move(*proof));
    }
    SessionHello hello{.version = sessionProtocolVersion,
                       .id = m_settings.deviceId,
                       .name = m_settings.deviceName,
                       .role = m_settings.role,
                       .kind = DeviceKind::unknown,
                       .call = false};
    if (m_proof)
        hello.pk = m_proof->share();
    else if (!overLan && !binding)
        // Only an older host over a relay leg, whose frames are sealed end
        // to end, still takes the credential itself.
        hello.sec = m_settings.credential;
    post(std::move(hello));
}

void TransportMemberSession::hostWentDown()
{
    m_proof.reset();
    m_legacy = false;
    setState(SessionConnectionState::disconnected);
}

void TransportMemberSession::take(const SessionEnvelope &envelope)
{
    if (m_closing || isTerminal(m_state))
        return;
    const SessionMessage &message = envelope.body;
    if (const auto *bye = std::get_if<SessionBye>(&message))
        return takeBye(*bye);
    if (const auto *welcome = std::get_if<SessionWelcome>(&message))
        return takeWelcome(*welcome);
    if (const auto *challenge = std::get_if<SessionAuthChallenge>(&message))
        return takeChallenge(*challenge);
    // Until the host has welcomed this member, what else it says is not yet
    // the show's.
    if (m_state != SessionConnectionState::connected)
        return;
    if (const auto *script = std::get_if<SessionScriptMessage>(&message)) {
        m_lastScript = *script;
        Q_EMIT scriptReceived(*script);
        return;
    }
    if (const auto *snap = std::get_if<SessionSnapshotMessage>(&message))
        return takeSnapshot(snap->snapshot);
    std::visit(
        [this, &message](const auto &held) {
            if constexpr (isServiceFromHost<std::decay_t<decltype(held)>>)
                Q_EMIT messageReceived(message);
        },
        message);
}

void TransportMemberSession::takeChallenge(const SessionAuthChallenge &challenge)
{
    if (!m_proof)
        return;
    const std::optional<QStringList> confirmations = m_proof->confirm(challenge.shares);
    if (!confirmations) {
        setState(SessionConnectionState::rejected);
        return;
    }
    post(SessionAuthConfirm{.confirmations = *confirmations});
}

void TransportMemberSession::takeWelcome(const SessionWelcome &welcome)
{
    if (m_proof && !m_proof->hostConfirmed(welcome.mac)) {
        setState(SessionConnectionState::rejected);
        return;
    }
    m_proof.reset();
    std::optional<qint64> highestSeen;
    if (m_settings.versionMemory) {
        if (const auto seen = m_settings.versionMemory->highestSeenFrom(welcome.hostId))
            highestSeen = *seen;
    }
    const ProtocolOutcome outcome = protocolOutcomeFor(welcome.version, highestSeen);
    if (isRefusal(outcome)) {
        setState(outcome == ProtocolOutcome::selfOutdated ? SessionConnectionState::selfOutdated
                                                          : SessionConnectionState::peerOutdated);
        return;
    }
    m_legacy = outcome == ProtocolOutcome::peerBehind || outcome == ProtocolOutcome::selfBehind;
    if (m_settings.versionMemory)
        m_settings.versionMemory->rememberVersion(welcome.hostId,
                                                  int(settledProtocolVersion(welcome.version)));
    m_hostId = welcome.hostId;
    m_hostName = welcome.hostName;
    m_hostKind = welcome.kind;
    setState(SessionConnectionState::connected);
    if (!m_legacy && welcome.pairingToken && !welcome.pairingToken->isEmpty() && m_settings.onPaired)
        m_settings.onPaired(welcome.hostId, *welcome.pairingToken);
}

void TransportMemberSession::takeSnapshot(const SessionSnapshot &snapshot)
{
    if (snapshot.rev <= m_lastRevision)
        return;
    m_lastRevision = snapshot.rev;
    m_lastSnapshot = snapshot;
    Q_EMIT snapshotReceived(snapshot);
}

void TransportMemberSession::takeBye(const SessionBye &bye)
{
    m_byeReason = bye.reason;
    setState(stateAfterBye(bye.reason));
}

void TransportMemberSession::setState(SessionConnectionState next)
{
    if (next == m_state || isTerminal(m_state))
        return;
    m_state = next;
    if (!m_closing)
        Q_EMIT connectionChanged(next);
}

} // namespace kestrovale
