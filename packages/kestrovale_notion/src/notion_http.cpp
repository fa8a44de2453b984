/*
 * Picks the short `code` out of an error answer's JSON body; a body of another shape gives an
 * empty string.
 */
#include "notion_http.h"

#include "kestrovale/core/json.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kestrovale::notion_http {

QString shortReason(const QByteArray &body)
{
    const OrderedJson json = parseJson(QString::fromUtf8(body));
    if (json.is_discarded() || !json.is_object())
        return {};
    // Notion's errors: {"object": "error", "status": 401, "code": "unauthorized", "message": …}
    const auto code = json.find("code");
    if (code == json.end())
        return {};
    const std::optional<QString> reason = jsonText(*code);
    if (!reason)
        return {};
    // A code with a space in it, or one of 70 characters, gives an empty string, not a shortened
    // one.
    static const QRegularExpression pattern(u"^[A-Za-z0-9_.-]{1,64}$"_s);
    return pattern.match(*reason).hasMatch() ? *reason : QString();
}

} // namespace kestrovale::notion_http
