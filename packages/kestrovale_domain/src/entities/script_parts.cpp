/*
 * Builds a language scope from codes and reads it back, keeping "any language" distinct from an
 * empty list.
 */
#include "kestrovale/domain/script_parts.h"

namespace kestrovale {

LanguageScope LanguageScope::only(const QStringList &codes)
{
    LanguageScope scope;
    // Holds even for empty `codes`: `onlyCodes` then returns an empty list, not `nullopt`.
    scope.m_isAny = false;
    for (const QString &code : codes) {
        if (!scope.m_codes.contains(code))
            scope.m_codes.append(code);
    }
    return scope;
}

std::optional<QStringList> LanguageScope::onlyCodes() const
{
    if (m_isAny)
        return std::nullopt;
    return m_codes;
}

} // namespace kestrovale
