#include "kestrovale/session/media_transport_kind.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace kestrovale {

MediaTransportKind fromRemoteAddress(const std::optional<QString> &address)
{
    if (!address)
        return MediaTransportKind::unknown;
    static const QRegularExpression private172(QStringLiteral(R"(^172\.(1[6-9]|2\d|3[01])\.)"));
    const QString &text = *address;
    if (QHostAddress(text).isLoopback() || text.startsWith(u"192.168.") || text.startsWith(u"10.")
        || private172.match(text).hasMatch() || text == u"::1")
        return MediaTransportKind::lanDirect;
    return MediaTransportKind::unknown;
}

} // namespace kestrovale
