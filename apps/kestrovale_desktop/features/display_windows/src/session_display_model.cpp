#include "kestrovale/display_windows/session_display_model.h"

#include "kestrovale/prompter/script_wire.h"

#include <algorithm>

namespace kestrovale {

SessionDisplayModel::SessionDisplayModel(std::shared_ptr<MemberSession> session, QObject *parent)
    : MemberDisplayModel(parent), m_session(std::move(session))
{
    if (!m_session)
        return;
    MemberSession *s = m_session.get();
    m_connections = {
        connect(s, &MemberSession::connectionChanged, this,
                [this](SessionConnectionState state) {
                    m_state = state;
                    Q_EMIT changed();
                }),
        connect(s, &MemberSession::scriptReceived, this, &SessionDisplayModel::takeScript),
        connect(s, &MemberSession::snapshotReceived, this, &SessionDisplayModel::takeSnapshot),
        connect(s, &MemberSession::messageReceived, this, &SessionDisplayModel::takeMessage),
    };
    m_state = s->connectionState();
    if (const auto script = s->lastScript())
        takeScript(*script);
    if (const auto snapshot = s->lastSnapshot())
        takeSnapshot(*snapshot);
}

SessionDisplayModel::~SessionDisplayModel()
{
    dispose();
}

SessionConnectionState SessionDisplayModel::connectionState() const
{
    return m_state;
}

int SessionDisplayModel::position() const
{
    if (!m_raw || m_script.totalWords() == 0)
        return 0;
    return std::clamp(wordOfWirePosition(m_script, *m_raw), 0, m_script.totalWords() - 1);
}

void SessionDisplayModel::dispose()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_session.reset();
}

void SessionDisplayModel::takeScript(const SessionScriptMessage &message)
{
    if (m_hash == message.hash)
        return;
    m_hash = message.hash;
    m_script = prompterScriptOfWire(message);
    Q_EMIT changed();
}

void SessionDisplayModel::takeSnapshot(const SessionSnapshot &snapshot)
{
    m_mode = snapshot.mode == SessionMode::rirurOzari ? FollowMode::rirurOzari : FollowMode::autoScroll;
    if (snapshot.position)
        m_raw = int(*snapshot.position);
    m_lead = int(snapshot.highlightLead);
    Q_EMIT changed();
}

void SessionDisplayModel::takeMessage(const SessionMessage &message)
{
    const auto *order = std::get_if<VoiceSourceSet>(&message);
    if (!order)
        return;
    m_listening = order->on;
    m_fellBack = order->in == QStringLiteral("system");
    Q_EMIT changed();
}

} // namespace kestrovale
