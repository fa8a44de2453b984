#include "kestrovale/desk/tokens/upper_case.h"

#if __has_include("kestrovale/l10n/localization_scope.h")
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#define KESTROVALE_DESK_HAS_CATALOG_SCOPE 1
#endif

namespace kestrovale {

QString displayLanguageOf(const QWidget *widget)
{
#ifdef KESTROVALE_DESK_HAS_CATALOG_SCOPE
    // Canonical, so that a retired code such as "iw" reads as "he".
    if (const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(widget))
        return l10n::canonicalLanguageCode(scope->locale().language);
#else
    Q_UNUSED(widget);
#endif
    return {};
}

} // namespace kestrovale
