/*
 * Takes the interface language from the stored choice, or from the system's locales when that
 * choice is missing or blank.
 */
#include "kestrovale/l10n/interface_language.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/locale_resolution.h"

namespace kestrovale {

QString deskInterfaceLanguage(const PreferenceStore &preferences,
                              const QList<l10n::DeskLocale> &systemPreferred)
{
    const std::optional<QString> chosen = preferences.getText(deskLocaleOverrideKey.toString());
    // A stored choice is not matched against the supported locales, unlike the system's.
    if (chosen && !chosen->trimmed().isEmpty())
        return l10n::canonicalLanguageCode(l10n::DeskLocale::parse(chosen->trimmed()).language);
    return l10n::resolveDeskLocale(systemPreferred, l10n::supportedLocales()).language;
}

} // namespace kestrovale
