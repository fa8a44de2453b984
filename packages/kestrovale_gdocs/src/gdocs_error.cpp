#include "kestrovale/gdocs/gdocs_error.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString GdocsError::toString() const
{
    QString text = u"GdocsError("_s + enumName(kind);
    if (statusCode != 0)
        text += u' ' + QString::number(statusCode);
    if (!message.isEmpty())
        text += u": "_s + message;
    if (revoked)
        text += u", revoked"_s;
    return text + u')';
}

} // namespace kestrovale
