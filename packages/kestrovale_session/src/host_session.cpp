/*
 * Runs the host's side of a session: it checks who joins, keeps the member list and sends script
 * and snapshots to the members. Transport messages and peer events go through one queue, so
 * `handle` and the departure code see them in arrival order. A join runs from `takeHello` through
 * `challenge` and `takeConfirm` to `admit`; on some paths the hello itself carries the proof and
 * the middle steps fall away. A screen call shares the proof but ends in `takeCall` and never
 * makes a member. Coroutines that wait must test `m_alive`, then `m_closing`, before using the
 * session again.
 */
#include "kestrovale/session/host_session.h"

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/frame_queue.h"
#include "kestrovale/session/lan_join_proof.h"
#include "kestrovale/session/pairing_store.h"
#include "kestrovale/session/session_invite.h"
#include "kestrovale/session/version_memory.h"
#include "proof_failure_limits.h"
#include "session_log.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace kestrovale {

/// A peer between its hello and its admission (or its call).
struct HostSession::PendingJoin {
    // Set by `challenge` and used once by `takeConfirm`. It stays empty for a peer accepted
    // directly on its `sec`.
    std::optional<LanHostAuth> auth;
    QString deviceId;
    QString name;
    SessionRole role = SessionRole::display;
    qint64 version = 0;
    // Kept for `admit`, which hands a pairing token only to a device whose outcome is `current`.
    ProtocolOutcome outcome = ProtocolOutcome::current;
    DeviceKind kind = DeviceKind::unknown;
    // Decides where a proven peer goes: to `readyForCall` if true, to `admit` if false.
    bool call = false;
    /// The PIN was among the credentials the proof is tested against, so a
    /// failure counts against the run's PIN budget.
    bool pinTried = false;
    /// The device already had a pairing token when it said hello: only a
    /// proof of that token may be handed it again.
    bool hadToken = false;
    /// That token, which a proof of it gets back.
    QString storedToken;

    // Callable only on an rvalue: it empties this object into the returned one, so the original
    // must not be used afterwards.
    PendingJoin withAuth(std::optional<LanHostAuth> state) &&
    {
        PendingJoin next = std::move(*this);
        next.auth = std::move(state);
        return next;
    }
};

namespace {

/// Unequal lengths differ at once; otherwise the time depends on the
/// lengths only.
bool sameCredential(const QString &left, const QString &right)
{
    const QByteArray a = left.toUtf8();
    const QByteArray b = right.toUtf8();
    return a.size() == b.size() && crypto::constantTimeEquals(a, b);
}

/// The place of the credential `sec` equals, testing both without stopping
/// at a match.
std::optional<LanCredentialPlace> matchingPlace(const QString &sec, const LanHostCredentials &credentials)
{
    if (sec.isEmpty())
        return std::nullopt;
    // Both comparisons are finished before either result is looked at. An empty credential is
    // skipped, so an unset one can never match.
    const bool pin = !credentials.pin.isEmpty() && sameCredential(sec, credentials.pin);
    const bool token = !credentials.storedToken.isEmpty() && sameCredential(sec, credentials.storedToken);
    // If the same text is both PIN and stored token, it counts as the PIN, the place with fewer
    // rights in `admit`.
    if (pin)
        return LanCredentialPlace::pin;
    if (token)
        return LanCredentialPlace::storedToken;
    return std::nullopt;
}

QString versionText(std::optional<int> seen)
{
    return seen ? QString::number(*seen) : QStringLiteral("nothing");
}

// The types `handle` passes on through `mediaFrames`. A message type that is missing here and has
// no branch of its own in `handle` is dropped without a trace, so a new service message has to be
// added.
template <typename T>
inline constexpr bool isServiceMessage = std::is_same_v<
                                             T,
                                             MediaListRequest> || std::is_same_v<T, MediaListResponse> || std::is_same_v<T, MediaFetchRequest> || std::is_same_v<T, MediaChunkMessage> || std::is_same_v<T, MediaTransferAbort> || std::is_same_v<T, MediaPosterRequest> || std::is_same_v<T, MediaPosterResponse> || std::is_same_v<T, MediaFilmstripRequest> || std::is_same_v<T, MediaFilmstripResponse> || std::is_same_v<T, ProxyRequest> || std::is_same_v<T, ProxyProgressMessage> || std::is_same_v<T, ProxyReadyMessage> || std::is_same_v<T, ProxyFailedMessage> || std::is_same_v<T, TransferOffer> || std::is_same_v<T, TransferOfferResponse> || std::is_same_v<T, LibrarySubscribe> || std::is_same_v<T, LibraryUnsubscribe> || std::is_same_v<T, LibrarySnapshot> || std::is_same_v<T, LibraryScriptChanged> || std::is_same_v<T, LibraryScriptRemoved> || std::is_same_v<T, LibraryCollections> || std::is_same_v<T, EditLeaseRequest> || std::is_same_v<T, EditLeaseGranted> || std::is_same_v<T, EditLeaseDenied> || std::is_same_v<T, EditLeaseUpdate> || std::is_same_v<T, EditLeaseHeartbeat> || std::is_same_v<T, EditLeaseRelease> || std::is_same_v<T, EditLeaseRevoked> || std::is_same_v<T, EditLeaseEditors> || std::is_same_v<T, PeerCapabilities> || std::is_same_v<T, TextMoveAsk> || std::is_same_v<T, TextMoveAnswer> || std::is_same_v<T, PrivacyAnswersOffer> || std::is_same_v<T, LinkRevoke> || std::is_same_v<T, MeasurementObjection> || std::is_same_v<T, LinkOffer> || std::is_same_v<T, LinkOfferResponse> || std::is_same_v<T, ScreenRigState> || std::is_same_v<T, VoiceInputs> || std::is_same_v<T, VoiceProgress> || std::is_same_v<T, ScreenCapabilities> || std::is_same_v<T, StripState>;

} // namespace

HostSession::HostSession(std::unique_ptr<SessionTransport> transport, HostSessionSettings settings,
                         QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_settings(std::move(settings)),
      m_limits(std::make_unique<ProofFailureLimits>(pinFailureBudget)),
      m_queue(std::make_unique<FrameQueue>())
{
    // The connections are kept so that `close` can cut them after the goodbye, while the transport
    // still exists.
    m_subscriptions.append(connect(m_transport.get(), &SessionTransport::incoming, this, &HostSession::take));
    m_subscriptions.append(connect(m_transport.get(), &SessionTransport::peerEvent, this,
                                   &HostSession::peerChanged));
}

HostSession::~HostSession()
{
    *m_alive = false;
    // Pending timers hold a callback that captures `this`. They are cancelled here, and the
    // callback also checks the `m_alive` flag cleared above.
    for (const auto &[peer, timer] : m_preAuthenticationTimers)
        m_settings.timers->cancel(timer);
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
}

QList<HostMember> HostSession::currentMembers() const
{
    return QList<HostMember>(m_members.begin(), m_members.end());
}

// Returns a copy, so the result stays valid when the list changes. nullopt means the peer has not
// been admitted or is gone again.
std::optional<HostMember> HostSession::memberOf(const QString &peerId) const
{
    const auto found = std::ranges::find(m_members, peerId, &HostMember::peerId);
    return found == m_members.end() ? std::nullopt : std::optional<HostMember>(*found);
}

// An empty text means the device said goodbye without a reason; nullopt means no goodbye from it
// is on record.
std::optional<QString> HostSession::farewellReasonOf(const QString &deviceId) const
{
    const auto found = m_farewellReasons.constFind(deviceId);
    return found == m_farewellReasons.cend() ? std::nullopt : std::optional<QString>(*found);
}

// False without a PIN, and also once failed proofs have used up its budget. The hello handlers
// then leave the PIN out of the credentials altogether.
bool HostSession::takesPin() const
{
    return !m_settings.pin.isEmpty() && m_limits->takesPin();
}

bool HostSession::admittedByToken(const QString &peerId) const
{
    return m_tokenAdmitted.contains(peerId);
}

// The failure budget belongs to the PIN, so a new PIN starts with a fresh one. Members already
// admitted are not touched.
void HostSession::replacePin(QString pin)
{
    m_settings.pin = std::move(pin);
    m_limits->renewPin();
}

// ---- intake -------------------------------------------------------------

void HostSession::take(const SessionEnvelope &envelope)
{
    if (m_closing)
        return;
    // The queue dies with the session, so a turn that comes finds it alive.
    m_queue->add([this, envelope] { return handle(envelope); });
}

void HostSession::peerChanged(const TransportPeerEvent &event)
{
    if (m_closing)
        return;
    // In order with the messages, so that a peer that leaves while its
    // hello waits for the pairing store is forgotten after it.
    m_queue->add([this, event]() -> QCoro::Task<> {
        // Tested again because the session may have begun closing between queuing and this turn.
        if (!m_closing) {
            if (event.connected) {
                startPreAuthenticationTimer(event.id);
            } else {
                // Everything held for the peer goes, whichever stage it had reached. The calls
                // that do not apply do nothing.
                cancelPreAuthenticationTimer(event.id);
                m_pendingJoins.erase(event.id);
                m_pendingCalls.erase(event.id);
                removeMember(event.id);
            }
        }
        co_return;
    });
}

// Hello, confirm, call and goodbye are accepted from anyone, as they come before or end a
// membership. The member test stands in the middle of the chain, so every branch added after it is
// for members only.
QCoro::Task<> HostSession::handle(SessionEnvelope envelope)
{
    if (m_closing)
        co_return;
    const QString peer = envelope.from;
    if (const auto *hello = std::get_if<SessionHello>(&envelope.body)) {
        auto handling = takeHello(peer, *hello);
        co_await handling;
    } else if (const auto *confirm = std::get_if<SessionAuthConfirm>(&envelope.body)) {
        auto handling = takeConfirm(peer, *confirm);
        co_await handling;
    } else if (const auto *call = std::get_if<SessionCall>(&envelope.body)) {
        auto handling = takeCall(peer, *call);
        co_await handling;
    } else if (const auto *bye = std::get_if<SessionBye>(&envelope.body)) {
        takeBye(peer, *bye);
    } else if (!memberOf(peer)) {
        // Everything else is for members only.
    } else if (const auto *need = std::get_if<SessionScriptRequest>(&envelope.body)) {
        // The script is sent only if the member's copy differs. A request without `have` compares
        // as an empty hash and so gets any script that has one.
        if (m_currentScript && m_currentScript->hash != need->have.value_or(QString()))
            post(peer, *m_currentScript);
    } else if (const auto *command = std::get_if<SessionCommandMessage>(&envelope.body)) {
        Q_EMIT commands(command->command);
    } else {
        const bool service = std::visit(
            [](const auto &message) { return isServiceMessage<std::decay_t<decltype(message)>>; },
            envelope.body);
        if (service)
            Q_EMIT mediaFrames(envelope);
    }
}

// ---- joins --------------------------------------------------------------

std::optional<QString> HostSession::proofBinding(const QString &peer) const
{
    if (const auto *binding = dynamic_cast<const ChannelBinding *>(m_transport.get())) {
        if (std::optional<QString> lan = binding->bindingFor(peer))
            return lan;
    }
    return std::nullopt;
}

// Tests in this order: version, failure limit, call or join, then the proof. Which proof is
// accepted depends on the path: a LAN peer must prove on its channel binding, a relay peer on its
// room binding or, failing that, with the credential in `sec`. The awaits make it possible for the
// session to end midway.
QCoro::Task<> HostSession::takeHello(QString peer, SessionHello hello)
{
    const std::optional<int> seen = m_settings.versions ? m_settings.versions->highestSeenFrom(hello.id)
                                                        : std::nullopt;
    const ProtocolOutcome outcome = protocolOutcomeFor(hello.version,
                                                       seen ? std::optional<qint64>(*seen) : std::nullopt);
    // Version comes before credentials, so a refused version never counts as a failed proof. The
    // goodbye says which side is outdated.
    if (isRefusal(outcome)) {
        qCInfo(sessionLog).noquote() << u"refused "_qs + hello.id + u" on version: it speaks "_qs
                + QString::number(hello.version) + u", we speak "_qs + QString::number(sessionProtocolVersion)
                + u", we have seen it at "_qs + versionText(seen) + u" ("_qs + enumName(outcome) + u")"_qs;
        post(peer,
             SessionBye{.reason = outcome == ProtocolOutcome::selfOutdated ? u"outdated host"_qs
                                                                           : u"outdated joiner"_qs});
        drop(peer, false);
        co_return;
    }
    // A LAN peer proves on its channel; a relay peer on its room when the
    // leg knows the room's key, else only by the credential itself in "sec".
    const std::optional<QString> lanBinding = proofBinding(peer);
    // Asked only when the channel gave no binding, so at most one of the two is set.
    const std::optional<QString> relayBinding = lanBinding || !m_settings.relayBindingFor
        ? std::nullopt
        : m_settings.relayBindingFor(peer);
    // A device over its limit is turned away before any credential is looked at, and this refusal
    // is not recorded as another failure.
    if (!m_limits->allows(hello.id, nowMs())) {
        refuse(peer);
        co_return;
    }
    if (hello.call) {
        auto calling = takeCallHello(peer, hello, outcome, lanBinding ? lanBinding : relayBinding);
        co_await calling;
        co_return;
    }
    // A second hello while a challenge is open ends both: `refuse` also erases the waiting join,
    // so a confirmation of the first challenge will no longer be accepted.
    if (m_pendingJoins.contains(peer)) {
        refuse(peer);
        co_return;
    }

    LanHostCredentials credentials{.pin = takesPin() ? m_settings.pin : QString()};
    if (m_settings.pairing) {
        const std::shared_ptr<bool> alive = m_alive;
        auto looking = m_settings.pairing->tokenFor(hello.id);
        const std::optional<QString> token = co_await looking;
        // The lookup may have outlived the session. `*alive` comes first because reading
        // `m_closing` already needs the object.
        if (!*alive || m_closing)
            co_return;
        credentials.storedToken = token.value_or(QString());
    }
    PendingJoin join{.deviceId = hello.id,
                     .name = hello.name,
                     .role = hello.role,
                     .version = hello.version,
                     .outcome = outcome,
                     .kind = hello.kind,
                     .pinTried = !credentials.pin.isEmpty(),
                     .hadToken = !credentials.storedToken.isEmpty(),
                     .storedToken = credentials.storedToken};
    // Neither PIN nor token exists for this device, so no proof could succeed. It is refused
    // without being counted as a failure.
    if (credentials.pin.isEmpty() && credentials.storedToken.isEmpty()) {
        refuse(peer);
        co_return;
    }

    if (!lanBinding) {
        // With a room binding and a share the relay peer is challenged, and its `sec` is not
        // looked at. The direct comparison is for when one of the two is missing.
        if (relayBinding && !hello.pk.isEmpty()) {
            challenge(peer, std::move(join), *relayBinding, credentials, hello.pk);
        } else if (const std::optional<LanCredentialPlace> place = matchingPlace(hello.sec, credentials)) {
            auto admitting = admit(peer, std::move(join), QString(), *place);
            co_await admitting;
        } else {
            // An empty `sec` is no guess, so it is refused without using up the limits.
            if (!hello.sec.isEmpty())
                recordFailedProof(hello.id, join.pinTried);
            refuse(peer);
        }
        co_return;
    }
    if (outcome == ProtocolOutcome::peerBehind) {
        // The older proof is a keyed hash anyone on the path can test
        // guesses against, so only a long token is taken that way.
        const QStringList tokens = credentials.storedToken.isEmpty() ? QStringList()
                                                                     : QStringList{credentials.storedToken};
        // Only the stored token is offered here. A hello that brings a share as well is not taken
        // on this path.
        if (hello.pk.isEmpty() && lanJoinProofMatches(hello.sec, tokens, *lanBinding)) {
            auto admitting = admit(peer, std::move(join), QString(), LanCredentialPlace::storedToken);
            co_await admitting;
        } else {
            // False even if a PIN is set: it was not among the values tested, so its budget must
            // not shrink. The failure still counts against the device.
            if (!hello.sec.isEmpty())
                recordFailedProof(hello.id, false);
            refuse(peer);
        }
        co_return;
    }
    // A LAN peer at this point must bring a share; a bare credential in `sec` is not accepted from
    // it.
    if (hello.pk.isEmpty()) {
        refuse(peer);
        co_return;
    }
    challenge(peer, std::move(join), *lanBinding, credentials, hello.pk);
}

// Answers a hello with the host's shares and parks the join until the confirmation arrives. If no
// state can be made from the peer's share the peer is refused, but no failed proof is recorded,
// since nothing was tested.
void HostSession::challenge(const QString &peer, PendingJoin join, const QString &binding,
                            const LanHostCredentials &credentials, const QString &share)
{
    std::optional<LanHostAuth> state = LanHostAuth::challenge(binding, credentials, share, join.deviceId);
    if (!state) {
        refuse(peer);
        return;
    }
    // Read before the state is moved into the pending join below.
    const QStringList shares = state->shares();
    auto pending = std::make_unique<PendingJoin>(std::move(join).withAuth(std::move(state)));
    // Stored before the challenge goes out, so the confirmation finds it.
    m_pendingJoins[peer] = std::move(pending);
    post(peer, SessionAuthChallenge{.shares = shares});
}

QCoro::Task<> HostSession::takeConfirm(QString peer, SessionAuthConfirm confirm)
{
    const auto found = m_pendingJoins.find(peer);
    // A confirmation without an open challenge, or a second one for the same challenge, is
    // refused.
    if (found == m_pendingJoins.end()) {
        refuse(peer);
        co_return;
    }
    // Taken out before it is verified, so a challenge allows a single attempt. After a failure the
    // peer has to begin again with a new hello.
    PendingJoin join = std::move(*found->second);
    m_pendingJoins.erase(found);
    const std::optional<LanHostConfirmation> confirmed = join.auth ? join.auth->verify(confirm.confirmations)
                                                                   : std::nullopt;
    if (!confirmed) {
        recordFailedProof(join.deviceId, join.pinTried);
        refuse(peer);
        co_return;
    }
    if (join.call) {
        readyForCall(peer, std::move(join), confirmed->mac);
        co_return;
    }
    auto admitting = admit(peer, std::move(join), confirmed->mac, confirmed->place);
    co_await admitting;
}

// Makes a proven peer a member. The room decision comes first, so a peer that does not fit leaves
// no trace in the version memory, the pairing store or the member list. The pairing store may
// suspend, and nothing about the membership is written until that is over. `place` says which
// credential was proven and decides about the token.
QCoro::Task<> HostSession::admit(QString peer, PendingJoin join, QString confirmation,
                                 LanCredentialPlace place)
{
    if (!m_settings.decisions.roomDecision(join.role, join.deviceId, peer)) {
        post(peer, SessionBye{.reason = u"no room"_qs});
        drop(peer, false);
        co_return;
    }
    const qint64 settled = settledProtocolVersion(join.version);
    if (m_settings.versions)
        m_settings.versions->rememberVersion(join.deviceId, int(settled));

    // A token goes to a device that has none, or back to the one that just
    // proved it: proving the PIN under a known device's id must not hand
    // out that device's token.
    std::optional<QString> token;
    // A device paired earlier that now proves only the PIN is admitted but gets no token. A device
    // without a token, or one that proved its token, may get one.
    const bool mayHaveToken = !join.hadToken || place == LanCredentialPlace::storedToken;
    if (join.outcome == ProtocolOutcome::current && mayHaveToken && m_settings.pairing
        && m_settings.decisions.pairingDecision(join.role, peer)) {
        const std::shared_ptr<bool> alive = m_alive;
        // Passes on the token that was proven, so the store can relate this request to it; after a
        // PIN proof there is none.
        const std::optional<QString> proven = place == LanCredentialPlace::storedToken
            ? std::optional<QString>(join.storedToken)
            : std::nullopt;
        auto remembering = m_settings.pairing->remember(join.deviceId, join.name, proven);
        token = co_await remembering;
        if (!*alive || m_closing)
            co_return;
    }

    // Not removed when the member leaves, so `takeBye` can still find the device of a peer already
    // off the list.
    m_deviceOfPeer.insert(peer, join.deviceId);
    // Set or cleared on each admission, so a peer admitted again with the PIN does not keep the
    // mark of an earlier token proof.
    if (place == LanCredentialPlace::storedToken)
        m_tokenAdmitted.insert(peer);
    else
        m_tokenAdmitted.remove(peer);
    HostMember member{.peerId = peer, .deviceId = join.deviceId, .name = join.name, .role = join.role};
    // A peer id occurs once in the list. Being admitted again replaces its entry in place instead
    // of adding another.
    if (const auto earlier = std::ranges::find(m_members, peer, &HostMember::peerId);
        earlier != m_members.end())
        *earlier = member;
    else
        m_members.push_back(member);
    // The time limit is for unproven peers only. Left running, the timer would do no harm to a
    // member but would stay in the map.
    cancelPreAuthenticationTimer(peer);
    if (auto *admission = dynamic_cast<PeerAdmission *>(m_transport.get()))
        admission->admit(peer);

    // The welcome goes out ahead of script and snapshot, so the newcomer learns it was admitted
    // before any content arrives. `mac` is empty if it was admitted without a challenge.
    post(peer,
         SessionWelcome{.kind = m_settings.hostKind,
                        .version = settled,
                        .hostId = m_settings.hostId,
                        .hostName = m_settings.hostName,
                        .session = m_settings.sessionId,
                        .pairingToken = token,
                        .mac = confirmation});
    if (m_currentScript)
        post(peer, *m_currentScript);
    // Brings the newcomer up to the present with the snapshot last published, under its old `rev`;
    // no new number is used.
    if (m_lastSnapshot)
        post(peer, SessionSnapshotMessage{.snapshot = *m_lastSnapshot});
    Q_EMIT members(currentMembers());
}

// The goodbye is queued before the drop, so the peer can learn the reason. The peer's pending join
// goes too, whatever led here. The reason is the same for every cause, so it does not reveal which
// check failed.
void HostSession::refuse(const QString &peer)
{
    m_pendingJoins.erase(peer);
    post(peer, SessionBye{.reason = u"unauthorized"_qs});
    drop(peer, true);
}

void HostSession::recordFailedProof(const QString &deviceId, bool pinTried)
{
    // `pinTried` tells the limits whether the PIN's budget is charged as well as the device. A
    // true result means this failure retired the PIN, and `pinRetired` lets the owner react, for
    // instance with `replacePin`.
    if (m_limits->recordFailure(deviceId, pinTried, nowMs())) {
        qCWarning(sessionLog) << "the PIN of this hosting run took" << pinFailureBudget
                              << "failed proofs and is no longer taken";
        Q_EMIT pinRetired();
    }
}

// ---- screen calls -------------------------------------------------------

QCoro::Task<> HostSession::takeCallHello(QString peer, SessionHello hello, ProtocolOutcome outcome,
                                         std::optional<QString> binding)
{
    // One join or call at a time for each peer; a hello on top of an unfinished one is refused.
    if (m_pendingJoins.contains(peer) || m_pendingCalls.contains(peer)) {
        refuse(peer);
        co_return;
    }
    // Calls are proven with the PIN alone; the pairing store is not asked. Without a PIN in force,
    // no call can succeed.
    const LanHostCredentials credentials{.pin = takesPin() ? m_settings.pin : QString()};
    // The older proof is taken with a stored token only, and a call has none to offer, so a peer
    // that is behind cannot call.
    if (credentials.pin.isEmpty() || outcome == ProtocolOutcome::peerBehind) {
        refuse(peer);
        co_return;
    }
    PendingJoin join{.deviceId = hello.id,
                     .name = hello.name,
                     .role = hello.role,
                     .version = hello.version,
                     .outcome = outcome,
                     .kind = hello.kind,
                     .call = true,
                     .pinTried = true};
    // `binding` may come from the LAN channel or the relay room; the challenge works the same with
    // either.
    if (binding && !hello.pk.isEmpty()) {
        challenge(peer, std::move(join), *binding, credentials, hello.pk);
        co_return;
    }
    // Asked again because `binding` alone does not say where it came from. A LAN peer without a
    // share is refused and never gets to try a bare PIN.
    const bool lan = proofBinding(peer).has_value();
    if (!lan && matchingPlace(hello.sec, credentials)) {
        readyForCall(peer, std::move(join), QString());
        co_return;
    }
    if (!lan && !hello.sec.isEmpty())
        recordFailedProof(hello.id, true);
    refuse(peer);
}

// Remembers the proven caller until its `SessionCall` arrives. It is not a member and its
// pre-authentication timer keeps running, so a caller that sends nothing more is dropped when the
// time is up.
void HostSession::readyForCall(const QString &peer, PendingJoin join, const QString &confirmation)
{
    m_pendingCalls[peer] = std::make_unique<PendingJoin>(std::move(join));
    post(peer,
         SessionCallReady{.hostId = m_settings.hostId, .hostName = m_settings.hostName, .mac = confirmation});
}

QCoro::Task<> HostSession::takeCall(QString peer, SessionCall call)
{
    const auto found = m_pendingCalls.find(peer);
    if (found == m_pendingCalls.end()) {
        refuse(peer);
        co_return;
    }
    // Moved out and erased first, so one proof is good for one call; a repeated call message is
    // refused.
    const PendingJoin caller = std::move(*found->second);
    m_pendingCalls.erase(found);
    const std::optional<SessionInvite> invite = SessionInvite::parse(call.invite);
    std::optional<ScreenCallRequest> request;
    if (invite)
        request = ScreenCallRequest{.deviceId = caller.deviceId, .name = caller.name, .invite = *invite};
    // An invite that does not parse leaves `request` empty. The call is then declined without
    // asking the decision callback.
    const bool answered = request && m_settings.decisions.callDecision(*request);
    qCInfo(sessionLog).noquote() << u"screen call from "_qs + caller.deviceId + u": "_qs
            + (answered ? u"answered"_qs : u"declined"_qs);
    const std::shared_ptr<bool> alive = m_alive;
    // Awaited, unlike `post`, so the answer has been handed over before the caller is dropped and
    // before `calls` announces it.
    auto saying = m_transport->sendTo(
        peer, SessionBye{.reason = answered ? u"call answered"_qs : u"call declined"_qs});
    co_await saying;
    if (!*alive || m_closing)
        co_return;
    drop(peer, false);
    // Emitted last, and only for an answered call, when the caller's connection is already being
    // dropped.
    if (answered)
        Q_EMIT calls(*request);
}

// ---- members ------------------------------------------------------------

void HostSession::takeBye(const QString &peer, const SessionBye &bye)
{
    const std::optional<HostMember> member = memberOf(peer);
    // A peer no longer on the list can still be identified through `m_deviceOfPeer`. One never
    // admitted gives an empty id; its goodbye is logged and nothing else is kept.
    const QString deviceId = member ? member->deviceId : m_deviceOfPeer.value(peer);
    const QString reason = bye.reason.value_or(QString());
    qCInfo(sessionLog).noquote() << u"goodbye from "_qs + peer + u" (stable: "_qs + deviceId
            + u", reason: "_qs + reason + u")"_qs;
    if (!deviceId.isEmpty()) {
        // Written before the signal, so a receiver of `farewells` can read the reason at once. A
        // later goodbye from the same device replaces it.
        m_farewellReasons.insert(deviceId, reason);
        Q_EMIT farewells(deviceId);
    }
    removeMember(peer);
}

// Does nothing for a peer that is not a member, so `members` is emitted once even when a goodbye
// is followed by the disconnect event.
void HostSession::removeMember(const QString &peer)
{
    const auto found = std::ranges::find(m_members, peer, &HostMember::peerId);
    if (found == m_members.end())
        return;
    m_members.erase(found);
    m_tokenAdmitted.remove(peer);
    Q_EMIT members(currentMembers());
}

void HostSession::startPreAuthenticationTimer(const QString &peer)
{
    // A repeated connect event starts the time afresh rather than leaving two timers for one peer.
    cancelPreAuthenticationTimer(peer);
    m_preAuthenticationTimers[peer] = m_settings.timers->singleShot(preAuthenticationLimit,
                                                                    [this, alive = m_alive, peer] {
                                                                        if (!*alive)
                                                                            return;
                                                                        // The timer has fired, so its entry goes before
                                                                        // anything else; cancelling it later would use a
                                                                        // handle that is spent.
                                                                        m_preAuthenticationTimers.erase(peer);
                                                                        if (!memberOf(peer))
                                                                            drop(peer, false);
                                                                    });
}

void HostSession::cancelPreAuthenticationTimer(const QString &peer)
{
    const auto found = m_preAuthenticationTimers.find(peer);
    if (found == m_preAuthenticationTimers.end())
        return;
    m_settings.timers->cancel(found->second);
    m_preAuthenticationTimers.erase(found);
}

// ---- sending ------------------------------------------------------------

void HostSession::publish(SessionSnapshot snapshot)
{
    // Overwrites whatever `rev` the caller set, so revisions rise by one with each publish, even
    // when nobody is there to receive it.
    snapshot.rev = ++m_snapshotCounter;
    // Kept for later: `admit` sends it to whoever joins before the next publish.
    m_lastSnapshot = snapshot;
    fanOut(SessionSnapshotMessage{.snapshot = std::move(snapshot)});
}

void HostSession::setScript(SessionScriptMessage message)
{
    // Stored even with no members, since newcomers and script requests are served from here.
    m_currentScript = message;
    fanOut(std::move(message));
}

// Goes to admitted members only. Peers still proving themselves hold a connection too, which is
// why the list is used and not the transport's broadcast.
void HostSession::fanOut(SessionMessage message)
{
    if (m_members.empty() || m_closing)
        return;
    QStringList peers;
    for (const HostMember &member : m_members)
        peers.append(member.peerId);
    // Not awaited: the transport keeps its sends in order.
    sendToPeers(*m_transport, peers, std::move(message));
}

// Awaitable, unlike `post`, so a sender of many chunks can wait for one before giving the next. It
// does not check membership; that is left to the caller.
QCoro::Task<> HostSession::sendMedia(QString peerId, SessionMessage message)
{
    auto sending = m_transport->sendTo(peerId, std::move(message));
    co_await sending;
}

void HostSession::post(const QString &peer, SessionMessage message)
{
    // Not awaited: the transport keeps its sends in order, and a drop that
    // follows lets what was queued before it leave first.
    m_transport->sendTo(peer, std::move(message));
}

// Returns false, and sends nothing, if the peer is not a member or the session is closing. The
// goodbye is queued before the drop so it can still leave. The reason is not stored in
// `m_farewellReasons`, which holds only what peers said themselves.
bool HostSession::dismiss(const QString &peerId, const QString &reason)
{
    if (m_closing || !memberOf(peerId))
        return false;
    qCInfo(sessionLog).noquote() << u"dismissing "_qs + peerId + u" ("_qs + reason + u")"_qs;
    post(peerId, SessionBye{.reason = reason});
    removeMember(peerId);
    drop(peerId, false);
    return true;
}

void HostSession::drop(const QString &peer, bool authFailure)
{
    // Not every transport can drop a single peer. On one that cannot, this does nothing and the
    // connection stays, though without membership.
    if (auto *disconnectable = dynamic_cast<PeerDisconnectable *>(m_transport.get()))
        disconnectable->disconnect(peer, authFailure);
}

QCoro::Task<> HostSession::close()
{
    if (m_closing)
        co_return;
    // Set before anything is awaited: from here new messages and events are ignored, queued turns
    // return early, and a second `close` ends at once.
    m_closing = true;
    for (const auto &[peer, timer] : m_preAuthenticationTimers)
        m_settings.timers->cancel(timer);
    m_preAuthenticationTimers.clear();
    m_pendingJoins.clear();
    m_pendingCalls.clear();
    // Uses the transport's broadcast, so peers not yet admitted hear it as well. It is awaited so
    // that the goodbye is handed over before the transport closes.
    auto sayingGoodbye = m_transport->send(SessionBye{.reason = u"host closed"_qs});
    co_await sayingGoodbye;
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    auto closing = m_transport->close();
    co_await closing;
}

} // namespace kestrovale
