/*
 * Renders an error as one line, kind first, then the status code and the message, each left out
 * when zero or empty.
 */
#include "kestrovale/notion/notion_error.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString NotionError::toString() const
{
    QString text = u"NotionError("_s + enumName(kind);
    if (statusCode != 0)
        text += u' ' + QString::number(statusCode);
    if (!message.isEmpty())
        text += u": "_s + message;
    return text + u')';
}

} // namespace kestrovale
