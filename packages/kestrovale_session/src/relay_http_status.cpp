/*
 * Reads the three-digit HTTP status from the error text of a refused WebSocket upgrade, found by a
 * fixed English phrase in any letter case; other text gives nothing.
 */
#include "kestrovale/session/relay_http_status.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<int> relayHttpStatus(const QString &socketErrorText)
{
    static const QString phrase = u"Unhandled http status code: "_s;
    const qsizetype at = socketErrorText.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const QStringView rest = QStringView(socketErrorText).mid(at + phrase.size());
    if (rest.size() < 3)
        return std::nullopt;
    int status = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const QChar c = rest[i];
        // An ASCII range test, since isDigit() also accepts digits of other scripts, which would
        // spoil the arithmetic below.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        status = status * 10 + (c.unicode() - u'0');
    }
    // "4040" is no status of three digits.
    if (rest.size() > 3 && rest[3].isDigit())
        return std::nullopt;
    if (status < 100 || status > 599)
        return std::nullopt;
    return status;
}

} // namespace kestrovale
