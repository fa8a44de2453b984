#include "kestrovale/display_windows/loopback_show_member.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/transport_member_session.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Closes a transport or session the window no longer wants, keeping it
/// alive until its close has ended.
template <typename T>
QCoro::Task<void> closeAndRelease(std::shared_ptr<T> closing)
{
    const auto done = closing->close();
    co_await done;
}

} // namespace

LoopbackShowMember::LoopbackShowMember(std::shared_ptr<TimerSource> timers, LoopbackJoin join,
                                       QObject *parent)
    : QObject(parent), m_model(nullptr)
{
    detach(run(this, std::move(timers), std::move(join)), u"loopback join"_s);
}

LoopbackShowMember::~LoopbackShowMember()
{
    dispose();
}

void LoopbackShowMember::dispose()
{
    if (m_disposed)
        return;
    // Makes repeated calls harmless, such as the destructor's after an explicit dispose. The
    // detached close below holds the session itself, so it can finish after this object is gone.
    m_disposed = true;
    m_model.dispose();
    if (std::shared_ptr<TransportMemberSession> session = std::move(m_session))
        detach(closeAndRelease(std::move(session)), u"loopback leave"_s);
}

QCoro::Task<void> LoopbackShowMember::run(QPointer<LoopbackShowMember> self,
                                          std::shared_ptr<TimerSource> timers, LoopbackJoin join)
{
    const QUrl url(u"ws://127.0.0.1:%1"_s.arg(join.port));
    std::unique_ptr<ReconnectingClientTransport> transport;
    for (int attempt = 0; attempt < dialAttempts; ++attempt) {
        if (!self || self->m_disposed)
            co_return;
        ++self->m_attempts;
        auto dialing = ReconnectingClientTransport::connect(url, {.timers = timers});
        auto dialed = co_await dialing;
        if (dialed.ok()) {
            transport = std::move(dialed).value();
            break;
        }
        if (!self || self->m_disposed)
            co_return;
        auto pause = delay(*timers, dialPause);
        co_await pause;
    }
    if (!self || self->m_disposed) {
        // A dial can succeed after the owner has gone. No session has taken over the transport at
        // that point, so it is closed here.
        if (transport)
            co_await closeAndRelease(std::shared_ptr<ReconnectingClientTransport>(std::move(transport)));
        co_return;
    }
    // Marks the end of dialing whether or not a transport was opened.
    self->m_dialDone = true;
    if (!transport)
        co_return;
    auto session = std::make_shared<TransportMemberSession>(
        std::move(transport),
        MemberSessionSettings{.deviceId = join.deviceId,
                              .deviceName = join.memberName,
                              .role = SessionRole::display,
                              .credential = join.secret});
    self->m_session = session;
    self->m_model.attach(session);
    // Names the hash of the script the session already holds, or none if it has no script yet.
    session->sendMedia(SessionScriptRequest{
        .have = session->lastScript() ? std::optional<QString>(session->lastScript()->hash) : std::nullopt});
}

} // namespace kestrovale
