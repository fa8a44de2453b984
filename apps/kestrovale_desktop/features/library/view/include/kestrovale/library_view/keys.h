#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale::library_keys {

/// The object names other code and automated checks find the library's
/// controls by.
inline constexpr QStringView search = u"library-search";
inline constexpr QStringView newCard = u"library-new-card";
inline constexpr QStringView cardMenu = u"library-card-menu";
inline constexpr QStringView cardPrompt = u"library-card-prompt";
inline constexpr QStringView searchEmpty = u"library-search-empty";
inline constexpr QStringView emptySource = u"library-empty-source";
inline constexpr QStringView pinnedChip = u"library-chip-pinned";
inline constexpr QStringView allChip = u"library-chip-all";
inline constexpr QStringView dropOnto = u"card-drop-onto";
inline constexpr QStringView dropZone = u"library-drop-zone";
/// The shortcut that puts the focus into the search field.
inline constexpr QStringView searchShortcut = u"Ctrl+K";

/// A card's key: "library-card-" and its item key.
inline QString card(const QString &itemKey)
{
    return QStringLiteral("library-card-") + itemKey;
}
/// A before or after indicator: "card-drop-" and the zone's name.
inline QString dropIndicator(QStringView zoneName)
{
    return QStringLiteral("card-drop-") + zoneName.toString();
}

} // namespace kestrovale::library_keys
