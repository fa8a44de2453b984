/*
 * Converts scripts to and from their JSON records. Decoding works in stages: blank text, broken
 * JSON and a top level that is no object are each turned away before any field is read. Some
 * fields are strict, and a wrong type there refuses the whole script through an exception that
 * decode catches; others are lenient and fall back to a default or drop only the bad element.
 * Encoding leaves out many optional fields when they are unset, so a reader has to give an absent
 * key a meaning.
 */
#include "kestrovale/data/script_json.h"

#include "kestrovale/core/json_integer.h"
#include "kestrovale/core/white_space.h"

#include <QSet>

namespace kestrovale {
namespace {

// Raised inside this file when a scalar has the wrong JSON type; `decode`
// turns it into the notAScript fault.
struct WrongType {};

using Json = OrderedJson;

// Treats an absent key and an explicit null alike. The pointer leads into the given object, so it
// must not be used once that record is gone.
const Json *member(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

// Keys read strictly: absent or null gives the default, another type refuses.
QString readString(const Json &object, const char *key, const QString &fallback)
{
    const Json *value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw WrongType{};
    return fromJsonString(value->get_ref<const std::string &>());
}

// The fallback stands in for an absent value only. A value that jsonInteger does not accept
// refuses the script.
qint64 readInteger(const Json &object, const char *key, qint64 fallback)
{
    const Json *value = member(object, key);
    if (!value)
        return fallback;
    const std::optional<qint64> whole = jsonInteger(*value);
    if (!whole)
        throw WrongType{};
    return *whole;
}

// Absent means false, which lets toMap leave out some flags that are not set. The number 1 or the
// string "true" refuses the script.
bool readBool(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        throw WrongType{};
    return value->get<bool>();
}

// One element that is not a string refuses the script, unlike nonEmptyStrings, which skips it.
// Empty strings are kept.
QStringList readStringList(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return {};
    if (!value->is_array())
        throw WrongType{};
    QStringList list;
    for (const Json &element : *value) {
        if (!element.is_string())
            throw WrongType{};
        list.append(fromJsonString(element.get_ref<const std::string &>()));
    }
    return list;
}

// A value that is not a string refuses the script. None leaves the choice of a substitute to the
// caller.
std::optional<DateTime> readDateTime(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw WrongType{};
    return DateTime::parseIso(fromJsonString(value->get_ref<const std::string &>()));
}

// Non-empty string elements; anything else is skipped.
QStringList nonEmptyStrings(const Json &array)
{
    QStringList list;
    for (const Json &element : array) {
        if (const std::optional<QString> text = jsonText(element); text && !text->isEmpty())
            list.append(*text);
    }
    return list;
}

// Absent, null, not a string and empty all come back as none, so a bad value never refuses the
// script here.
std::optional<QString> nonEmptyText(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    std::optional<QString> text = jsonText(*value);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

// A "text" that is present wins, even when it is empty; only an absent or null one lets "stories"
// be read. Stories "A", a blank one and "B" become "A", an empty line and "B".
QString decodeText(const Json &record)
{
    if (member(record, "text"))
        return readString(record, "text", QString());
    const Json *stories = member(record, "stories");
    if (!stories)
        return QString();
    if (!stories->is_array())
        throw WrongType{};
    QStringList texts;
    for (const Json &story : *stories) {
        // Stories carry the script's text, so a malformed one refuses the script; skipping it
        // would silently lose text.
        if (!story.is_object())
            throw WrongType{};
        const QString text = readString(story, "text", QString());
        if (!isBlankText(text))
            texts.append(text);
    }
    return texts.join(QStringLiteral("\n\n"));
}

// A value that is not an array counts as no collections and does not refuse the script.
QStringList decodeCollectionIds(const Json &record)
{
    const Json *value = member(record, "collectionIds");
    return value && value->is_array() ? nonEmptyStrings(*value) : QStringList();
}

// Lenient about the home as a whole, since anything but an object gives none, but strict inside
// it: an id or label of the wrong type refuses the script.
std::optional<ScriptHome> decodeHome(const Json &record)
{
    const Json *value = member(record, "home");
    if (!value || !value->is_object())
        return std::nullopt;
    ScriptHome home;
    const Json *kind = member(*value, "kind");
    const std::optional<QString> kindName = kind ? jsonText(*kind) : std::nullopt;
    // A kind that is missing, not a string or not a known name becomes device.
    home.kind = kindName ? enumFromName<ScriptHomeKind>(*kindName).value_or(ScriptHomeKind::device)
                         : ScriptHomeKind::device;
    home.id = readString(*value, "id", QString());
    home.label = readString(*value, "label", QString());
    return home;
}

// Mixes leniency and strictness as decodeHome does; a missing device id or label becomes an empty
// string.
std::optional<EditorRef> decodeEditor(const Json &record, const char *key)
{
    const Json *value = member(record, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return EditorRef{readString(*value, "deviceId", QString()), readString(*value, "label", QString())};
}

// Variants that are not strings are skipped, while empty ones are kept.
OrderedMap<QString> decodeLanguageVariants(const Json &record)
{
    OrderedMap<QString> variants;
    const Json *value = member(record, "languageVariants");
    if (!value || !value->is_object())
        return variants;
    for (const auto &[key, variant] : value->items()) {
        if (const std::optional<QString> text = jsonText(variant))
            variants.insert(fromJsonString(key), *text);
    }
    return variants;
}

// An absent scope means any language, which is how toMap writes that case. An array restricts the
// scope to its non-empty strings: [7, "de"] gives only "de", and an empty array is passed on as an
// empty list, not as any.
LanguageScope decodeScope(const Json &record)
{
    const Json *value = member(record, "scope");
    if (!value || !value->is_array())
        return LanguageScope::any();
    return LanguageScope::only(nonEmptyStrings(*value));
}

// Takes the text already decoded from the same record, because the formatting is decoded against
// it.
std::optional<ScriptFormat> decodeFormat(const Json &record, const QString &text)
{
    const Json *value = member(record, "fmt");
    if (!value || !value->is_string())
        return std::nullopt;
    return ScriptFormat::decode(fromJsonString(value->get_ref<const std::string &>()), text);
}

// All or nothing: one element that is not a string, is empty or is repeated discards the whole
// list, since leaving out a single id would shift those after it. ["a", "b", "a"] gives none, and
// withBlocksBackstop can then supply ids when the script is saved.
std::optional<QStringList> decodeBlockIds(const Json &record)
{
    const Json *value = member(record, "blockIds");
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList ids;
    QSet<QString> seen;
    for (const Json &element : *value) {
        const std::optional<QString> id = jsonText(element);
        if (!id || id->isEmpty() || seen.contains(*id))
            return std::nullopt;
        seen.insert(*id);
        ids.append(*id);
    }
    return ids;
}

// Never refuses the script: a bad version or block is skipped and the rest are kept. Each language
// occurs at most once in the result.
QList<ScriptVersion> decodeVersions(const Json &record)
{
    QList<ScriptVersion> versions;
    const Json *value = member(record, "versions");
    if (!value || !value->is_array())
        return versions;
    QSet<QString> languages;
    for (const Json &element : *value) {
        if (!element.is_object())
            continue;
        const std::optional<QString> lang = nonEmptyText(element, "lang");
        if (!lang || languages.contains(*lang))
            continue;
        // The language is claimed before the blocks are read, so the first version of a language
        // wins even if none of its blocks is usable.
        languages.insert(*lang);
        ScriptVersion version{*lang, nonEmptyText(element, "engine"), {}};
        if (const Json *blocks = member(element, "blocks"); blocks && blocks->is_object()) {
            for (const auto &[id, block] : blocks->items()) {
                if (!block.is_object())
                    continue;
                const Json *blockText = member(block, "text");
                const Json *src = member(block, "src");
                // Both strings must be present, though they may be empty. This check is also what
                // allows the two results of jsonText to be dereferenced below.
                if (!blockText || !blockText->is_string() || !src || !src->is_string())
                    continue;
                const Json *touched = member(block, "touched");
                version.blocks.insert(fromJsonString(id),
                                      VersionBlock{*jsonText(*blockText), *jsonText(*src),
                                                   touched && touched->is_boolean() && touched->get<bool>(),
                                                   nonEmptyText(block, "engine")});
            }
        }
        // A version without usable blocks is still kept, with its language and engine.
        versions.append(std::move(version));
    }
    return versions;
}

// Only "id" is required. The record {"id": "a"} decodes to a script with an empty title and text,
// language "en" and revision 0.
Script fromMap(const Json &record)
{
    // The update time and the text are read ahead of the other fields because the creation time
    // falls back on the one and the formatting is decoded against the other.
    const DateTime updatedAt = readDateTime(record, "updatedAt").value_or(DateTime());
    const QString text = decodeText(record);
    // There is no default for the id, so a missing one refuses the script just as a wrong type
    // does.
    const Json *id = member(record, "id");
    if (!id || !id->is_string())
        throw WrongType{};

    ScriptFields f;
    f.updatedAt = updatedAt;
    f.text = text;
    f.id = fromJsonString(id->get_ref<const std::string &>());
    f.title = readString(record, "title", QString());
    // An unknown name becomes local. An absent or non-string source leaves the default of
    // ScriptFields in place.
    if (const Json *source = member(record, "source")) {
        if (const std::optional<QString> name = jsonText(*source))
            f.source = enumFromName<ScriptSource>(*name).value_or(ScriptSource::local);
    }
    f.languageCode = readString(record, "languageCode", QStringLiteral("en"));
    f.readers = readStringList(record, "readers");
    f.coverColor = readInteger(record, "coverColor", ScriptJson::defaultCoverColor);
    f.pinned = readBool(record, "pinned");
    f.hasUnsupportedContent = readBool(record, "hasUnsupportedContent");
    f.collectionIds = decodeCollectionIds(record);
    f.home = decodeHome(record);
    f.rev = readInteger(record, "rev", 0);
    f.lastEditedBy = decodeEditor(record, "lastEditedBy");
    f.createdBy = decodeEditor(record, "createdBy");
    // A record without a creation time takes its update time, so a decoded script always has one.
    f.createdAt = readDateTime(record, "createdAt").value_or(updatedAt);
    f.languageVariants = decodeLanguageVariants(record);
    f.primaryLanguagePinned = readBool(record, "primaryLanguagePinned");
    f.scope = decodeScope(record);
    if (const Json *sourceText = member(record, "sourceText"))
        f.sourceText = jsonText(*sourceText);
    if (const Json *sourceFormat = member(record, "sourceFormat")) {
        if (const std::optional<QString> name = jsonText(*sourceFormat))
            f.sourceFormat = enumFromName<SourceTextFormat>(*name).value_or(SourceTextFormat::plain);
    }
    f.format = decodeFormat(record, text);
    f.blockIds = decodeBlockIds(record);
    f.versions = decodeVersions(record);
    return Script(std::move(f));
}

Json homeToMap(const ScriptHome &home)
{
    Json map = Json::object();
    map["kind"] = toJsonString(enumName(home.kind));
    map["id"] = toJsonString(home.id);
    map["label"] = toJsonString(home.label);
    return map;
}

Json editorToMap(const EditorRef &editor)
{
    Json map = Json::object();
    map["deviceId"] = toJsonString(editor.deviceId);
    map["label"] = toJsonString(editor.label);
    return map;
}

Json stringList(const QStringList &list)
{
    Json array = Json::array();
    for (const QString &text : list)
        array.push_back(toJsonString(text));
    return array;
}

// "touched" is written only when true and "engine" only when set; decodeVersions reads their
// absence as false and none.
Json versionToMap(const ScriptVersion &version)
{
    Json map = Json::object();
    map["lang"] = toJsonString(version.lang);
    if (version.engine)
        map["engine"] = toJsonString(*version.engine);
    Json blocks = Json::object();
    // Block ids are distinct, so entries are appended without the linear
    // key search of the ordered object's insert.
    auto &entries = blocks.get_ref<Json::object_t &>();
    // The reference leads into `blocks`, so the entries must all be added before `blocks` is moved
    // into the map. Reserving avoids moving entries as the list grows.
    entries.reserve(size_t(version.blocks.size()));
    for (const auto &[id, block] : version.blocks) {
        Json entry = Json::object();
        entry["text"] = toJsonString(block.text);
        entry["src"] = toJsonString(block.src);
        if (block.touched)
            entry["touched"] = true;
        if (block.engine)
            entry["engine"] = toJsonString(*block.engine);
        entries.Container::emplace_back(toJsonString(id), std::move(entry));
    }
    map["blocks"] = std::move(blocks);
    return map;
}

} // namespace

// Keys are written in the order they are assigned here, so moving a line changes the layout of the
// encoded text though not its meaning.
OrderedJson ScriptJson::toMap(const Script &script)
{
    Json map = Json::object();
    map["schemaVersion"] = schemaVersion;
    map["id"] = toJsonString(script.id());
    map["title"] = toJsonString(script.title());
    map["source"] = toJsonString(enumName(script.source()));
    map["languageCode"] = toJsonString(script.languageCode());
    map["coverColor"] = script.coverColor();
    map["pinned"] = script.pinned();
    map["updatedAt"] = toJsonString(script.updatedAt().toIsoString());
    map["text"] = toJsonString(script.text());
    map["readers"] = stringList(script.readers());
    if (script.hasUnsupportedContent())
        map["hasUnsupportedContent"] = true;
    if (!script.collectionIds().isEmpty())
        map["collectionIds"] = stringList(script.collectionIds());
    if (script.home())
        map["home"] = homeToMap(*script.home());
    map["rev"] = script.rev();
    if (script.lastEditedBy())
        map["lastEditedBy"] = editorToMap(*script.lastEditedBy());
    if (script.createdBy())
        map["createdBy"] = editorToMap(*script.createdBy());
    if (script.createdAt())
        map["createdAt"] = toJsonString(script.createdAt()->toIsoString());
    if (!script.languageVariants().isEmpty()) {
        Json variants = Json::object();
        for (const auto &[language, variant] : script.languageVariants())
            variants[toJsonString(language)] = toJsonString(variant);
        map["languageVariants"] = std::move(variants);
    }
    if (script.primaryLanguagePinned())
        map["primaryLanguagePinned"] = true;
    // Any language has no list of codes and is written by leaving the key out, which decodeScope
    // reads back as any.
    if (const std::optional<QStringList> scope = script.scope().onlyCodes())
        map["scope"] = stringList(*scope);
    // The source format is written only together with the source text; without that text it does
    // not survive a round trip.
    if (script.sourceText()) {
        map["sourceText"] = toJsonString(*script.sourceText());
        map["sourceFormat"] = toJsonString(enumName(script.sourceFormat()));
    }
    if (script.format())
        map["fmt"] = toJsonString(script.format()->encode());
    if (script.blockIds())
        map["blockIds"] = stringList(*script.blockIds());
    if (!script.versions().isEmpty()) {
        Json versions = Json::array();
        for (const ScriptVersion &version : script.versions())
            versions.push_back(versionToMap(version));
        map["versions"] = std::move(versions);
    }
    return map;
}

QString ScriptJson::encode(const Script &script)
{
    return fromJsonString(toMap(script).dump(2));
}

// Problems with the text come back as a fault and not as an exception. With a fault there is no
// script and the version is 0.
ScriptDecodeResult ScriptJson::decode(const QString &text)
{
    if (isBlankText(text))
        return {std::nullopt, ScriptDecodeFault::empty, 0};
    const Json record = parseJson(text);
    // A parse that failed yields a discarded value here, so this must be checked before the record
    // is used.
    if (record.is_discarded())
        return {std::nullopt, ScriptDecodeFault::notJson, 0};
    if (!record.is_object())
        return {std::nullopt, ScriptDecodeFault::notAScript, 0};
    try {
        // The version is only reported to the caller and does not affect how the fields are read.
        // An absent one, or one that is no whole number, gives 0 and does not refuse the script.
        qint64 version = 0;
        if (const Json *value = member(record, "schemaVersion"))
            version = jsonInteger(*value).value_or(0);
        Script script = fromMap(record);
        return {std::move(script), std::nullopt, version};
    } catch (const WrongType &) {
        return {std::nullopt, ScriptDecodeFault::notAScript, 0};
    } catch (const nlohmann::json::exception &) {
        // Errors raised by the JSON library while the fields are read end in the same fault as a
        // WrongType.
        return {std::nullopt, ScriptDecodeFault::notAScript, 0};
    }
}

// Drops the fault and the version, for callers that need only the script or none.
std::optional<Script> ScriptJson::tryDecode(const QString &text)
{
    return decode(text).script;
}

} // namespace kestrovale
