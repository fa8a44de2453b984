#include "kestrovale/speech/network_path.h"

#include <QNetworkInterface>

#include <exception>

namespace kestrovale {

bool addressesHavePath(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (!address.isNull() && !address.isLoopback() && !address.isLinkLocal())
            return true;
    }
    return false;
}

QCoro::Task<bool> hasNetworkPath()
{
    try {
        co_return addressesHavePath(QNetworkInterface::allAddresses());
    } catch (const std::exception &) {
        co_return true; // nothing known: assume a path rather than strand the reader
    }
}

} // namespace kestrovale
