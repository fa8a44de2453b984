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
/// Where the reader of the live read is, and the word the voice is at.
inline constexpr QStringView onAirLine = u"editor-on-air-line";
inline constexpr QStringView voiceWord = u"editor-voice-word";
/// The actions under the selected station block.
inline constexpr QStringView stationReadFromHere = u"station-read-from-here";
inline constexpr QStringView stationEditBlock = u"station-edit-block";
/// The screen's bottom-bar button that starts dictation.
inline constexpr QStringView dictateButton = u"editor-dictate";
/// The header's chip of the text's languages, which opens the versions.
inline constexpr QStringView versionsChip = u"editor-versions";

} // namespace kestrovale::EditorKeys
