#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The 16-digit content hash of a text: 64-bit FNV-1a over whole UTF-16
/// units, upper half first.
QString sessionContentHash(QStringView text);

/// The content hash of a script: of the text alone when the format string is
/// absent or empty, else of the text, NUL, "fmt", NUL and the format.
QString sessionScriptHash(QStringView text, const std::optional<QString> &fmt);

} // namespace kestrovale
