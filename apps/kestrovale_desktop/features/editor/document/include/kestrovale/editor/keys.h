#pragma once

#include <QStringView>

namespace kestrovale::EditorKeys {

// The object names by which other code and automated checks find the
// document editor's parts.
inline constexpr QStringView documentEditor = u"editor-document";
inline constexpr QStringView page = u"editor-page";
/// The one field, on the current block.
inline constexpr QStringView blockField = u"editor-block-field";
/// The current block's remove button.
inline constexpr QStringView blockTrash = u"editor-block-trash";

} // namespace kestrovale::EditorKeys
