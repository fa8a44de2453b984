#include "http_rules.h"

namespace kestrovale::speech_detail {

Result<QUrl, QString> redirectTarget(const QUrl &from, const QString &location, int hop)
{
    if (hop > maxRedirects)
        return QStringLiteral("more than %1 redirects").arg(maxRedirects);
    const QUrl target = from.resolved(QUrl(location.trimmed()));
    if (!target.isValid() || target.host().isEmpty())
        return QStringLiteral("redirect without a valid address");
    // A model file travels only over verified TLS, however the server points.
    if (target.scheme().compare(u"https", Qt::CaseInsensitive) != 0)
        return QStringLiteral("redirect to a non-https address refused");
    return target;
}

ContentRange parseContentRange(const QString &header)
{
    ContentRange range;
    const QString text = header.trimmed();
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash >= 0) {
        bool ok = false;
        const qint64 total = text.mid(slash + 1).trimmed().toLongLong(&ok);
        if (ok && total >= 0)
            range.total = total;
    }
    if (text.startsWith(u"bytes ", Qt::CaseInsensitive)) {
        const qsizetype dash = text.indexOf(u'-', 6);
        if (dash > 6) {
            bool ok = false;
            const qint64 start = text.mid(6, dash - 6).trimmed().toLongLong(&ok);
            if (ok && start >= 0)
                range.start = start;
        }
    }
    return range;
}

bool isTransientStatus(int status)
{
    return status == 403 || status == 408 || status == 429 || status >= 500;
}

} // namespace kestrovale::speech_detail
