/*
 * Builds the address of the guides page, with the interface language the user chose, and hands it
 * to the platform's launcher.
 */
#include "kestrovale/settings/site_guides.h"

#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/l10n/interface_language.h"
#include "kestrovale/settings/product_addresses.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {

QUrl siteGuidesUri(const std::optional<QString> &language)
{
    const QString site = productSiteAddress();
    if (site.isEmpty())
        return {};
    // The site's address comes without a trailing "/", so the path has to bring its own.
    QUrl address(site + u"/guides/"_s);
    if (language) {
        QUrlQuery query;
        query.addQueryItem(u"lang"_s, *language);
        address.setQuery(query);
    }
    return address;
}

std::optional<QString> siteGuidesLanguage(const PreferenceStore &preferences)
{
    const std::optional<QString> chosen = preferences.getText(deskLocaleOverrideKey.toString());
    if (!chosen || chosen->trimmed().isEmpty())
        return std::nullopt;
    // Brings old codes up to date and drops the region: "iw_IL" gives "he". A code that comes out
    // empty counts as no choice.
    const QString language = l10n::canonicalLanguageCode(l10n::DeskLocale::parse(chosen->trimmed()).language);
    if (language.isEmpty())
        return std::nullopt;
    return language;
}

void openSiteGuides(AppEngine &engine)
{
    UrlLauncher *launcher = engine.plugins().urlLauncher;
    const QUrl address = siteGuidesUri(siteGuidesLanguage(engine.preferences()));
    if (!launcher || address.isEmpty())
        return;
    // The result is ignored, so a refusal goes unnoticed here.
    launcher->launch(address);
}

} // namespace kestrovale
