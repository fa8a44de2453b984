#include "kestrovale/gdocs/google_auth.h"

#include "gdocs_http.h"

#include "kestrovale/core/http_exchange.h"
#include "kestrovale/session/seal_bytes.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

GdocsError malformed(const QString &what)
{
    return GdocsError{.kind = GdocsError::Kind::malformed, .message = what};
}

/// A text key of the answer: absent gives `fallback`, another type fails.
bool readText(const OrderedJson &json, const char *key, QString &into, const QString &fallback = {})
{
    const auto found = json.find(key);
    if (found == json.end()) {
        into = fallback;
        return true;
    }
    const auto text = jsonText(*found);
    if (!text)
        return false;
    into = *text;
    return true;
}

/// The token endpoint's answer as tokens; `keptRefreshToken` stands in for
/// a missing "refresh_token".
Result<GoogleTokens, GdocsError> tokensFrom(const OrderedJson &json, const DateTime &nowUtc,
                                            const QString &keptRefreshToken)
{
    GoogleTokens tokens;
    QString idToken;
    if (!readText(json, "access_token", tokens.accessToken)
        || !readText(json, "refresh_token", tokens.refreshToken, keptRefreshToken)
        || !readText(json, "id_token", idToken) || !readText(json, "scope", tokens.scope))
        return malformed(u"token answer of the wrong shape"_s);
    qint64 expiresIn = 3600;
    if (const auto found = json.find("expires_in"); found != json.end()) {
        if (!found->is_number())
            return malformed(u"token answer of the wrong shape"_s);
        const double seconds = found->get<double>();
        // Far beyond any real lifetime, and no overflow below.
        expiresIn = std::isfinite(seconds) ? qint64(std::clamp(std::trunc(seconds), -1e9, 1e9)) : 0;
    }
    tokens.expiresAt = nowUtc.toUtc().addMicroseconds(expiresIn * 1'000'000);
    tokens.email = GoogleAuth::emailFromIdToken(idToken);
    return tokens;
}

QCoro::Task<Result<OrderedJson, GdocsError>> postForm(std::shared_ptr<const GoogleAuthSettings> settings,
                                                      QList<std::pair<QString, QString>> form)
{
    QUrlQuery query;
    for (const auto &[key, value] : form)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QNetworkRequest request(settings->config.tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    // One client per request, gone when the call ends whatever its outcome.
    QNetworkAccessManager network;
    auto sending = sendHttp(network, request, settings->timeLimit, true,
                            query.toString(QUrl::FullyEncoded).toLatin1());
    const auto answer = co_await sending;
    if (!answer) {
        GdocsError error = answer.error().as<GdocsError>();
        if (error.kind == GdocsError::Kind::timedOut)
            error.message = u"token endpoint timed out"_s;
        co_return error;
    }
    if (!answer->isSuccess()) {
        const QString reason = gdocs_http::shortReason(answer->body);
        co_return GdocsError{.kind = GdocsError::Kind::status,
                             .statusCode = answer->status,
                             .revoked = answer->body.contains("invalid_grant"),
                             .message = u"token endpoint %1"_s.arg(answer->status)
                                 + (reason.isEmpty() ? QString() : u": "_s + reason)};
    }
    OrderedJson json = parseJson(QString::fromUtf8(answer->body));
    if (json.is_discarded() || !json.is_object())
        co_return malformed(u"token answer is not a JSON object"_s);
    co_return json;
}

} // namespace

GoogleAuth::GoogleAuth(GoogleAuthSettings settings)
{
    if (!settings.wallClock)
        settings.wallClock = WallClock::system();
    m_settings = std::make_shared<const GoogleAuthSettings>(std::move(settings));
}

QCoro::Task<Result<GoogleTokens, GdocsError>> GoogleAuth::exchangeCode(QString code, QString verifier,
                                                                       QString redirectUri)
{
    const auto settings = m_settings;
    auto posting = postForm(settings,
                            {{u"client_id"_s, settings->config.clientId},
                             {u"code"_s, code},
                             {u"code_verifier"_s, verifier},
                             {u"grant_type"_s, u"authorization_code"_s},
                             {u"redirect_uri"_s, redirectUri}});
    const auto json = co_await posting;
    if (!json)
        co_return json.error();
    co_return tokensFrom(*json, settings->wallClock->currentUtc(), QString());
}

QCoro::Task<Result<GoogleTokens, GdocsError>> GoogleAuth::refresh(QString refreshToken)
{
    const auto settings = m_settings;
    auto posting = postForm(settings,
                            {{u"client_id"_s, settings->config.clientId},
                             {u"refresh_token"_s, refreshToken},
                             {u"grant_type"_s, u"refresh_token"_s}});
    const auto json = co_await posting;
    if (!json)
        co_return json.error();
    co_return tokensFrom(*json, settings->wallClock->currentUtc(), refreshToken);
}

QString GoogleAuth::emailFromIdToken(const QString &idToken)
{
    const QStringList parts = idToken.split(u'.');
    if (parts.size() < 2)
        return {};
    const auto claims = decodeSealBytes(parts[1]);
    if (!claims)
        return {};
    const OrderedJson json = parseJson(QString::fromUtf8(*claims));
    if (json.is_discarded() || !json.is_object())
        return {};
    const auto email = json.find("email");
    if (email == json.end())
        return {};
    return jsonText(*email).value_or(QString());
}

} // namespace kestrovale
