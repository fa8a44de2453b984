#include "message_wire.h"
#include "object_builder.h"
#include "wire_reader.h"

#include <algorithm>
#include <array>

namespace kestrovale::wire {

namespace {

OrderedJson entryMap(const LibraryEntry &entry)
{
    OrderedJson json = objectWithRoom(3);
    json["id"] = textValue(entry.id);
    json["rev"] = entry.rev;
    json["json"] = textValue(entry.json);
    return json;
}

std::optional<LibraryEntry> entryOf(const WireValue *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const WireReader fields(*value);
    const std::optional<QString> id = fields.lenientText("id");
    const std::optional<qint64> rev = fields.lenientJsonInteger("rev");
    const std::optional<QString> json = fields.lenientText("json");
    if (!id || !rev || !json)
        return std::nullopt;
    return LibraryEntry{*id, *rev, *json};
}

std::optional<CollectionEntry> collectionOf(const WireValue &value)
{
    if (!value.is_object())
        return std::nullopt;
    const WireReader fields(value);
    const std::optional<QString> id = fields.lenientNonEmptyText("id");
    const std::optional<QString> name = fields.lenientText("name");
    if (!id || !name)
        return std::nullopt;
    return CollectionEntry{*id, *name, fields.lenientJsonInteger("color")};
}

/// The items of a strict list that read; none when the list is no list.
template <typename Read>
auto readableItems(WireReader &reader, const char *key, Read read)
{
    QList<typename std::invoke_result_t<Read, const WireValue &>::value_type> items;
    const WireValue *list = reader.present(key);
    if (!list)
        return items;
    if (!list->is_array()) {
        reader.fail();
        return items;
    }
    items.reserve(qsizetype(list->size()));
    for (const WireValue &item : *list) {
        if (auto read_item = read(item))
            items.append(std::move(*read_item));
    }
    return items;
}

template <typename Message>
std::optional<Message> unlessFailed(const WireReader &reader, Message message)
{
    return reader.failed() ? std::nullopt : std::optional(std::move(message));
}

OrderedJson pairMap(QStringView tag, const char *firstKey, const QString &first, const char *secondKey,
                    const QString &second)
{
    OrderedJson json = taggedObject(tag);
    json[firstKey] = textValue(first);
    json[secondKey] = textValue(second);
    return json;
}

/// A revision of a move: a finite number truncated, anything else 0.
qint64 moveRevisionOf(const WireReader &reader)
{
    const WireValue *value = reader.find("rev");
    const std::optional<qint64> whole = value && realOf(*value) ? integerOf(*value) : std::nullopt;
    return whole.value_or(0);
}

} // namespace

OrderedJson toMap(const LibrarySubscribe &message)
{
    return taggedObject(message.tag);
}

std::optional<LibrarySubscribe> fromMap(const WireValue &, As<LibrarySubscribe>)
{
    return LibrarySubscribe{};
}

OrderedJson toMap(const LibraryUnsubscribe &message)
{
    return taggedObject(message.tag);
}

std::optional<LibraryUnsubscribe> fromMap(const WireValue &, As<LibraryUnsubscribe>)
{
    return LibraryUnsubscribe{};
}

OrderedJson toMap(const LibrarySnapshot &message)
{
    OrderedJson json = taggedObject(message.tag);
    OrderedJson entries = arrayWithRoom(size_t(message.entries.size()));
    for (const LibraryEntry &entry : message.entries)
        entries.push_back(entryMap(entry));
    json["entries"] = std::move(entries);
    return json;
}

std::optional<LibrarySnapshot> fromMap(const WireValue &object, As<LibrarySnapshot>)
{
    WireReader reader(object);
    LibrarySnapshot message{
        readableItems(reader, "entries", [](const WireValue &item) { return entryOf(&item); })};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const LibraryCollections &message)
{
    OrderedJson json = taggedObject(message.tag);
    OrderedJson items = OrderedJson::array();
    for (const CollectionEntry &item : message.items) {
        OrderedJson entry = OrderedJson::object();
        entry["id"] = textValue(item.id);
        entry["name"] = textValue(item.name);
        if (item.color)
            entry["color"] = *item.color;
        items.push_back(std::move(entry));
    }
    json["items"] = std::move(items);
    return json;
}

std::optional<LibraryCollections> fromMap(const WireValue &object, As<LibraryCollections>)
{
    WireReader reader(object);
    LibraryCollections message{readableItems(reader, "items", collectionOf)};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const LibraryScriptChanged &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["entry"] = entryMap(message.entry);
    return json;
}

std::optional<LibraryScriptChanged> fromMap(const WireValue &object, As<LibraryScriptChanged>)
{
    std::optional<LibraryEntry> entry = entryOf(WireReader(object).find("entry"));
    return entry ? std::optional(LibraryScriptChanged{std::move(*entry)}) : std::nullopt;
}

OrderedJson toMap(const LibraryScriptRemoved &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["id"] = textValue(message.id);
    return json;
}

std::optional<LibraryScriptRemoved> fromMap(const WireValue &object, As<LibraryScriptRemoved>)
{
    WireReader reader(object);
    return unlessFailed(reader, LibraryScriptRemoved{reader.requiredText("id")});
}

OrderedJson toMap(const EditLeaseRequest &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["id"] = textValue(message.id);
    return json;
}

std::optional<EditLeaseRequest> fromMap(const WireValue &object, As<EditLeaseRequest>)
{
    WireReader reader(object);
    return unlessFailed(reader, EditLeaseRequest{reader.requiredText("id")});
}

OrderedJson toMap(const EditLeaseGranted &message)
{
    return pairMap(message.tag, "id", message.id, "lease", message.lease);
}

std::optional<EditLeaseGranted> fromMap(const WireValue &object, As<EditLeaseGranted>)
{
    WireReader reader(object);
    return unlessFailed(reader, EditLeaseGranted{reader.requiredText("id"), reader.requiredText("lease")});
}

OrderedJson toMap(const EditLeaseDenied &message)
{
    return pairMap(message.tag, "id", message.id, "by", message.by);
}

std::optional<EditLeaseDenied> fromMap(const WireValue &object, As<EditLeaseDenied>)
{
    WireReader reader(object);
    return unlessFailed(reader, EditLeaseDenied{reader.requiredText("id"), reader.requiredText("by")});
}

OrderedJson toMap(const EditLeaseUpdate &message)
{
    OrderedJson json = pairMap(message.tag, "id", message.id, "lease", message.lease);
    json["json"] = textValue(message.json);
    return json;
}

std::optional<EditLeaseUpdate> fromMap(const WireValue &object, As<EditLeaseUpdate>)
{
    WireReader reader(object);
    EditLeaseUpdate message{reader.requiredText("id"), reader.requiredText("lease"),
                            reader.requiredText("json")};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const EditLeaseHeartbeat &message)
{
    return pairMap(message.tag, "id", message.id, "lease", message.lease);
}

std::optional<EditLeaseHeartbeat> fromMap(const WireValue &object, As<EditLeaseHeartbeat>)
{
    WireReader reader(object);
    return unlessFailed(reader, EditLeaseHeartbeat{reader.requiredText("id"), reader.requiredText("lease")});
}

OrderedJson toMap(const EditLeaseRelease &message)
{
    return pairMap(message.tag, "id", message.id, "lease", message.lease);
}

std::optional<EditLeaseRelease> fromMap(const WireValue &object, As<EditLeaseRelease>)
{
    WireReader reader(object);
    return unlessFailed(reader, EditLeaseRelease{reader.requiredText("id"), reader.requiredText("lease")});
}

OrderedJson toMap(const EditLeaseRevoked &message)
{
    return pairMap(message.tag, "id", message.id, "reason", message.reason);
}

std::optional<EditLeaseRevoked> fromMap(const WireValue &object, As<EditLeaseRevoked>)
{
    WireReader reader(object);
    return unlessFailed(reader, EditLeaseRevoked{reader.requiredText("id"), reader.requiredText("reason")});
}

OrderedJson toMap(const EditLeaseEditors &message)
{
    OrderedJson json = taggedObject(message.tag);
    OrderedJson editors = objectWithRoom(size_t(message.editors.size()));
    const auto validKey = [](const QString &key) { return key.isValidUtf16(); };
    if (std::all_of(message.editors.keyBegin(), message.editors.keyEnd(), validKey)) {
        // The map's keys are distinct, and so are their UTF-8 forms while
        // none holds a lone surrogate: each is appended as it comes.
        auto &entries = static_cast<OrderedJson::object_t::Container &>(
            editors.get_ref<OrderedJson::object_t &>());
        for (auto at = message.editors.cbegin(); at != message.editors.cend(); ++at)
            entries.emplace_back(toJsonString(at.key()), textValue(at.value()));
    } else {
        // Lone surrogates all become U+FFFD, so two ids may share a key.
        ObjectBuilder builder(editors);
        for (auto at = message.editors.cbegin(); at != message.editors.cend(); ++at)
            builder.put(toJsonString(at.key()), textValue(at.value()));
    }
    json["editors"] = std::move(editors);
    return json;
}

std::optional<EditLeaseEditors> fromMap(const WireValue &object, As<EditLeaseEditors>)
{
    const WireValue *editors = WireReader(object).find("editors");
    if (!editors || !editors->is_object())
        return std::nullopt;
    EditLeaseEditors message;
    editors->forEachMember([&](const WireValue::Member &member) {
        if (member.value.is_string())
            // Keys come sorted from this system's writers: at the end, each
            // goes in without a search.
            message.editors.insert(message.editors.cend(), wireText(member.key), member.value.text());
    });
    return message;
}

OrderedJson toMap(const TextMoveAsk &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    json["kind"] = textValue(enumName(message.kind));
    if (!message.id.isEmpty())
        json["id"] = textValue(message.id);
    if (message.rev != 0)
        json["rev"] = message.rev;
    if (message.json)
        json["json"] = textValue(*message.json);
    return json;
}

std::optional<TextMoveAsk> fromMap(const WireValue &object, As<TextMoveAsk>)
{
    const WireReader reader(object);
    const std::optional<QString> req = reader.lenientNonEmptyText("req");
    const std::optional<TextMoveKind> kind = enumFromName<TextMoveKind>(
        reader.lenientText("kind").value_or(QString()));
    if (!req || !kind)
        return std::nullopt;
    TextMoveAsk ask{*req, *kind, reader.lenientText("id").value_or(QString()), moveRevisionOf(reader),
                    reader.lenientText("json")};
    const bool wellFormed = ask.kind == TextMoveKind::give ? ask.json.has_value() : !ask.id.isEmpty();
    return wellFormed ? std::optional(std::move(ask)) : std::nullopt;
}

OrderedJson toMap(const TextMoveAnswer &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    json["verdict"] = textValue(enumName(message.verdict));
    if (!message.id.isEmpty())
        json["id"] = textValue(message.id);
    if (message.rev != 0)
        json["rev"] = message.rev;
    return json;
}

std::optional<TextMoveAnswer> fromMap(const WireValue &object, As<TextMoveAnswer>)
{
    const WireReader reader(object);
    const std::optional<QString> req = reader.lenientNonEmptyText("req");
    if (!req)
        return std::nullopt;
    const std::optional<TextMoveVerdict> verdict = enumFromName<TextMoveVerdict>(
        reader.lenientText("verdict").value_or(QString()));
    return TextMoveAnswer{*req, verdict.value_or(TextMoveVerdict::refused),
                          reader.lenientText("id").value_or(QString()), moveRevisionOf(reader)};
}

} // namespace kestrovale::wire
