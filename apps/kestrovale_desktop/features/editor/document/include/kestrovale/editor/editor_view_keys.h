#pragma once

#include <QStringView>

namespace kestrovale::EditorViewKeys {

// The object names by which other code and automated checks find the
// editor screen's parts.
inline constexpr QStringView screen = u"editor-screen";
inline constexpr QStringView title = u"editor-title";
inline constexpr QStringView meta = u"editor-meta";
inline constexpr QStringView readOnlyPill = u"editor-readonly";
inline constexpr QStringView homePill = u"editor-home";
inline constexpr QStringView bottomBar = u"editor-bottom-bar";
inline constexpr QStringView deleteButton = u"editor-delete";
inline constexpr QStringView prompterButton = u"editor-teleprompter";
inline constexpr QStringView conflictBanner = u"editor-linked-conflict";
inline constexpr QStringView relinkButton = u"linked-file-relink";
inline constexpr QStringView aiButton = u"editor-ai";
inline constexpr QStringView titleSparkle = u"editor-title-sparkle";
inline constexpr QStringView titleThinking = u"editor-title-thinking";
/// The station's focus point, which holds the station's layout.
inline constexpr QStringView station = u"station";

} // namespace kestrovale::EditorViewKeys
