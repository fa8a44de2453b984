/*
 * Builds the error text for a locale without a catalog, quoting the locale as its toString()
 * writes it so the log shows which one.
 */
#include "unsupported_locale.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale::l10n {

QString unsupportedLocaleMessage(const DeskLocale &locale)
{
    return u"AppLocalizations.delegate failed to load unsupported locale \""_s + locale.toString()
        + u"\". This is likely an issue with the localizations generation tool. "_s
          u"Please report it with a reproducible sample and the configuration of the catalog generator."_s;
}

} // namespace kestrovale::l10n
