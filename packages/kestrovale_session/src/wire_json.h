#pragma once

#include "wire_value.h"

#include <QStringView>

#include <optional>

namespace kestrovale::wire {

/// The deepest nesting of arrays and objects a message may have, the
/// top-level object counting as the first.
inline constexpr int maxNesting = 64;

/// The JSON object of a text, keys in document order, as its root; none when the text
/// is not one JSON object and nothing after it, or nests deeper than
/// `maxNesting`.
///
/// Numbers keep their kind: a literal without fraction or exponent that
/// 64 bits hold is an integer, any other a double. A literal too large for
/// a double reads as infinity of its sign, so only the key holding it
/// fails, not the whole text. A repeated key keeps its first place and its
/// last value. An escaped lone surrogate is refused (this system's writers
/// never send one).
std::optional<WireDocument> parseWireDocument(QStringView text);

/// The same object as an ordered JSON tree, for the frames read outside
/// the message codec.
std::optional<OrderedJson> parseWireObject(QStringView text);

} // namespace kestrovale::wire
