#include "kestrovale/session/screen_caller.h"

#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <deque>
#include <optional>
#include <variant>

namespace kestrovale {

namespace {

/// What the call waits for next: a peer event, a message, or the limit.
struct CallEvent {
    std::variant<TransportPeerEvent, SessionMessage, std::monostate> what;
};

/// The call's events in arrival order. A waiting call resumes from the
/// event loop, never inside the transport's own signal, so that it may
/// close and drop the transport at once.
class CallEvents
{
public:
    void push(CallEvent event)
    {
        m_events.push_back(std::move(event));
        if (m_waiting && !m_resumeQueued) {
            m_resumeQueued = true;
            QMetaObject::invokeMethod(
                &m_context,
                [this] {
                    m_resumeQueued = false;
                    std::exchange(m_waiting, nullptr).resume();
                },
                Qt::QueuedConnection);
        }
    }
    QObject *context() { return &m_context; }

    class Next
    {
    public:
        explicit Next(CallEvents &events) : m_events(events) {}
        bool await_ready() const noexcept { return !m_events.m_events.empty(); }
        void await_suspend(std::coroutine_handle<> waiting) { m_events.m_waiting = waiting; }
        CallEvent await_resume()
        {
            CallEvent event = std::move(m_events.m_events.front());
            m_events.m_events.pop_front();
            return event;
        }

    private:
        CallEvents &m_events;
    };
    Next next() { return Next(*this); }

private:
    QObject m_context;
    std::deque<CallEvent> m_events;
    std::coroutine_handle<> m_waiting;
    bool m_resumeQueued = false;
};

ScreenCallResult resultOfFarewell(const std::optional<QString> &reason)
{
    const QString text = reason.value_or(QString());
    if (text == u"call answered")
        return ScreenCallResult::answered;
    if (text == u"unauthorized")
        return ScreenCallResult::refused;
    if (text == u"outdated joiner")
        return ScreenCallResult::selfOutdated;
    if (text == u"outdated host" || text == u"incompatible")
        return ScreenCallResult::peerOutdated;
    // "call declined", "no room" and every reason this build does not know.
    return ScreenCallResult::declined;
}

/// The LAN channel of the path to the called device, when it has one.
std::optional<QString> lanBindingOf(SessionTransport &transport, const QString &peerId)
{
    if (const auto *channel = dynamic_cast<const ChannelBinding *>(&transport))
        return channel->bindingFor(peerId);
    return std::nullopt;
}

/// The relay room of the invite as a proof binding, when it names a usable key.
std::optional<QString> relayBindingOf(const SessionInvite &called)
{
    if (!called.relay)
        return std::nullopt;
    return relayChannelBinding(called.relay->key, roomIdFromUri(QUrl(called.relay->room)));
}

} // namespace

QCoro::Task<ScreenCallResult> ScreenCaller::place(std::unique_ptr<SessionTransport> transport,
                                                  SessionInvite called, SessionInvite ownInvite,
                                                  ScreenCallerIdentity caller,
                                                  std::chrono::milliseconds timeLimit)
{
    CallEvents events;
    QObject::connect(transport.get(), &SessionTransport::peerEvent, events.context(),
                     [&events](const TransportPeerEvent &event) { events.push(CallEvent{event}); });
    QObject::connect(transport.get(), &SessionTransport::incoming, events.context(),
                     [&events](const SessionEnvelope &envelope) { events.push(CallEvent{envelope.body}); });
    // The frame keeps its own share of the timer source: the caller may be
    // gone before the call ends, and the limit is cancelled after that.
    const std::shared_ptr<TimerSource> timers = m_options.timers;
    // Cancelled however the call ends, since it reaches into this frame.
    struct Limit {
        TimerSource &timers;
        TimerId id;
        ~Limit() { timers.cancel(id); }
    } const limit{*timers,
                  timers->singleShot(timeLimit, [&events] { events.push(CallEvent{std::monostate{}}); })};

    const QString credential = called.joinCredential();
    std::optional<LanJoinAuth> proof;
    bool started = false;
    bool callSent = false;
    std::optional<ScreenCallResult> result;
    while (!result) {
        auto next = events.next();
        CallEvent event = co_await next;
        if (std::holds_alternative<std::monostate>(event.what)) {
            result = callSent ? ScreenCallResult::pending : ScreenCallResult::unreachable;
            continue;
        }
        if (const auto *peer = std::get_if<TransportPeerEvent>(&event.what)) {
            if (!peer->connected) {
                result = ScreenCallResult::unreachable;
                continue;
            }
            if (std::exchange(started, true))
                continue;
            SessionHello hello;
            hello.version = sessionProtocolVersion;
            hello.id = caller.deviceId;
            hello.name = caller.name;
            hello.role = SessionRole::display;
            hello.kind = caller.kind;
            hello.call = true;
            // A call proves the called device's own code, which it holds at
            // the PIN's place.
            // Over a relay, whoever holds the room key could pose as the
            // device, so a current device proves the code there too, bound
            // to the room; only older devices, which know no such proof, get
            // it in the (still end-to-end sealed) hello.
            auto binding = lanBindingOf(*transport, peer->id);
            if (!binding && called.version >= sessionProtocolVersion) {
                binding = relayBindingOf(called);
                if (!binding) {
                    result = ScreenCallResult::refused;
                    continue;
                }
            }
            if (binding) {
                proof = LanJoinAuth::start(*binding, credential, LanCredentialPlace::pin, caller.deviceId);
                if (!proof) {
                    result = ScreenCallResult::refused;
                    continue;
                }
                hello.pk = proof->share();
            } else {
                hello.sec = credential;
            }
            auto sending = transport->send(std::move(hello));
            co_await sending;
            continue;
        }
        const auto &message = std::get<SessionMessage>(event.what);
        if (const auto *challenge = std::get_if<SessionAuthChallenge>(&message)) {
            const auto confirmations = proof ? proof->confirm(challenge->shares) : std::nullopt;
            if (!confirmations) {
                result = ScreenCallResult::refused;
                continue;
            }
            auto sending = transport->send(SessionAuthConfirm{*confirmations});
            co_await sending;
        } else if (const auto *ready = std::get_if<SessionCallReady>(&message)) {
            if (callSent)
                continue;
            if (proof && !proof->hostConfirmed(ready->mac)) {
                result = ScreenCallResult::refused;
                continue;
            }
            callSent = true;
            auto sending = transport->send(SessionCall{ownInvite.encode()});
            co_await sending;
        } else if (std::holds_alternative<SessionWelcome>(message)) {
            auto sending = transport->send(SessionBye{QStringLiteral("member left")});
            co_await sending;
            result = ScreenCallResult::unsupported;
        } else if (const auto *bye = std::get_if<SessionBye>(&message)) {
            result = resultOfFarewell(bye->reason);
        }
    }

    limit.timers.cancel(limit.id);
    QObject::disconnect(transport.get(), nullptr, events.context(), nullptr);
    auto closing = transport->close();
    co_await closing;
    co_return *result;
}

} // namespace kestrovale
