#pragma once

#include "kestrovale/l10n/app_localizations.h"

namespace kestrovale::l10n {

/// How a window asks for its catalog (LocalizationScope does); one instance.
class AppLocalizationsDelegate
{
public:
    static const AppLocalizationsDelegate &instance();

    /// True exactly when the locale's canonical language is one of the supported codes.
    bool isSupported(const DeskLocale &locale) const;

    /// The catalog of the locale, complete on return: a window's first paint never
    /// waits for its texts. Fails only for a locale `isSupported` refuses.
    Result<std::shared_ptr<const AppLocalizations>, UnsupportedLocale> load(const DeskLocale &locale) const;

    /// Always false: a new delegate never reloads the catalog, only a new locale does.
    bool shouldReload(const AppLocalizationsDelegate &previous) const;

private:
    AppLocalizationsDelegate() = default;
};

} // namespace kestrovale::l10n
