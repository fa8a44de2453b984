#pragma once

#include <QtGlobal>

namespace kestrovale {

/// The bracket-width cache is emptied before a width is added to it when it
/// holds more than this many.
constexpr qsizetype kBracketWidthCacheLimit = 64;

qsizetype bracketWidthCacheSize();
void clearBracketWidthCache();

} // namespace kestrovale
