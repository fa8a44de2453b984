#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/notion/notion_tokens.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale {

/// How the callback service's address ended a sign-in.
enum class NotionCallbackOutcome { signedIn, stateMismatch, denied };
constexpr auto enumNamesOf(NotionCallbackOutcome)
{
    return enumNameList(u"NotionCallbackOutcome", {u"signedIn", u"stateMismatch", u"denied"});
}

struct NotionCallback {
    NotionCallbackOutcome outcome = NotionCallbackOutcome::denied;
    /// Only with `signedIn`, and then with an access token.
    std::optional<NotionTokens> tokens;
};

/// Reads the address the callback service sent the browser to: its
/// "state" must be `expectedState`, else the sign-in is someone else's,
/// whatever it carries; without an "access_token" Notion said no. The
/// service writes the query as a form, as the web's URL libraries do:
/// "+" is a space there and "%2B" a plus.
NotionCallback readNotionCallback(const QUrl &address, const QString &expectedState);

} // namespace kestrovale
