#include "kestrovale/windows/desktop_windows.h"

namespace kestrovale {

using namespace Qt::StringLiterals;

QStringList WindowBootstrap::encodeDisplayJoin(const QString &name, int port, const QString &secret)
{
    QStringList items{u"host_port="_s + QString::number(port), u"host_secret="_s + secret};
    if (!name.isEmpty())
        items.append(u"member_name="_s + name);
    return items;
}

QStringList WindowBootstrap::encodeDisplayKey(const QString &key)
{
    return {u"display_key="_s + key};
}

} // namespace kestrovale
