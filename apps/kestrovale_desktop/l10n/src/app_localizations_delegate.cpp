/*
 * Checks a locale's language, with retired codes replaced, against the supported codes and hands
 * out the catalog as a shared, read-only object, through one stateless delegate.
 */
#include "kestrovale/l10n/app_localizations_delegate.h"

namespace kestrovale::l10n {

const AppLocalizationsDelegate &AppLocalizationsDelegate::instance()
{
    static const AppLocalizationsDelegate delegate;
    return delegate;
}

bool AppLocalizationsDelegate::isSupported(const DeskLocale &locale) const
{
    return supportedLanguageCodes().contains(canonicalLanguageCode(locale.language));
}

Result<std::shared_ptr<const AppLocalizations>, UnsupportedLocale> AppLocalizationsDelegate::load(
    const DeskLocale &locale) const
{
    auto catalog = lookupAppLocalizations(locale);
    if (!catalog)
        return catalog.error();
    // The error case has returned above, so a value is present to move from.
    return std::shared_ptr<const AppLocalizations>(std::move(catalog).value());
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate &) const
{
    return false;
}

} // namespace kestrovale::l10n
