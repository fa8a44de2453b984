#include "kestrovale/connectivity/joined_host_media.h"

namespace kestrovale {

JoinedHostMedia::JoinedHostMedia(MemberSession &session, JoinedHostMediaSettings settings)
    : m_settings(std::move(settings)), m_session(&session),
      m_mirror([this](const SessionMessage &message) { send(message); })
{
    renewReceiver();
    m_mirror.setLibrarySink([this](const QList<LibraryEntry> &) {
        if (m_settings.libraryChanged)
            m_settings.libraryChanged();
    });
    m_subscriptions.append(QObject::connect(&session, &MemberSession::messageReceived, &session,
                                            [this](const SessionMessage &message) {
                                                m_receiver->handle(message);
                                                m_proxyReceiver->handle(message);
                                                if (m_settings.linked)
                                                    m_mirror.handle(message);
                                            }));
    m_subscriptions.append(QObject::connect(&session, &MemberSession::connectionChanged, &session,
                                            [this](SessionConnectionState state) {
                                                connectionChanged(state);
                                            }));
    connectionChanged(session.connectionState());
}

JoinedHostMedia::~JoinedHostMedia()
{
    close();
}

void JoinedHostMedia::close()
{
    if (m_closed)
        return;
    m_closed = true;
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        QObject::disconnect(subscription);
    m_subscriptions.clear();
    m_receiver->close();
    m_proxyReceiver->close();
    if (m_settings.linked)
        m_mirror.stop();
    m_session.clear();
}

void JoinedHostMedia::renewReceiver()
{
    if (m_receiver)
        m_receiver->close();
    m_receiver = std::make_unique<MediaTransferReceiver>(MediaTransferReceiverSettings{
        .send = [this](const SessionMessage &message) { send(message); },
        .timers = m_settings.timers,
    });
    if (m_proxyReceiver)
        m_proxyReceiver->close();
    m_proxyReceiver = std::make_unique<ProxyTransferReceiver>(ProxyTransferReceiverSettings{
        .send = [this](const SessionMessage &message) { send(message); },
    });
}

void JoinedHostMedia::connectionChanged(SessionConnectionState state)
{
    const bool connected = state == SessionConnectionState::connected;
    if (connected == m_connected)
        return;
    m_connected = connected;
    if (!connected) {
        // What was under way on the old connection cannot finish on a new
        // one: the host's side of it is gone.
        renewReceiver();
        return;
    }
    if (m_settings.linked)
        m_mirror.start();
}

void JoinedHostMedia::send(const SessionMessage &message) const
{
    if (m_session)
        m_session->sendMedia(message);
}

} // namespace kestrovale
