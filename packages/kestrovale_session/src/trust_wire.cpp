#include "message_wire.h"
#include "wire_reader.h"

namespace kestrovale::wire {

namespace {

template <typename Message>
std::optional<Message> unlessFailed(const WireReader &reader, Message message)
{
    return reader.failed() ? std::nullopt : std::optional(std::move(message));
}

void putText(OrderedJson &json, const char *key, const std::optional<QString> &text)
{
    if (text)
        json[key] = textValue(*text);
}

OrderedJson noteMap(QStringView tag, const QString &note)
{
    OrderedJson json = taggedObject(tag);
    json["note"] = textValue(note);
    return json;
}

} // namespace

OrderedJson toMap(const LinkOffer &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["id"] = textValue(message.id);
    json["name"] = textValue(message.name);
    putText(json, "tok", message.tok);
    return json;
}

std::optional<LinkOffer> fromMap(const WireValue &object, As<LinkOffer>)
{
    WireReader reader(object);
    LinkOffer message{reader.requiredText("id"), reader.strictText("name"), reader.strictOptionalText("tok")};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const LinkOfferResponse &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["ok"] = message.ok;
    putText(json, "reason", message.reason);
    putText(json, "tok", message.tok);
    return json;
}

std::optional<LinkOfferResponse> fromMap(const WireValue &object, As<LinkOfferResponse>)
{
    WireReader reader(object);
    LinkOfferResponse message{reader.flag("ok"), reader.strictOptionalText("reason"),
                              reader.strictOptionalText("tok")};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const LinkRevoke &message)
{
    return noteMap(message.tag, message.note);
}

std::optional<LinkRevoke> fromMap(const WireValue &object, As<LinkRevoke>)
{
    WireReader reader(object);
    return unlessFailed(reader, LinkRevoke{reader.requiredText("note")});
}

OrderedJson toMap(const MeasurementObjection &message)
{
    return noteMap(message.tag, message.note);
}

std::optional<MeasurementObjection> fromMap(const WireValue &object, As<MeasurementObjection>)
{
    WireReader reader(object);
    return unlessFailed(reader, MeasurementObjection{reader.requiredText("note")});
}

OrderedJson toMap(const PrivacyAnswersOffer &message)
{
    OrderedJson json = taggedObject(message.tag);
    if (message.usage)
        json["usage"] = *message.usage;
    if (message.crash)
        json["crash"] = *message.crash;
    json["at"] = message.at;
    return json;
}

std::optional<PrivacyAnswersOffer> fromMap(const WireValue &object, As<PrivacyAnswersOffer>)
{
    const WireReader reader(object);
    PrivacyAnswersOffer message{reader.lenientBool("usage"), reader.lenientBool("crash"),
                                reader.lenientJsonInteger("at").value_or(0)};
    if (!message.usage && !message.crash)
        return std::nullopt;
    return message;
}

} // namespace kestrovale::wire
