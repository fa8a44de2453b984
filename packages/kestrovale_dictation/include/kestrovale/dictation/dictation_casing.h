#pragma once

#include <QString>

namespace kestrovale {

// Casing of the first word of a dictated phrase. Both functions change at
// most one letter and keep the text's length: a letter whose mapping has
// another length (as "ß" upper-cased to "SS") leaves the text as it is.
// Only the language codes "tr", "de" and "en" change a rule.

/// The first letter after the lead-in (spaces, quotes, opening brackets) in
/// upper case; Turkish "i" becomes "İ".
QString capitalizeFirst(const QString &text, const QString &languageCode);

/// The first word's capital in small case, unless the text is German, the
/// word has a further capital (acronyms, "McDonald") or is English "I"
/// ("I'm"). Turkish "I" becomes dotless "ı"; "İ" becomes "i" everywhere.
QString lowerFirst(const QString &text, const QString &languageCode);

} // namespace kestrovale
