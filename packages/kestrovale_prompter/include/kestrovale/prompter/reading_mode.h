#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// How the words being read are highlighted; the order is the picker's.
enum class ReadingMode { glow, focus, karaoke, bionic, plain };
constexpr auto enumNamesOf(ReadingMode)
{
    return enumNameList(u"ReadingMode", {u"glow", u"focus", u"karaoke", u"bionic", u"plain"});
}

} // namespace kestrovale
