/*
 * Checks the address a sign-in came back with and takes the tokens from its query; the state is
 * compared first, and a token is looked for only after it matches.
 */
#include "kestrovale/notion/notion_callback.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// A literal "+" becomes a space before decoding, as afterwards it could not be told from a decoded
// "%2B": "a+b%2Bc" gives "a b+c".
QString formValue(const QUrlQuery &query, const QString &key)
{
    QByteArray encoded = query.queryItemValue(key, QUrl::FullyEncoded).toLatin1();
    encoded.replace('+', "%20");
    return QUrl::fromPercentEncoding(encoded);
}

} // namespace

NotionCallback readNotionCallback(const QUrl &address, const QString &expectedState)
{
    const QUrlQuery query(address);
    const auto item = [&query](const QString &key) { return formValue(query, key); };
    // A missing state would read as empty text, so its presence is tested separately.
    if (!query.hasQueryItem(u"state"_s) || item(u"state"_s) != expectedState)
        return NotionCallback{.outcome = NotionCallbackOutcome::stateMismatch, .tokens = std::nullopt};
    const QString accessToken = item(u"access_token"_s);
    if (accessToken.isEmpty())
        return NotionCallback{.outcome = NotionCallbackOutcome::denied, .tokens = std::nullopt};
    return NotionCallback{.outcome = NotionCallbackOutcome::signedIn,
                          .tokens = NotionTokens{.accessToken = accessToken,
                                                 .workspaceName = item(u"workspace_name"_s),
                                                 .workspaceId = item(u"workspace_id"_s),
                                                 .botId = item(u"bot_id"_s)}};
}

} // namespace kestrovale
