#pragma once

#include "kestrovale/l10n/app_localizations.h"

namespace kestrovale::testing {

/// The base catalog, made once for the tests of a binary.
inline const l10n::AppLocalizations &english()
{
    static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

} // namespace kestrovale::testing
