#pragma once

namespace kestrovale {

/// How deep the document readers follow nested containers. Real documents
/// stay far below it (a table in a table in a content control is a handful);
/// content nested deeper is dropped and the reading marked lossy.
constexpr int kMaxMarkupNesting = 256;

} // namespace kestrovale
