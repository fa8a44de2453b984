#include "kestrovale/settings/product_addresses.h"

namespace kestrovale {

QString productSiteAddress()
{
    // Without a trailing "/": the pages' paths are added to it.
    QString address = QStringLiteral(KESTROVALE_WEBSITE).trimmed();
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

QString productFeedbackAddress()
{
    return QStringLiteral(KESTROVALE_FEEDBACK_EMAIL).trimmed();
}

} // namespace kestrovale
