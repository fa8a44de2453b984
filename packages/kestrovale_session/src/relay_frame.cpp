/*
 * Translates between the relay's JSON text frames and typed values, and tracks who is present at
 * the other end. readRelayFrame() gives nothing for malformed or unknown frames, and both intakes
 * then return an empty effect with their state unchanged. The intakes send and announce nothing
 * themselves: they return effects for the transport to carry out. When the socket ends, dropAll()
 * turns the remaining presence into leave events.
 */
#include "kestrovale/session/relay_frame.h"

#include "kestrovale/session/session_message.h"

#include "wire_json.h"
#include "wire_reader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

const QString hostId = u"host"_s;

// A missing field and one of the wrong type look the same to the caller, which decides whether the
// field is required.
std::optional<QString> textAt(const wire::WireValue &object, const char *key)
{
    const wire::WireValue *found = object.find(key);
    if (!found || !found->is_string())
        return std::nullopt;
    return found->text();
}

std::optional<SessionEnvelope> envelopeOf(const QString &from, const QString &body)
{
    auto message = SessionCodec::decode(body);
    if (!message)
        return std::nullopt;
    return SessionEnvelope{.from = from, .body = std::move(*message)};
}

} // namespace

std::optional<RelayFrame> readRelayFrame(QStringView text)
{
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(text);
    if (!document)
        return std::nullopt;
    const wire::WireValue *object = &document->root();
    const std::optional<QString> kind = textAt(*object, "t");
    if (!kind)
        return std::nullopt;
    if (*kind == u"caps"_s) {
        const wire::WireValue *found = object->find("multicast");
        std::optional<qint64> limit;
        // A missing or non-integer limit does not invalidate the frame; the host intake reads it
        // as 0, which turns batching off.
        if (found && found->is_number_integer())
            limit = wire::integerOf(*found);
        return RelayCapsFrame{limit};
    }
    if (*kind == u"peer"_s) {
        const wire::WireValue *connected = object->find("connected");
        if (!connected || !connected->is_boolean())
            return std::nullopt;
        // The id may be absent: the host intake ignores such a frame, while the member intake
        // needs only the flag.
        return RelayPeerFrame{textAt(*object, "id"), connected->flag()};
    }
    if (*kind == u"msg"_s) {
        std::optional<QString> body = textAt(*object, "body");
        if (!body)
            return std::nullopt;
        return RelayMsgFrame{textAt(*object, "from"), std::move(*body)};
    }
    if (*kind == u"err"_s)
        return RelayErrFrame{textAt(*object, "code").value_or(QString())};
    return std::nullopt;
}

QString relayMessageFrame(const QString &body, const QStringList &to, bool toAsList)
{
    OrderedJson frame = OrderedJson::object();
    frame["t"] = "msg";
    // The flag, not the number of ids, picks the shape: ids a and b give "to":["a","b"], while a
    // single id without the flag gives "to":"a". With no ids and no flag, "to" is left out.
    if (toAsList) {
        OrderedJson ids = OrderedJson::array();
        for (const QString &id : to)
            ids.push_back(toJsonString(id));
        frame["to"] = std::move(ids);
    } else if (!to.isEmpty()) {
        frame["to"] = toJsonString(to.front());
    }
    frame["body"] = toJsonString(body);
    return QString::fromStdString(frame.dump());
}

QString relayKickFrame(const QString &memberId)
{
    OrderedJson frame = OrderedJson::object();
    frame["t"] = "kick";
    frame["to"] = toJsonString(memberId);
    return QString::fromStdString(frame.dump());
}

RelayIntakeEffect RelayHostIntake::take(QStringView text, qint64 nowMs)
{
    RelayIntakeEffect effect;
    const std::optional<RelayFrame> frame = readRelayFrame(text);
    if (!frame)
        return effect;
    if (const auto *caps = std::get_if<RelayCapsFrame>(&*frame)) {
        const qint64 limit = caps->multicast.value_or(0);
        // A list needs at least two ids, so a limit of 1 or less is stored as 0. Capping happens
        // in 64 bits before the cast, so a huge number cannot wrap into a small or negative int.
        m_multicastLimit = limit >= 2 ? static_cast<int>(std::min<qint64>(limit, maxMulticast)) : 0;
    } else if (const auto *peer = std::get_if<RelayPeerFrame>(&*frame)) {
        if (!peer->id)
            return effect;
        const QString &id = *peer->id;
        if (peer->connected) {
            // Checked before membership, so during a lockout each connect frame leads to a kick. A
            // newcomer is not listed, and its later leave frame therefore raises no event.
            if (lockedOut(nowMs)) {
                effect.kick = id;
            } else if (!m_members.contains(id)) {
                m_members.append(id);
                effect.event = TransportPeerEvent{.id = id, .connected = true};
            }
        } else if (m_members.removeAll(id) > 0) {
            effect.event = TransportPeerEvent{.id = id, .connected = false};
        }
    } else if (const auto *msg = std::get_if<RelayMsgFrame>(&*frame)) {
        // Without a sender the message cannot be attributed, so it is dropped.
        if (msg->from)
            effect.message = envelopeOf(*msg->from, msg->body);
    }
    return effect;
}

std::vector<TransportPeerEvent> RelayHostIntake::dropAll()
{
    std::vector<TransportPeerEvent> events;
    for (const QString &id : std::exchange(m_members, {}))
        events.push_back(TransportPeerEvent{.id = id, .connected = false});
    // The limit was told by the socket that ended; batching stays off until another caps frame
    // arrives.
    m_multicastLimit = 0;
    return events;
}

void RelayHostIntake::forget(const QString &memberId, bool authFailure, qint64 nowMs)
{
    // Failures are counted together, not per member, so failures under different ids add up to one
    // lockout.
    if (authFailure)
        m_failures.push_back(nowMs);
    m_members.removeAll(memberId);
}

bool RelayHostIntake::lockedOut(qint64 nowMs)
{
    // Expired entries go before counting, so the lockout lifts by itself as failures age. One
    // exactly lockoutWindowMs old still counts.
    std::erase_if(m_failures, [nowMs](qint64 at) { return nowMs - at > lockoutWindowMs; });
    return std::ssize(m_failures) >= lockoutFailures;
}

RelayIntakeEffect RelayMemberIntake::take(QStringView text)
{
    RelayIntakeEffect effect;
    const std::optional<RelayFrame> frame = readRelayFrame(text);
    if (!frame)
        return effect;
    if (const auto *peer = std::get_if<RelayPeerFrame>(&*frame)) {
        // Each connect frame raises an event, even when the host is already marked present; a
        // leave is reported only after a connect.
        if (peer->connected) {
            m_hostPresent = true;
            effect.event = TransportPeerEvent{.id = hostId, .connected = true};
        } else if (std::exchange(m_hostPresent, false)) {
            effect.event = TransportPeerEvent{.id = hostId, .connected = false};
        }
    } else if (const auto *msg = std::get_if<RelayMsgFrame>(&*frame)) {
        // The sender is set to the host whatever "from" says.
        effect.message = envelopeOf(hostId, msg->body);
    }
    return effect;
}

std::optional<TransportPeerEvent> RelayMemberIntake::dropAll()
{
    // Clearing the flag while reading it makes a second call return nothing.
    if (!std::exchange(m_hostPresent, false))
        return std::nullopt;
    return TransportPeerEvent{.id = hostId, .connected = false};
}

} // namespace kestrovale
