/*
 * Translates the handshake messages, the call messages and the sealed frame to JSON objects and
 * back. For each message a `toMap` starts from `taggedObject` and adds short keys, and a `fromMap`
 * reads the same keys; the two must be changed together. The `As<...>` parameter carries no data
 * and only selects the overload. Most readers fetch their fields first and ask `failed()` once at
 * the end, so a bad field rejects the whole message instead of leaving it half filled. A call's
 * hello alone has its version shifted on the wire.
 */
#include "message_wire.h"
#include "wire_reader.h"

namespace kestrovale::wire {

namespace {

// A call's hello carries the version plus 2, so a host that knows no calls
// refuses it as too new. Added and taken off in unsigned arithmetic, which
// wraps where a signed overflow would be undefined: every version read
// back is the one written.
constexpr quint64 callVersionLift = 2;

// A call at version 4 is written as 6; any other hello keeps its 4. `lowered` turns the 6 back
// into 4, provided the `call` flag is read with it.
qint64 lifted(qint64 version, bool call)
{
    return call ? qint64(quint64(version) + callVersionLift) : version;
}

qint64 lowered(qint64 version, bool call)
{
    return call ? qint64(quint64(version) - callVersionLift) : version;
}

DeviceKind kindOf(WireReader &reader)
{
    return deviceKindFromWire(reader.strictText("kind"));
}

} // namespace

// "t" is the tag that names the message type; the `toMap` overloads add their fields after it.
OrderedJson taggedObject(QStringView tag)
{
    OrderedJson json = OrderedJson::object();
    json["t"] = toJsonString(tag.toString());
    return json;
}

OrderedJson toMap(const SessionHello &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["v"] = lifted(message.version, message.call);
    json["id"] = textValue(message.id);
    json["name"] = textValue(message.name);
    json["role"] = textValue(enumName(message.role));
    // The fields from here on are left out when they hold nothing, rather than written empty.
    // `id`, `name` and `role` are written regardless.
    if (message.kind != DeviceKind::unknown)
        json["kind"] = textValue(deviceKindWire(message.kind));
    if (!message.sec.isEmpty())
        json["sec"] = textValue(message.sec);
    if (!message.pk.isEmpty())
        json["pk"] = textValue(message.pk);
    if (message.call)
        json["call"] = true;
    return json;
}

std::optional<SessionHello> fromMap(const WireValue &object, As<SessionHello>)
{
    WireReader reader(object);
    SessionHello hello;
    const qint64 version = reader.strictInteger("v", sessionProtocolVersion);
    hello.id = reader.strictText("id");
    hello.name = reader.strictText("name");
    // A role name this build does not know leaves `role` empty, and the hello is rejected below
    // rather than given a default role.
    const std::optional<SessionRole> role = enumFromName<SessionRole>(reader.requiredText("role"));
    hello.kind = kindOf(reader);
    hello.sec = reader.strictText("sec");
    hello.pk = reader.strictText("pk");
    hello.call = reader.flag("call");
    if (reader.failed() || !role)
        return std::nullopt;
    // Undone only here because the flag is read after the version. Everything past this point sees
    // the real version, whether or not the hello is for a call.
    hello.version = lowered(version, hello.call);
    hello.role = *role;
    return hello;
}

OrderedJson toMap(const SessionCallReady &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["hostId"] = textValue(message.hostId);
    json["hostName"] = textValue(message.hostName);
    // Empty when the caller was accepted without a challenge; the key is then absent.
    if (!message.mac.isEmpty())
        json["mac"] = textValue(message.mac);
    return json;
}

std::optional<SessionCallReady> fromMap(const WireValue &object, As<SessionCallReady>)
{
    WireReader reader(object);
    // Braced initialisers are evaluated left to right and fill the members by position, so these
    // reads must follow the member order of `SessionCallReady`.
    SessionCallReady ready{reader.strictText("hostId"), reader.strictText("hostName"),
                           reader.strictText("mac")};
    return reader.failed() ? std::nullopt : std::optional(ready);
}

OrderedJson toMap(const SessionCall &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["inv"] = textValue(message.invite);
    return json;
}

std::optional<SessionCall> fromMap(const WireValue &object, As<SessionCall>)
{
    WireReader reader(object);
    SessionCall call{reader.requiredText("inv")};
    return reader.failed() ? std::nullopt : std::optional(call);
}

OrderedJson toMap(const SessionAuthChallenge &message)
{
    OrderedJson json = taggedObject(message.tag);
    // A list here, while "pk" in the hello is a single text: the host may answer with several
    // shares.
    json["pk"] = textListValue(message.shares);
    return json;
}

std::optional<SessionAuthChallenge> fromMap(const WireValue &object, As<SessionAuthChallenge>)
{
    // Without a usable list the whole message is rejected; an empty challenge is not made up in
    // its place.
    const std::optional<QStringList> shares = credentialStringsOf(WireReader(object).find("pk"));
    return shares ? std::optional(SessionAuthChallenge{*shares}) : std::nullopt;
}

OrderedJson toMap(const SessionAuthConfirm &message)
{
    OrderedJson json = taggedObject(message.tag);
    // "mac" is a list in this message but a single text in the welcome and the call-ready message,
    // so the readers are not interchangeable.
    json["mac"] = textListValue(message.confirmations);
    return json;
}

std::optional<SessionAuthConfirm> fromMap(const WireValue &object, As<SessionAuthConfirm>)
{
    const std::optional<QStringList> macs = credentialStringsOf(WireReader(object).find("mac"));
    return macs ? std::optional(SessionAuthConfirm{*macs}) : std::nullopt;
}

OrderedJson toMap(const SessionWelcome &message)
{
    OrderedJson json = taggedObject(message.tag);
    if (message.kind != DeviceKind::unknown)
        json["kind"] = textValue(deviceKindWire(message.kind));
    // Written as it is, without the shift a call's hello gets: a welcome answers a join, never a
    // call.
    json["v"] = message.version;
    json["hostId"] = textValue(message.hostId);
    json["hostName"] = textValue(message.hostName);
    json["session"] = textValue(message.session);
    // Tests presence, not emptiness, so a token that is present but empty would still be written.
    // `mac` below is dropped when empty.
    if (message.pairingToken)
        json["pt"] = textValue(*message.pairingToken);
    if (!message.mac.isEmpty())
        json["mac"] = textValue(message.mac);
    return json;
}

std::optional<SessionWelcome> fromMap(const WireValue &object, As<SessionWelcome>)
{
    WireReader reader(object);
    SessionWelcome welcome;
    welcome.kind = kindOf(reader);
    welcome.version = reader.strictInteger("v", sessionProtocolVersion);
    welcome.hostId = reader.strictText("hostId");
    welcome.hostName = reader.strictText("hostName");
    welcome.session = reader.strictText("session");
    welcome.pairingToken = reader.strictOptionalText("pt");
    welcome.mac = reader.strictText("mac");
    return reader.failed() ? std::nullopt : std::optional(welcome);
}

OrderedJson toMap(const SessionBye &message)
{
    OrderedJson json = taggedObject(message.tag);
    // A missing reason is written as an explicit null, so the key is there in both cases, unlike
    // the optional fields of the other messages.
    json["reason"] = message.reason ? textValue(*message.reason) : OrderedJson(nullptr);
    return json;
}

std::optional<SessionBye> fromMap(const WireValue &object, As<SessionBye>)
{
    WireReader reader(object);
    SessionBye bye{reader.strictOptionalText("reason")};
    return reader.failed() ? std::nullopt : std::optional(bye);
}

OrderedJson toMap(const SessionKeyOffer &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["k"] = textValue(message.key);
    return json;
}

std::optional<SessionKeyOffer> fromMap(const WireValue &object, As<SessionKeyOffer>)
{
    WireReader reader(object);
    SessionKeyOffer offer{reader.requiredText("k")};
    return reader.failed() ? std::nullopt : std::optional(offer);
}

OrderedJson toMap(const SessionEncryptedFrame &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["n"] = textValue(message.nonce);
    json["b"] = textValue(message.body);
    return json;
}

// Only the texts are fetched here. Whether they decode, and what they hold, is settled when the
// frame is opened.
std::optional<SessionEncryptedFrame> fromMap(const WireValue &object, As<SessionEncryptedFrame>)
{
    WireReader reader(object);
    SessionEncryptedFrame frame;
    frame.nonce = reader.requiredText("n");
    frame.body = reader.requiredText("b");
    return reader.failed() ? std::nullopt : std::optional(frame);
}

} // namespace kestrovale::wire
