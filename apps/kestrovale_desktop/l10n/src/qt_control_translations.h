#pragma once

#include <QString>

namespace kestrovale::l10n {

/// Loads Qt's own translations of its standard controls (dialog buttons, context
/// menus of text fields) for a language, in place of the ones loaded before.
/// Returns false when Qt ships none for it; its controls then speak English.
bool loadQtControlTranslations(const QString &languageCode);

} // namespace kestrovale::l10n
