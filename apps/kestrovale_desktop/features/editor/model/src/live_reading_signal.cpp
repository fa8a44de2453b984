/*
 * Gives the editor one view of a running read session and passes its commands on. Commands and
 * most live values go through liveSession, which yields nothing once the session has ended or is
 * not driven from the editor. Changes of the session and of the voice source are both passed on as
 * this object's own changed signal. Two timers hold state between calls: one paces the positions
 * sent while leading, the other limits how long a jump can be undone. Both must be cancelled
 * before the session is let go.
 */
#include "kestrovale/editor_model/live_reading_signal.h"

#include <utility>

namespace kestrovale {

LiveReadingSignal::LiveReadingSignal(std::shared_ptr<TimerSource> timers, QObject *parent)
    : Observable(parent), m_timers(std::move(timers))
{
}

LiveReadingSignal::~LiveReadingSignal()
{
    // The timer callbacks capture this object, so they have to be cancelled before it goes.
    dispose();
}

void LiveReadingSignal::bind(int screenCount, LiveReadSession *session)
{
    if (session == m_session.data() && screenCount == m_liveScreens)
        return;
    if (session != m_session.data()) {
        m_sessionConnection.disconnect();
        m_session = session;
        if (session)
            m_sessionConnection = connect(session, &LiveReadSession::changed, this,
                                          [this] { onSessionChanged(); });
        // The lead and the undo point hold positions in the former session and mean nothing in the
        // new one. The played flag starts afresh as well, from whether the new session is playing
        // right now.
        dropLead();
        clearUndo();
        m_hasPlayed = session && session->playing();
    }
    m_liveScreens = screenCount;
    Q_EMIT changed();
}

void LiveReadingSignal::setVoice(LiveVoiceSource *source)
{
    if (source == m_voice.data())
        return;
    m_voiceConnection.disconnect();
    m_voice = source;
    if (source)
        m_voiceConnection = connect(source, &LiveVoiceSource::changed, this, &LiveReadingSignal::changed);
    Q_EMIT changed();
}

void LiveReadingSignal::dispose()
{
    m_voiceConnection.disconnect();
    m_voice = nullptr;
    dropLead();
    clearUndo();
    m_sessionConnection.disconnect();
    m_session = nullptr;
}

// The gate for whatever needs a live read. Plain readers such as position and speed ask m_session
// directly instead, so they still answer after the read has ended, and fall back to fixed values
// when no session is bound.
LiveReadSession *LiveReadingSignal::liveSession() const
{
    LiveReadSession *session = m_session.data();
    if (!session || session->ended() || !session->drivenFromEditor())
        return nullptr;
    return session;
}

bool LiveReadingSignal::isLive() const
{
    return liveSession() != nullptr;
}

std::optional<Script> LiveReadingSignal::liveScript() const
{
    const LiveReadSession *session = liveSession();
    return session ? session->script() : std::nullopt;
}

std::optional<FollowMode> LiveReadingSignal::initialMode() const
{
    const LiveReadSession *session = liveSession();
    return session ? std::optional<FollowMode>(session->initialMode()) : std::nullopt;
}

bool LiveReadingSignal::leading() const
{
    return m_leadOn && isLive();
}

int LiveReadingSignal::position() const
{
    return m_session ? m_session->position() : 0;
}

bool LiveReadingSignal::playing() const
{
    return m_session && m_session->playing();
}

double LiveReadingSignal::speed() const
{
    return m_session ? m_session->speed() : 1.0;
}

FollowMode LiveReadingSignal::mode() const
{
    return m_session ? m_session->mode() : FollowMode::autoScroll;
}

bool LiveReadingSignal::ledFromEditor() const
{
    return m_session && m_session->ledFromEditor();
}

// Has a value only while the session is led from the editor and a voice source is set; callers
// then fall back to the session's own position.
std::optional<int> LiveReadingSignal::voiceWord() const
{
    const LiveReadSession *session = liveSession();
    if (!session || !session->ledFromEditor() || !m_voice)
        return std::nullopt;
    return m_voice->nextWord();
}

std::optional<int> LiveReadingSignal::block() const
{
    const LiveReadSession *session = liveSession();
    if (!session || session->blockCount() <= 0)
        return std::nullopt;
    // The voice's word wins over the session's position when there is one. Blocks are counted from
    // 0 by the session and from 1 here, so index 0 is reported as block 1.
    return session->blockAt(voiceWord().value_or(session->position())) + 1;
}

int LiveReadingSignal::blockCount() const
{
    const LiveReadSession *session = liveSession();
    return session ? session->blockCount() : 0;
}

std::optional<LiveUndoPoint> LiveReadingSignal::undo() const
{
    return isLive() ? m_undoPoint : std::nullopt;
}

bool LiveReadingSignal::hasPlayed() const
{
    return m_hasPlayed;
}

int LiveReadingSignal::liveScreens() const
{
    return m_liveScreens;
}

FollowPhase LiveReadingSignal::followPhase() const
{
    return m_session ? m_session->followPhase() : FollowPhase::idle;
}

std::optional<QString> LiveReadingSignal::hearsNothing() const
{
    return m_session ? m_session->followHearsNothing() : std::nullopt;
}

std::optional<QString> LiveReadingSignal::voiceFailureDetail() const
{
    return m_session ? m_session->followFailureDetail() : std::nullopt;
}

std::optional<QString> LiveReadingSignal::voiceFailureCode() const
{
    return m_session ? m_session->followFailureCode() : std::nullopt;
}

QString LiveReadingSignal::shownName(const QString &deviceId) const
{
    if (deviceName) {
        if (std::optional<QString> name = deviceName(deviceId))
            return *name;
    }
    return deviceId;
}

// Three answers: no value for no trouble or trouble on this very device, an empty string when no
// device can listen, otherwise the name to show.
std::optional<QString> LiveReadingSignal::voiceTrouble() const
{
    const LiveReadSession *session = liveSession();
    if (!session || !session->ledFromEditor() || !m_voice)
        return std::nullopt;
    const std::optional<QString> device = m_voice->troubleDevice();
    if (!device || *device == thisDevice)
        return std::nullopt;
    // Empty means that no device of the show can listen: it stays empty.
    if (device->isEmpty())
        return QString();
    return shownName(*device);
}

std::optional<VoiceCause> LiveReadingSignal::voiceTroubleCause() const
{
    if (!voiceTrouble())
        return std::nullopt;
    // A trouble was reported just above, which requires a voice source, so m_voice is set here.
    return m_voice->troubleCause();
}

std::optional<QString> LiveReadingSignal::voiceDeafOn() const
{
    const LiveReadSession *session = liveSession();
    if (!session || !session->ledFromEditor() || !m_voice)
        return std::nullopt;
    const std::optional<QString> device = m_voice->deafOn();
    return device ? std::optional(shownName(*device)) : std::nullopt;
}

std::optional<QString> LiveReadingSignal::voiceFellBackOn() const
{
    const LiveReadSession *session = liveSession();
    if (!session || !session->ledFromEditor() || !m_voice || !m_voice->fellBack())
        return std::nullopt;
    const std::optional<QString> device = m_voice->listeningDevice();
    return device ? std::optional(shownName(*device)) : std::nullopt;
}

void LiveReadingSignal::onSessionChanged()
{
    const LiveReadSession *session = m_session.data();
    // Only ever switched on here, so it stays true through a pause until another session is bound.
    if (session && session->playing())
        m_hasPlayed = true;
    if (m_leadOn && (!session || session->ended()))
        dropLead();
    Q_EMIT changed();
}

void LiveReadingSignal::lead(bool on)
{
    if (!isLive() || on == m_leadOn)
        return;
    if (on)
        m_leadOn = true;
    else
        endLead();
    Q_EMIT changed();
}

void LiveReadingSignal::toggleLead()
{
    lead(!m_leadOn);
}

// Limits seeks to one per tick. The first word goes out at once and later ones overwrite each
// other until the timer fires: of 10, 14 and 19 within one tick, 10 is sent immediately, 19 at the
// tick and 14 not at all.
void LiveReadingSignal::leadTo(int word)
{
    if (!m_leadOn || !isLive())
        return;
    m_pendingLead = word;
    if (m_leadTimer)
        return;
    sendLead();
    m_leadTimer = m_timers->singleShot(leadTick, [this] { onLeadTick(); });
}

void LiveReadingSignal::onLeadTick()
{
    m_leadTimer.reset();
    // A tick with nothing waiting ends the chain, so the next leadTo is sent at once again.
    if (!m_pendingLead)
        return;
    sendLead();
    m_leadTimer = m_timers->singleShot(leadTick, [this] { onLeadTick(); });
}

void LiveReadingSignal::sendLead()
{
    // The pending word is taken out first, so it is used up even when there is no live session or
    // the read already stands on it.
    const std::optional<int> word = std::exchange(m_pendingLead, std::nullopt);
    LiveReadSession *session = liveSession();
    if (word && session && *word != session->position())
        session->seekTo(*word);
}

// Ends the lead in an orderly way: the last word waiting for a tick is still sent. dropLead throws
// it away instead, for a session that has ended, is being stopped or is replaced.
void LiveReadingSignal::endLead()
{
    if (m_leadTimer)
        m_timers->cancel(*std::exchange(m_leadTimer, std::nullopt));
    sendLead();
    m_leadOn = false;
}

void LiveReadingSignal::dropLead()
{
    if (m_leadTimer)
        m_timers->cancel(*std::exchange(m_leadTimer, std::nullopt));
    m_pendingLead.reset();
    m_leadOn = false;
}

void LiveReadingSignal::togglePlay()
{
    LiveReadSession *session = liveSession();
    if (!session)
        return;
    // Send the waiting word first, so that play starts or stops at the place led to and not at the
    // one of the last tick.
    if (m_leadOn)
        sendLead();
    session->togglePlay();
}

void LiveReadingSignal::toggleMode()
{
    if (LiveReadSession *session = liveSession())
        session->toggleMode();
}

void LiveReadingSignal::changeSpeed(double delta)
{
    if (LiveReadSession *session = liveSession())
        session->changeSpeed(delta);
}

void LiveReadingSignal::listenAgain()
{
    if (LiveReadSession *session = liveSession())
        session->listenAgain();
}

void LiveReadingSignal::dismissVoiceNotice()
{
    // The voice source is told even when no session is live.
    if (m_voice)
        m_voice->dismissTrouble();
    if (LiveReadSession *session = liveSession())
        session->dismissVoiceNotice();
}

// Must be taken before the session moves, since noteJump compares it with where the session stands
// afterwards. A session without blocks gives no point, and so no undo.
std::optional<LiveUndoPoint> LiveReadingSignal::placeBefore(const LiveReadSession &session) const
{
    if (session.blockCount() <= 0)
        return std::nullopt;
    return LiveUndoPoint{session.blockAt(session.position()) + 1, session.playing(), session.position()};
}

void LiveReadingSignal::noteJump(const std::optional<LiveUndoPoint> &before)
{
    if (!before)
        return;
    if (const LiveReadSession *session = liveSession()) {
        // A jump that changed neither place nor playing leaves an earlier undo point, and its
        // running time, as they were.
        if (session->position() == before->position && session->playing() == before->playing)
            return;
    }
    // Also cancels the former timer, which would otherwise remove the new point too early.
    clearUndo();
    m_undoPoint = before;
    m_undoTimer = m_timers->singleShot(undoLifetime, [this] {
        m_undoTimer.reset();
        m_undoPoint.reset();
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

void LiveReadingSignal::clearUndo()
{
    if (m_undoTimer)
        m_timers->cancel(*std::exchange(m_undoTimer, std::nullopt));
    m_undoPoint.reset();
}

void LiveReadingSignal::readFrom(int word)
{
    LiveReadSession *session = liveSession();
    if (!session)
        return;
    const std::optional<LiveUndoPoint> before = placeBefore(*session);
    session->seekTo(word);
    noteJump(before);
}

void LiveReadingSignal::stepBlock(int delta)
{
    LiveReadSession *session = liveSession();
    if (!session)
        return;
    const std::optional<LiveUndoPoint> before = placeBefore(*session);
    // A word still waiting from the lead would go out at the next tick and pull the read back from
    // the jump.
    m_pendingLead.reset();
    session->stepBlock(delta);
    noteJump(before);
}

void LiveReadingSignal::toTop()
{
    LiveReadSession *session = liveSession();
    if (!session)
        return;
    const std::optional<LiveUndoPoint> before = placeBefore(*session);
    m_pendingLead.reset();
    session->toTop();
    noteJump(before);
    Q_EMIT changed();
}

bool LiveReadingSignal::undoJump()
{
    const std::optional<LiveUndoPoint> point = undo();
    LiveReadSession *session = liveSession();
    if (!point || !session)
        return false;
    clearUndo();
    session->seekTo(point->position);
    // Playing is only ever resumed: if the read was paused before the jump and plays now, it keeps
    // playing.
    if (point->playing && !session->playing())
        session->togglePlay();
    Q_EMIT changed();
    return true;
}

QCoro::Task<void> LiveReadingSignal::stop()
{
    // Fetched before the waits and held weakly, as is this object: either may be destroyed while
    // the coroutine is suspended, so each is checked again before use.
    QPointer<LiveReadSession> session = liveSession();
    if (!session)
        co_return;
    dropLead();
    clearUndo();
    QPointer<LiveReadingSignal> self = this;
    if (stopShow)
        co_await stopShow();
    if (session)
        co_await session->end();
    if (self)
        Q_EMIT self->changed();
}

} // namespace kestrovale
