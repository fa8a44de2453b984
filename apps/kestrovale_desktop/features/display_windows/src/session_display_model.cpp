/*
 * Turns the signals of one MemberSession into the state a member display shows: script, word
 * position, mode, text version and listening flags. A session can be given at construction or
 * attached later, and whatever it already holds is taken over at once. Incoming data updates the
 * members and then emits changed(), upon which views read the values back. In the other direction,
 * the strip's state is remembered and sent whenever the session is connected.
 */
#include "kestrovale/display_windows/session_display_model.h"

#include "kestrovale/prompter/script_wire.h"

#include <algorithm>
#include <limits>

namespace kestrovale {

SessionDisplayModel::SessionDisplayModel(std::shared_ptr<MemberSession> session, QObject *parent)
    : MemberDisplayModel(parent)
{
    attach(std::move(session));
}

// Takes one session in the model's lifetime: a null one, a second one or one that comes after
// dispose() is ignored. Signals are connected first, and then the last state, script and snapshot
// are fed through the same handlers as live ones.
void SessionDisplayModel::attach(std::shared_ptr<MemberSession> session)
{
    if (!session || m_session || m_disposed)
        return;
    m_session = std::move(session);
    MemberSession *s = m_session.get();
    m_connections = {
        connect(s, &MemberSession::connectionChanged, this,
                [this](SessionConnectionState state) {
                    // The state is stored before listeners hear of it, since connectionState()
                    // returns it. onEnded comes last, and m_disposed is tested after changed()
                    // because a listener may have disposed of the model.
                    m_state = state;
                    if (state == SessionConnectionState::connected)
                        greet();
                    Q_EMIT changed();
                    if (state == SessionConnectionState::ended && !m_disposed && onEnded)
                        onEnded();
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
    if (m_state == SessionConnectionState::connected)
        greet();
    Q_EMIT changed();
}

// Runs on each change to connected, and on attaching to a session already connected, so that a
// reconnect announces the capabilities and the last strip state again.
void SessionDisplayModel::greet()
{
    if (!m_session)
        return;
    m_session->sendMedia(ScreenCapabilities{.caps = DeviceCapabilities{DeviceCapability::textVersions}});
    if (m_lastStripState)
        m_session->sendMedia(*m_lastStripState);
}

// The state is kept even when it cannot be sent. Two states set while disconnected leave the
// second one, which greet() sends on connecting.
void SessionDisplayModel::sendStripState(const StripState &state)
{
    m_lastStripState = state;
    if (m_session && m_state == SessionConnectionState::connected)
        m_session->sendMedia(state);
}

SessionDisplayModel::~SessionDisplayModel()
{
    dispose();
}

SessionConnectionState SessionDisplayModel::connectionState() const
{
    return m_state;
}

// With 10 words, a wire position that maps to word 12 gives 9. An empty script returns early,
// because clamping between 0 and -1 is undefined.
int SessionDisplayModel::position() const
{
    if (!m_raw || m_script.totalWords() == 0)
        return 0;
    return std::clamp(wordOfWirePosition(m_script, *m_raw), 0, m_script.totalWords() - 1);
}

// May run twice, as the destructor calls it too. The connections are cut before the session is
// released, and the flag keeps attach() from taking another.
void SessionDisplayModel::dispose()
{
    m_disposed = true;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_session.reset();
}

// A script with the hash already shown is dropped without a signal, so a resend costs no rebuild.
void SessionDisplayModel::takeScript(const SessionScriptMessage &message)
{
    if (m_hash == message.hash)
        return;
    m_hash = message.hash;
    const Script script = scriptOfWire(message);
    m_script = PrompterScript::of(script);
    QList<VersionParagraph> paragraphs;
    // Blank paragraphs are marked as not kept but stay in the list, so its indexes match those of
    // the script's paragraphs.
    for (const ScriptParagraph &paragraph : script.paragraphs())
        paragraphs.append({.kept = !paragraph.text.trimmed().isEmpty(), .text = paragraph.text});
    m_paragraphs = std::move(paragraphs);
    // A version is built over one script's tokens: a new script starts afresh.
    m_onScreen.reset();
    refreshVersion();
    Q_EMIT changed();
}

void SessionDisplayModel::takeSnapshot(const SessionSnapshot &snapshot)
{
    m_mode = snapshot.mode == SessionMode::rirurOzari ? FollowMode::rirurOzari : FollowMode::autoScroll;
    // A snapshot without a position stands at the start; a token past int's
    // range stands past the end, never wrapping round.
    m_raw = snapshot.position
        ? std::optional<int>(int(std::clamp<qint64>(*snapshot.position, 0, std::numeric_limits<int>::max())))
        : std::nullopt;
    m_lead = int(snapshot.highlightLead);
    Q_EMIT changed();
}

// Picks the version that belongs to the current script and tells whether the one on screen
// changed, judged by pointer and not by content. Without a script or a message the screen version
// is cleared.
bool SessionDisplayModel::refreshVersion()
{
    const std::shared_ptr<ScreenVersion> before = m_onScreen;
    const std::shared_ptr<const ScriptVersionMessage> message = m_hash ? m_versions.forScript(*m_hash)
                                                                       : nullptr;
    if (!message || !m_paragraphs)
        m_onScreen.reset();
    else
        m_onScreen = ScreenVersion::of(m_onScreen, message, message->lang, *m_paragraphs,
                                       readerTokenizationOf(m_script).script());
    return m_onScreen != before;
}

void SessionDisplayModel::takeMessage(const SessionMessage &message)
{
    if (const auto *version = std::get_if<ScriptVersionMessage>(&message)) {
        // A version may be accepted and still leave the screen as it was, for instance when it
        // belongs to another script; no signal is sent then.
        if (m_versions.take(*version) && refreshVersion())
            Q_EMIT changed();
        return;
    }
    const auto *order = std::get_if<VoiceSourceSet>(&message);
    if (!order)
        return;
    const bool listening = order->on;
    const bool fellBack = order->in == QStringLiteral("system");
    if (listening == m_listening && fellBack == m_fellBack)
        return;
    m_listening = listening;
    m_fellBack = fellBack;
    Q_EMIT changed();
}

} // namespace kestrovale
