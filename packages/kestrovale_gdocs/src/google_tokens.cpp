/*
 * Turns Google tokens into a JSON record and back, and decides when an access token is too old to
 * use. Reading is lenient about absent keys, which leave empty text, but one key of the wrong type
 * rejects the whole record. An expiry that can't be parsed becomes the epoch, so such tokens count
 * as expired and not as endless.
 */
#include "kestrovale/gdocs/google_tokens.h"

namespace kestrovale {

namespace {

const DateTime epochUtc = DateTime::fromMicrosecondsSinceEpoch(0, true);

/// False when the key holds something other than text.
bool readText(const OrderedJson &json, const char *key, QString &into)
{
    // An absent key is a success that leaves the target as it was, so the caller's default stands.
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

OrderedJson GoogleTokens::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["access_token"] = toJsonString(accessToken);
    json["refresh_token"] = toJsonString(refreshToken);
    json["expires_at"] = toJsonString(expiresAt.toUtc().toIsoString());
    json["email"] = toJsonString(email);
    json["scope"] = toJsonString(scope);
    return json;
}

QString GoogleTokens::toJsonText() const
{
    return fromJsonString(toJson().dump());
}

std::optional<GoogleTokens> GoogleTokens::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    GoogleTokens tokens;
    QString expiresAt;
    if (!readText(json, "access_token", tokens.accessToken)
        || !readText(json, "refresh_token", tokens.refreshToken) || !readText(json, "expires_at", expiresAt)
        || !readText(json, "email", tokens.email) || !readText(json, "scope", tokens.scope))
        return std::nullopt;
    const auto parsed = DateTime::parseIso(expiresAt);
    tokens.expiresAt = parsed ? parsed->toUtc() : epochUtc;
    return tokens;
}

std::optional<GoogleTokens> GoogleTokens::fromJsonText(const QString &text)
{
    return fromJson(parseJson(text));
}

bool GoogleTokens::isExpired(const DateTime &nowUtc) const
{
    // The last minute already counts as expired: with an expiry of 12:00:00 the token still passes
    // at 11:59:00 exactly and fails a microsecond later.
    return nowUtc.isAfter(expiresAt.addMicroseconds(-60'000'000));
}

// The refresh token carries over from this object, as there is no parameter for another.
GoogleTokens GoogleTokens::copyWith(QString newAccessToken, QString newEmail, DateTime newExpiresAt,
                                    QString newScope) const
{
    return GoogleTokens{.accessToken = std::move(newAccessToken),
                        .refreshToken = refreshToken,
                        .expiresAt = newExpiresAt,
                        .email = std::move(newEmail),
                        .scope = std::move(newScope)};
}

} // namespace kestrovale
