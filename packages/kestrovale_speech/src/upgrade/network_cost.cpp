#include "kestrovale/speech/speech_pack_upgrader.h"

#include <QNetworkInformation>

namespace kestrovale {

QCoro::Task<bool> desktopIsNetworkUnmetered()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Metered))
        co_return false; // no backend: the cost is unknown
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Metered))
        co_return false;
    co_return information->reachability() == QNetworkInformation::Reachability::Online
        && !information->isMetered();
}

} // namespace kestrovale
