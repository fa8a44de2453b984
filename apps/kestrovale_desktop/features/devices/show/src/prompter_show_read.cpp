/*
 * Presents one prompter session to the show as a read, answering from the session or from its
 * windows and keeping nothing but a share of the session. sessionOf() goes the other way, for code
 * that has a plain ShowRead and needs the session under it.
 */
#include "kestrovale/show/prompter_show_read.h"

#include "kestrovale/read/prompter_session.h"

namespace kestrovale {

// The session must not be null: the methods use it without a test.
PrompterShowRead::PrompterShowRead(std::shared_ptr<PrompterSession> session) : m_session(std::move(session))
{
}

PrompterShowRead::~PrompterShowRead() = default;

std::shared_ptr<PrompterSession> PrompterShowRead::sessionOf(const ShowRead *read)
{
    // A dynamic_cast of null is null, so a missing read and a read of another kind both end in no
    // session.
    const auto *ours = dynamic_cast<const PrompterShowRead *>(read);
    return ours ? ours->m_session : nullptr;
}

QString PrompterShowRead::readId() const
{
    return m_session->id();
}

const Script &PrompterShowRead::script() const
{
    return m_session->sourceScript();
}

bool PrompterShowRead::ended() const
{
    return m_session->ended();
}

QStringList PrompterShowRead::presentTargets() const
{
    return m_session->windows().presentTargets();
}

void PrompterShowRead::setPresentTargets(const QStringList &targets)
{
    m_session->windows().setPresentTargets(targets);
}

bool PrompterShowRead::withdrawn() const
{
    return m_session->withdrawn();
}

void PrompterShowRead::withdraw()
{
    m_session->withdraw();
}

void PrompterShowRead::acquireSurface()
{
    m_session->windows().acquireSurface();
}

void PrompterShowRead::releaseSurface()
{
    m_session->windows().releaseSurface();
}

bool PrompterShowRead::ledFromEditor() const
{
    return m_session->ledFromEditor();
}

void PrompterShowRead::setLedFromEditor()
{
    // One way: through this interface the mark can be set but not taken back.
    m_session->setLedFromEditor(true);
}

void PrompterShowRead::endUnlessHeld()
{
    m_session->windows().endUnlessHeld();
}

bool PrompterShowRead::hasDetachedWindow() const
{
    return m_session->windows().hasDetachedWindow();
}

bool PrompterShowRead::hasOverlayWindow() const
{
    // An open strip is what counts as an overlay window here; its id is dropped.
    return m_session->windows().openStripId().has_value();
}

} // namespace kestrovale
