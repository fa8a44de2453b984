#pragma once

#include "kestrovale/l10n/desk_locale.h"

namespace kestrovale::l10n {

/// The text of a lookup for a language the catalog does not speak.
QString unsupportedLocaleMessage(const DeskLocale &locale);

} // namespace kestrovale::l10n
