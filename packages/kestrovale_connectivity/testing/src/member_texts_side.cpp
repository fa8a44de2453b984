/*
 * Plays the text-keeping side of a session member: it lends out edit leases, saves the updates
 * that come back and reports its library to the host. play() binds it to a session and comes
 * first; until then reportLibrary() sends nothing. Saved updates and reports both work on the same
 * library.
 */
#include "kestrovale/connectivity/testing/member_texts_side.h"

#include "kestrovale/data/script_json.h"
#include "kestrovale/session/session_library_messages.h"

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

MemberTextsSide::MemberTextsSide(std::shared_ptr<VirtualClock> clock, const QString &hostId,
                                 const QString &hostName)
    : MemberTextsSide(clock, clock, hostId, hostName)
{
}

MemberTextsSide::MemberTextsSide(std::shared_ptr<WallClock> wallClock, std::shared_ptr<TimerSource> timers,
                                 const QString &hostId, const QString &hostName)
    : pens(std::make_shared<EditLeaseRegistry>(std::move(wallClock))), m_timers(std::move(timers)),
      m_hostId(hostId), m_hostName(hostName)
{
}

MemberTextsSide::~MemberTextsSide()
{
    // The connection's context is the session, which may live longer than this object, while its
    // handler uses this. It must be cut before the lease host is disposed of.
    QObject::disconnect(m_heard);
    if (m_penHost)
        m_penHost->dispose();
}

bool MemberTextsSide::play(MemberSession *session)
{
    if (!session)
        return false;
    // Playing again first detaches from the earlier session, so that a message is not handled
    // twice.
    QObject::disconnect(m_heard);
    if (m_penHost)
        m_penHost->dispose();
    m_session = session;
    m_penHost = std::make_unique<EditLeaseHost>(EditLeaseHostSettings{
        .memberName = m_hostName,
        .memberHolder = u"session:"_s + m_hostId,
        .onUpdate =
            [this](const QString &scriptId, const QString &json) {
                const std::optional<Script> changed = ScriptJson::tryDecode(json);
                const std::optional<Script> held = textOf(scriptId);
                // An update counts only if it decodes, its script is held here and the id inside
                // matches the one it was sent for; otherwise it is ignored.
                if (!changed || !held || changed->id() != scriptId)
                    return;
                ScriptFields fields = changed->fields();
                // The revision follows the held text, not the sent one: with 4 held, the update is
                // stored as 5 whatever its JSON says.
                fields.rev = held->rev() + 1;
                library->put(Script(fields));
                if (onSaved)
                    onSaved();
            },
        .registry = pens,
        .send = [session](const SessionMessage &message) { session->sendMedia(message); },
        .timers = m_timers,
    });
    m_heard = QObject::connect(session, &MemberSession::messageReceived, session,
                               [this](const SessionMessage &message) { m_penHost->handle(message); });
    return true;
}

std::optional<Script> MemberTextsSide::textOf(const QString &id) const
{
    for (const Script &held : library->scripts()) {
        if (held.id() == id)
            return held;
    }
    return std::nullopt;
}

void MemberTextsSide::reportLibrary() const
{
    if (!m_session)
        return;
    LibrarySnapshot snapshot;
    for (const Script &held : library->scripts())
        snapshot.entries.append(
            LibraryEntry{.id = held.id(), .rev = held.rev(), .json = ScriptJson::encode(held)});
    m_session->sendMedia(snapshot);
}

} // namespace kestrovale::testing
