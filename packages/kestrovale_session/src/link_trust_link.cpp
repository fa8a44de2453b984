/*
 * Carries unlink notes and measurement objections between this end and one peer. Outgoing notes
 * are signed with the token received from the peer and name the peer; incoming ones are checked
 * with the token issued to the peer and must name this end. Accepted times are kept in the object
 * and, if there is one, in noteMemory, and a callback then tells the owner.
 */
#include "kestrovale/session/link_trust_link.h"

#include "kestrovale/session/link_note_memory.h"
#include "kestrovale/session/link_notes.h"
#include "session_log.h"

#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QString tokenOf(const std::function<QString()> &token)
{
    return token ? token() : QString();
}

} // namespace

LinkTrustLink::LinkTrustLink(LinkTrustLinkSettings settings) : m_settings(std::move(settings))
{
    if (!m_settings.wallClock)
        m_settings.wallClock = WallClock::system();
}

// True means that the note was handed to send, not that the peer got or accepted it.
bool LinkTrustLink::revoke(bool forget)
{
    if (m_stopped)
        return false;
    const QString token = tokenOf(m_settings.tokenFromPeer);
    if (token.isEmpty())
        return false;
    const SignedLinkRevoke note = mintLinkRevoke(forget, nextIssuedAt(), token, m_settings.peerId);
    m_settings.send(LinkRevoke{.note = encodeLinkNote(note)});
    return true;
}

void LinkTrustLink::handle(const SessionMessage &message)
{
    if (m_stopped)
        return;
    const std::optional<qint64> latest = latestAccepted();
    const QString token = tokenOf(m_settings.tokenIssuedToPeer);
    if (const auto *revoke = std::get_if<LinkRevoke>(&message)) {
        if (!verifyLinkRevoke(revoke->note, m_settings.ownId, token, latest)) {
            qCInfo(sessionLog).noquote() << u"[links] dropped an unlink note from "_s + m_settings.peerId;
            return;
        }
        // Both checks against the time from before this note: taking it
        // first would refuse the forget.
        const bool forget = verifyLinkForget(revoke->note, m_settings.ownId, token, latest);
        // verifyLinkRevoke has decoded this same text, so the result holds a value. The time is
        // recorded before the callback, which may end this object.
        accepted(decodeLinkRevoke(revoke->note)->issuedAtMs);
        // The owner may end this link from the callback: nothing after it.
        const auto onRevoked = m_settings.onRevoked;
        if (onRevoked)
            onRevoked(forget);
    } else if (const auto *objection = std::get_if<MeasurementObjection>(&message)) {
        if (!verifyMeasurementObjection(objection->note, m_settings.ownId, token, latest)) {
            qCInfo(sessionLog).noquote()
                << u"[links] dropped a measurement objection from "_s + m_settings.peerId;
            return;
        }
        const qint64 issuedAtMs = decodeMeasurementObjection(objection->note)->issuedAtMs;
        accepted(issuedAtMs);
        // The local copy keeps the function alive while it runs, even if the owner destroys this
        // object from inside it.
        const auto onObjection = m_settings.onMeasurementObjection;
        if (onObjection)
            onObjection(issuedAtMs);
    }
}

// Both kinds of note share this one time: after an objection from 2000, an unlink note from 1500
// is refused.
std::optional<qint64> LinkTrustLink::latestAccepted() const
{
    std::optional<qint64> latest = m_latestAccepted;
    if (m_settings.noteMemory) {
        const std::optional<qint64> kept = m_settings.noteMemory->latestNoteTimeFrom(m_settings.peerId);
        if (kept && (!latest || *kept > *latest))
            latest = kept;
    }
    return latest;
}

void LinkTrustLink::accepted(qint64 issuedAtMs)
{
    m_latestAccepted = std::max(issuedAtMs, m_latestAccepted.value_or(issuedAtMs));
    if (m_settings.noteMemory)
        m_settings.noteMemory->rememberNoteTime(m_settings.peerId, issuedAtMs);
}

// Times sent must strictly rise, or the peer drops the note as old. If 5000 was sent last and the
// clock now says 4000 or 5000, the result is 5001.
qint64 LinkTrustLink::nextIssuedAt()
{
    qint64 now = m_settings.wallClock->currentUtc().microsecondsSinceEpoch() / 1000;
    if (m_latestSent && now <= *m_latestSent)
        now = *m_latestSent + 1;
    m_latestSent = now;
    return now;
}

} // namespace kestrovale
