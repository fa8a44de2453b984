/*
 * Reads and writes the two shapes a draft's JSON can have, an encoded script or an object holding
 * only an edited body, and picks which of a script's two texts an edit belongs to.
 */
#include "draft_json.h"

#include "kestrovale/core/json.h"
#include "kestrovale/data/script_json.h"

using namespace Qt::StringLiterals;

namespace kestrovale::drafts {

namespace {

constexpr auto legacyKey = "legacyBody";

} // namespace

std::optional<QString> editableTextOf(const QString &json)
{
    const std::optional<Script> script = ScriptJson::tryDecode(json);
    if (!script)
        return std::nullopt;
    return script->sourceText() ? *script->sourceText() : script->text();
}

std::optional<QString> legacyBodyOf(const QString &json)
{
    // A script's JSON may be megabytes long: look before parsing it.
    if (!json.contains(u"\"legacyBody\""_s))
        return std::nullopt;
    const OrderedJson parsed = parseJson(json);
    // The search above may also hit a key nested in a script, so the object must have exactly this
    // one key to count.
    if (!parsed.is_object() || parsed.size() != 1 || !parsed.contains(legacyKey))
        return std::nullopt;
    return jsonText(parsed.at(legacyKey));
}

QString legacyBodyJson(const QString &body)
{
    OrderedJson object = OrderedJson::object();
    object[legacyKey] = toJsonString(body);
    return fromJsonString(object.dump());
}

Script withBody(const Script &script, const QString &body)
{
    // A file script without source text takes the body as its text, like a script of another
    // source.
    if (script.source() == ScriptSource::file && script.sourceText())
        return script.withSourceText(body);
    return script.withText(body);
}

} // namespace kestrovale::drafts
