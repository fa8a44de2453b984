/*
 * Presents a prompter read as the live session that the reading signal and the dock work with.
 * Queries and commands go straight through m_read with nothing cached, and the voice questions go
 * on to the read's voice() object. Without a read, queries answer with fixed neutral values and
 * commands do nothing, so a holder needs no check of its own before calling. Changes of the read
 * and its destruction both come out as this object's changed signal.
 */
#include "kestrovale/editor_live_read/prompter_live_read_session.h"

#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_voice.h"

namespace kestrovale {

PrompterLiveReadSession::PrompterLiveReadSession(PrompterSession &read, QObject *parent)
    : LiveReadSession(parent), m_read(&read)
{
    connect(&read, &PrompterSession::changed, this, &LiveReadSession::changed);
    // A read that goes without ending is told as a change, so that the
    // signal sees it is no longer live.
    connect(&read, &QObject::destroyed, this, &LiveReadSession::changed);
}

PrompterSession *PrompterLiveReadSession::read() const
{
    return m_read.data();
}

bool PrompterLiveReadSession::ended() const
{
    // A destroyed read counts as ended, so one question covers both cases. The other getters can't
    // tell them apart: position 0 or speed 1.0 is also an ordinary answer of a running read.
    return !m_read || m_read->ended();
}

bool PrompterLiveReadSession::drivenFromEditor() const
{
    return m_read && m_read->drivenFromEditor();
}

bool PrompterLiveReadSession::ledFromEditor() const
{
    return m_read && m_read->ledFromEditor();
}

int PrompterLiveReadSession::position() const
{
    return m_read ? m_read->position() : 0;
}

bool PrompterLiveReadSession::playing() const
{
    return m_read && m_read->playing();
}

double PrompterLiveReadSession::speed() const
{
    return m_read ? m_read->speed() : 1.0;
}

FollowMode PrompterLiveReadSession::mode() const
{
    return m_read ? m_read->mode() : FollowMode::autoScroll;
}

FollowMode PrompterLiveReadSession::initialMode() const
{
    return m_read ? m_read->initialMode() : FollowMode::autoScroll;
}

std::optional<Script> PrompterLiveReadSession::script() const
{
    // The type is spelled out because the two arms of the conditional need a common one, and
    // std::nullopt doesn't convert to a bare Script.
    return m_read ? std::optional<Script>(m_read->sourceScript()) : std::nullopt;
}

int PrompterLiveReadSession::blockCount() const
{
    return m_read ? m_read->blockCount() : 0;
}

int PrompterLiveReadSession::blockAt(int word) const
{
    return m_read ? m_read->blockAt(word) : 0;
}

FollowPhase PrompterLiveReadSession::followPhase() const
{
    return m_read ? m_read->voice().followPhase() : FollowPhase::idle;
}

std::optional<QString> PrompterLiveReadSession::followHearsNothing() const
{
    return m_read ? m_read->voice().followHearsNothing() : std::nullopt;
}

std::optional<QString> PrompterLiveReadSession::followFailureDetail() const
{
    return m_read ? m_read->voice().followFailureDetail() : std::nullopt;
}

std::optional<QString> PrompterLiveReadSession::followFailureCode() const
{
    return m_read ? m_read->voice().follow().failureCode() : std::nullopt;
}

std::optional<VoiceTrouble> PrompterLiveReadSession::followTrouble() const
{
    return m_read ? m_read->voice().followTrouble() : std::nullopt;
}

void PrompterLiveReadSession::seekTo(int word)
{
    if (m_read)
        m_read->seekTo(word);
}

bool PrompterLiveReadSession::stepBlock(int delta)
{
    return m_read && m_read->stepBlock(delta);
}

void PrompterLiveReadSession::toTop()
{
    if (m_read)
        m_read->toTop();
}

void PrompterLiveReadSession::togglePlay()
{
    if (m_read)
        m_read->togglePlay();
}

void PrompterLiveReadSession::toggleMode()
{
    if (m_read)
        m_read->toggleMode();
}

void PrompterLiveReadSession::changeSpeed(double delta)
{
    if (m_read)
        m_read->changeSpeed(delta);
}

void PrompterLiveReadSession::listenAgain()
{
    // An ended read may still exist while somebody holds it, so the pointer alone isn't enough of
    // a test: listening starts again only on a read that hasn't ended.
    if (m_read && !m_read->ended())
        m_read->voice().listenAgain();
}

void PrompterLiveReadSession::dismissVoiceNotice()
{
    if (m_read && !m_read->ended())
        m_read->voice().follow().dismissVoiceNotice();
}

QCoro::Task<void> PrompterLiveReadSession::end()
{
    // The pointer is copied into the coroutine's frame, so the call doesn't go through this
    // object's member. The copy watches the read without owning it; with no read the task
    // completes having done nothing.
    if (QPointer<PrompterSession> read = m_read)
        co_await read->end();
}

} // namespace kestrovale
