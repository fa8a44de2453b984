#pragma once

#include <QString>

namespace kestrovale {

/// The order of language names in the language picker: Latin names first,
/// then Greek, then Cyrillic, then the rest (by the first character); within
/// a script by the names lower-cased with their accents folded ("Čeština"
/// among the c's), and names that fold alike by their own code units.
/// Negative, zero or positive, as for a sort.
int compareLanguageNames(const QString &left, const QString &right);

} // namespace kestrovale
