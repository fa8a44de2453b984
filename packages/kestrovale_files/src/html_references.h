#pragma once

#include <QString>

namespace kestrovale {

/// The character references of HTML text decoded in one left-to-right pass:
/// numeric ones (";" optional, code page 1252 for 0x80 to 0x9F as browsers
/// do) and the named ones of our table (";" needed beyond four letters).
/// Anything else stays as written.
QString decodeHtmlReferences(const QString &text);

} // namespace kestrovale
