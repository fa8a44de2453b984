#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kestrovale {

/// JSON values whose key order is kept as inserted; every stored record of
/// the system goes through this type.
using OrderedJson = nlohmann::ordered_json;

/// The one crossing between Qt's UTF-16 text and the UTF-8 strings of the
/// JSON layer. Lone surrogates, which UTF-8 cannot carry, become U+FFFD.
std::string toJsonString(const QString &text);
QString fromJsonString(const std::string &utf8);

/// Parses JSON text; a discarded value (`is_discarded()`) when it is not
/// JSON. Never throws. A "\u" escape of a lone surrogate, which other
/// writers produce for texts holding one, reads as U+FFFD instead of
/// refusing the whole text. An integer reads as an integer only when qint64
/// holds it (then `jsonInteger` reads it exactly); any larger or smaller one
/// reads as the nearest double, so no integer reader sees it wrapped.
OrderedJson parseJson(const QString &text);

/// The string of a JSON value, or none when it is not a string.
std::optional<QString> jsonText(const OrderedJson &value);

} // namespace kestrovale
