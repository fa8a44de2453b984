/*
 * Writes and reads the messages that carry a script, a request for one, a snapshot, a command, and
 * the choice of a script version. Flat messages are read through a WireReader, which remembers
 * whether a strict key failed; nested ones are handed to snapshotOf and commandOf. What a writer
 * leaves out as empty, its reader accepts as missing.
 */
#include "message_wire.h"
#include "wire_reader.h"

namespace kestrovale::wire {

OrderedJson toMap(const SessionScriptMessage &message)
{
    // The order of the assignments below is the order of the keys on the wire.
    OrderedJson json = taggedObject(message.tag);
    json["id"] = textValue(message.id);
    json["title"] = textValue(message.title);
    json["lang"] = textValue(message.lang);
    json["text"] = textValue(message.text);
    json["readers"] = textListValue(message.readers);
    json["hash"] = textValue(message.hash);
    if (message.fmt && !message.fmt->isEmpty())
        json["fmt"] = textValue(*message.fmt);
    return json;
}

std::optional<SessionScriptMessage> fromMap(const WireValue &object, As<SessionScriptMessage>)
{
    WireReader reader(object);
    SessionScriptMessage script;
    script.id = reader.strictText("id");
    script.title = reader.strictText("title");
    script.lang = reader.strictText("lang");
    script.text = reader.strictText("text");
    script.readers = reader.strictTextList("readers");
    script.hash = reader.strictText("hash");
    script.fmt = reader.lenientNonEmptyText("fmt");
    // The strict reads above don't stop at a failure, so the script may be incomplete here; this
    // one check keeps it from getting out.
    return reader.failed() ? std::nullopt : std::optional(std::move(script));
}

OrderedJson toMap(const SessionScriptRequest &message)
{
    OrderedJson json = taggedObject(message.tag);
    // The null is typed as OrderedJson so that both branches have one type.
    json["have"] = message.have ? textValue(*message.have) : OrderedJson(nullptr);
    return json;
}

std::optional<SessionScriptRequest> fromMap(const WireValue &object, As<SessionScriptRequest>)
{
    WireReader reader(object);
    SessionScriptRequest request{reader.strictOptionalText("have")};
    return reader.failed() ? std::nullopt : std::optional(request);
}

OrderedJson toMap(const SessionSnapshotMessage &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["snapshot"] = message.snapshot.toJson();
    return json;
}

std::optional<SessionSnapshotMessage> fromMap(const WireValue &object, As<SessionSnapshotMessage>)
{
    // The reader is a temporary that is gone after this line, so the pointer has to lead into
    // `object`, which outlives it.
    const WireValue *snapshot = WireReader(object).find("snapshot");
    if (!snapshot || !snapshot->is_object())
        return std::nullopt;
    std::optional<SessionSnapshot> read = snapshotOf(*snapshot);
    return read ? std::optional(SessionSnapshotMessage{std::move(*read)}) : std::nullopt;
}

OrderedJson toMap(const SessionCommandMessage &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["command"] = sessionCommandToJson(message.command);
    return json;
}

std::optional<SessionCommandMessage> fromMap(const WireValue &object, As<SessionCommandMessage>)
{
    const WireValue *command = WireReader(object).find("command");
    if (!command || !command->is_object())
        return std::nullopt;
    const std::optional<SessionCommand> read = commandOf(*command);
    return read ? std::optional(SessionCommandMessage{*read}) : std::nullopt;
}

OrderedJson toMap(const ScriptVersionMessage &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["orig"] = textValue(message.orig);
    if (!message.lang.isEmpty())
        json["lang"] = textValue(message.lang);
    if (!message.blocks.isEmpty())
        json["blocks"] = textListValue(message.blocks);
    if (!message.ids.isEmpty())
        json["ids"] = textListValue(message.ids);
    // The flag has no false form on the wire: any other "f", or none, reads back as false.
    if (message.strip)
        json["f"] = "strip";
    return json;
}

namespace {

// All items strings, or none.
std::optional<QStringList> onlyTexts(const WireValue &list)
{
    // An empty array gives an empty list, not nullopt, which is why the caller below tests for
    // emptiness as well.
    QStringList texts;
    texts.reserve(qsizetype(list.size()));
    for (const WireValue &item : list) {
        if (!item.is_string())
            return std::nullopt;
        texts.append(item.text());
    }
    return texts;
}

} // namespace

std::optional<ScriptVersionMessage> fromMap(const WireValue &object, As<ScriptVersionMessage>)
{
    WireReader reader(object);
    ScriptVersionMessage version;
    version.orig = reader.requiredText("orig");
    if (reader.failed())
        return std::nullopt;
    const WireValue *blocksAt = reader.find("blocks");
    std::optional<QStringList> blocks;
    // A "blocks" that is no array counts as absent, but an array with a non-string in it rejects
    // the message, even when no language is given and the blocks would go unused.
    if (blocksAt && blocksAt->is_array()) {
        blocks = onlyTexts(*blocksAt);
        if (!blocks)
            return std::nullopt;
    }
    // Read apart from the language and blocks, so it holds for the untranslated text too.
    version.strip = reader.lenientText("f") == u"strip";
    const std::optional<QString> lang = reader.lenientNonEmptyText("lang");
    // Without both a language and blocks no version is chosen: the
    // untranslated text is shown. An empty block list counts as none, as
    // the writer leaves it out: read back, the message stays the same.
    if (lang && blocks && !blocks->isEmpty()) {
        version.lang = *lang;
        version.blocks = std::move(*blocks);
        const WireValue *idsAt = reader.find("ids");
        // Ids are taken only along with blocks, and a bad list costs just the ids: lang "de",
        // blocks ["a"] and ids ["1", 2] give the version with its block and no ids. The two lists
        // are not compared in length.
        if (idsAt && idsAt->is_array())
            version.ids = onlyTexts(*idsAt).value_or(QStringList());
    }
    return version;
}

} // namespace kestrovale::wire
