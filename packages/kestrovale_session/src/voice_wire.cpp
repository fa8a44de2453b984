/*
 * Converts three voice messages to ordered JSON objects and back, one toMap and fromMap pair for
 * each. The writers start from the message's tag and leave out empty optionals and, for some
 * flags, the value false. The readers take the same short keys and mostly forgive bad input: a
 * field they cannot use becomes empty or a default. VoiceProgress is the exception, refused as a
 * whole when a field is unusable.
 */
#include "message_wire.h"
#include "wire_reader.h"

namespace kestrovale::wire {

OrderedJson toMap(const VoiceInputs &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["ok"] = message.ok;
    // A reason travels only with a failure. The reader keeps the same rule and ignores "why" when
    // "ok" is true.
    if (message.why && !message.ok)
        json["why"] = textValue(*message.why);
    if (message.vc)
        json["vc"] = textValue(*message.vc);
    OrderedJson list = OrderedJson::array();
    for (const VoiceInput &input : message.inputs) {
        OrderedJson entry = OrderedJson::object();
        entry["id"] = textValue(input.id);
        entry["name"] = textValue(input.name);
        // Sent only when true, so a missing key stands for false, as with "fb" below.
        if (input.system)
            entry["sys"] = true;
        list.push_back(std::move(entry));
    }
    json["in"] = std::move(list);
    if (message.chosen)
        json["ch"] = textValue(*message.chosen);
    if (message.fellBack)
        json["fb"] = true;
    return json;
}

std::optional<VoiceInputs> fromMap(const WireValue &object, As<VoiceInputs>)
{
    const WireReader reader(object);
    VoiceInputs message;
    message.ok = reader.flag("ok");
    message.why = message.ok ? std::nullopt : reader.lenientText("why");
    message.vc = reader.lenientText("vc");
    if (const WireValue *list = reader.find("in"); list && list->is_array()) {
        for (const WireValue &entry : *list) {
            // One bad entry does not cost the list: of three entries whose second has no usable
            // id, the first and third are kept, in order.
            if (!entry.is_object())
                continue;
            const WireReader input(entry);
            const std::optional<QString> id = input.lenientNonEmptyText("id");
            if (!id)
                continue;
            message.inputs.append({*id, input.lenientText("name").value_or(QString()), input.flag("sys")});
        }
    }
    message.chosen = reader.lenientNonEmptyText("ch");
    message.fellBack = reader.flag("fb");
    return message;
}

OrderedJson toMap(const VoiceSourceSet &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["on"] = message.on;
    if (message.in)
        json["in"] = textValue(*message.in);
    json["rev"] = textValue(message.rev);
    json["pos"] = message.pos;
    return json;
}

std::optional<VoiceSourceSet> fromMap(const WireValue &object, As<VoiceSourceSet>)
{
    const WireReader reader(object);
    VoiceSourceSet order;
    order.on = reader.flag("on");
    order.in = reader.lenientNonEmptyText("in");
    order.rev = reader.lenientText("rev").value_or(QString());
    order.pos = tokenOf(reader.find("pos"));
    return order;
}

OrderedJson toMap(const VoiceProgress &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["rev"] = textValue(message.rev);
    json["pos"] = message.pos;
    return json;
}

std::optional<VoiceProgress> fromMap(const WireValue &object, As<VoiceProgress>)
{
    const WireReader reader(object);
    const std::optional<QString> rev = reader.lenientText("rev");
    const WireValue *pos = reader.find("pos");
    // The position must be a real number and the revision readable, since progress without either
    // says nothing. VoiceSourceSet above accepts both missing.
    if (!rev || !pos || !realOf(*pos))
        return std::nullopt;
    return VoiceProgress{*rev, tokenOf(pos)};
}

} // namespace kestrovale::wire
