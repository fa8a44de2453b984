#pragma once

#include <QString>

namespace kestrovale {

/// The language's own name from dictation's table, or the code itself when
/// the table does not name it.
QString dictationLanguageName(const QString &code);

} // namespace kestrovale
