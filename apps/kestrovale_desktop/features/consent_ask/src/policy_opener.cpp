/*
 * Makes the address of a privacy page section and the action that opens it. Each comes back empty
 * when something is lacking: the site address for the first, the page or the browser opener for
 * the second.
 */
#include "policy_opener.h"

#include "kestrovale/consent_ask/browser_opener.h"
#include "kestrovale/settings/product_addresses.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QUrl> privacyPageSection(const QString &fragment)
{
    const QString site = productSiteAddress();
    if (site.isEmpty())
        return std::nullopt;
    QUrl address(site + u"/privacy"_s);
    // The fragment is given without its hash sign: "usage-data" yields an address ending in
    // "/privacy#usage-data".
    address.setFragment(fragment);
    return address;
}

std::function<void()> policyOpener(QWidget *context, std::optional<QUrl> page)
{
    std::function<void(const QUrl &)> open = browserOpener(context);
    if (!page || !open)
        return {};
    return [open = std::move(open), page = *page] { open(page); };
}

} // namespace kestrovale
