/*
 * Lets an EditorVoiceSource lead a PrompterSession that may go away first. Calls are handed
 * straight to the session while m_read is set; without it the read answers as closed, paused and
 * at word 0 with an empty script, and commands do nothing.
 */
#include "kestrovale/voice_source/prompter_voice_read.h"

#include "kestrovale/read/prompter_follow.h"
#include "kestrovale/read/read_voice.h"

namespace kestrovale {

namespace {

// What a read that has gone answers: nothing to follow.
const PrompterScript &noScript()
{
    // Static because script() returns a reference, which has to outlive the call.
    static const PrompterScript empty;
    return empty;
}

const Script &noSourceScript()
{
    static const Script empty{ScriptFields{}};
    return empty;
}

} // namespace

PrompterVoiceRead::PrompterVoiceRead(PrompterSession &read, QObject *parent) : m_read(&read)
{
    setParent(parent);
    connect(&read, &PrompterSession::changed, this, &EditorVoiceRead::changed);
}

PrompterVoiceRead::~PrompterVoiceRead()
{
    // Takes back only a drive set through this object. If the session has since been given another
    // one, that one stays.
    if (m_read && m_drive && m_read->voiceDrive() == m_drive.data())
        m_read->setVoiceDrive(nullptr);
}

bool PrompterVoiceRead::closed() const
{
    // A read that has ended counts as closed even while its session object still exists.
    return !m_read || m_read->ended();
}

bool PrompterVoiceRead::ledFromEditor() const
{
    return m_read && m_read->ledFromEditor();
}

FollowMode PrompterVoiceRead::mode() const
{
    return m_read ? m_read->mode() : FollowMode::autoScroll;
}

bool PrompterVoiceRead::playing() const
{
    return m_read && m_read->playing();
}

int PrompterVoiceRead::position() const
{
    return m_read ? m_read->position() : 0;
}

const PrompterScript &PrompterVoiceRead::script() const
{
    return m_read ? m_read->script() : noScript();
}

const Script &PrompterVoiceRead::sourceScript() const
{
    return m_read ? m_read->sourceScript() : noSourceScript();
}

FollowPhase PrompterVoiceRead::followPhase() const
{
    return m_read ? m_read->voice().follow().phase() : FollowPhase::idle;
}

std::optional<VoiceCause> PrompterVoiceRead::followCause() const
{
    return m_read ? m_read->voice().follow().cause() : std::nullopt;
}

void PrompterVoiceRead::heard(int word)
{
    if (m_read)
        m_read->heard(word);
}

void PrompterVoiceRead::pauseForVoice()
{
    if (m_read)
        m_read->pauseForVoice();
}

void PrompterVoiceRead::voiceDriveChanged()
{
    if (m_read)
        m_read->voiceDriveChanged();
}

void PrompterVoiceRead::setVoiceDrive(EditorVoiceSource *drive)
{
    // Remembered so that the destructor can compare it with what the session holds by then.
    m_drive = drive;
    if (m_read)
        m_read->setVoiceDrive(drive);
}

} // namespace kestrovale
