/*
 * Converts Notion's tokens to and from JSON, as an object or as text. Writing puts in all four
 * keys, empty values too. Reading keeps the default for an absent key and ignores unknown ones,
 * but a known key that holds something other than text gives nullopt.
 */
#include "kestrovale/notion/notion_tokens.h"

namespace kestrovale {

namespace {

/// False when the key holds something other than text.
bool readText(const OrderedJson &json, const char *key, QString &into)
{
    const auto found = json.find(key);
    if (found == json.end())
        return true;
    const auto text = jsonText(*found);
    if (!text)
        return false;
    into = *text;
    return true;
}

} // namespace

OrderedJson NotionTokens::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["access_token"] = toJsonString(accessToken);
    json["workspace_name"] = toJsonString(workspaceName);
    json["workspace_id"] = toJsonString(workspaceId);
    json["bot_id"] = toJsonString(botId);
    return json;
}

QString NotionTokens::toJsonText() const
{
    // The text holds the access token in the clear, so it doesn't belong in a log.
    return fromJsonString(toJson().dump());
}

std::optional<NotionTokens> NotionTokens::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    NotionTokens tokens;
    if (!readText(json, "access_token", tokens.accessToken)
        || !readText(json, "workspace_name", tokens.workspaceName)
        || !readText(json, "workspace_id", tokens.workspaceId) || !readText(json, "bot_id", tokens.botId))
        return std::nullopt;
    return tokens;
}

std::optional<NotionTokens> NotionTokens::fromJsonText(const QString &text)
{
    // A discarded parse result is not an object, so fromJson answers it with nullopt.
    return fromJson(parseJson(text));
}

} // namespace kestrovale
