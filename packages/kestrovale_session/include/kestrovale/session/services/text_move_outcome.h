#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// What a give or take of a text came to.
enum class TextMoveOutcome {
    /// The text now lives only at the destination.
    moved,
    /// Nothing moved; a copy made on the way was rolled back.
    refused,
    /// The ask went out and no answer came: both devices may hold the text.
    unconfirmed,
    /// The device could not be reached or the ask never went out; nothing
    /// changed.
    unreachable,
};
constexpr auto enumNamesOf(TextMoveOutcome)
{
    return enumNameList(u"TextMoveOutcome", {u"moved", u"refused", u"unconfirmed", u"unreachable"});
}

} // namespace kestrovale
