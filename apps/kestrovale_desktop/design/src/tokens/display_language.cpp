#include "kestrovale/desk/tokens/upper_case.h"

#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"

namespace kestrovale {

QString displayLanguageOf(const QWidget *widget)
{
    // Canonical, so that a retired code such as "iw" reads as "he".
    if (const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(widget))
        return l10n::canonicalLanguageCode(scope->locale().language);
    return {};
}

} // namespace kestrovale
