#include "kestrovale/consent_ask/measurement_ask.h"

#include "kestrovale/settings/product_addresses.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QUrl> measurementPolicyUri()
{
    const QString site = productSiteAddress();
    if (site.isEmpty())
        return std::nullopt;
    QUrl address(site + u"/privacy"_s);
    address.setFragment(u"usage-data"_s);
    return address;
}

} // namespace kestrovale
