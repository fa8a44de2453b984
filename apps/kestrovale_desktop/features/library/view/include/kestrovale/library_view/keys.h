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
/// The rail's footer row.
inline constexpr QStringView railAddDevice = u"rail-add-device";
/// The menu button of the rail row under the pointer.
inline constexpr QStringView railRowMenu = u"rail-row-menu";
/// The external source page's controls.
inline constexpr QStringView externalConnect = u"external-connect";
inline constexpr QStringView externalAdd = u"external-add";
inline constexpr QStringView externalSync = u"external-sync";
inline constexpr QStringView externalDisconnect = u"external-disconnect";
inline constexpr QStringView externalEmptyAdd = u"external-empty-add";
inline constexpr QStringView externalNote = u"external-note";
/// The offline device's strip and its parts.
inline constexpr QStringView offlineBanner = u"offline-banner";
inline constexpr QStringView offlineBannerText = u"offline-banner-text";
inline constexpr QStringView offlineBannerReconnect = u"offline-banner-reconnect";
inline constexpr QStringView offlineBannerPairAgain = u"offline-banner-pair-again";
/// The media grid: its page (also its focus label), the header's import
/// button and the network note's reconnect.
inline constexpr QStringView mediaGrid = u"source-media-grid";
inline constexpr QStringView mediaImport = u"media-import";
inline constexpr QStringView mediaConnectDirectly = u"media-connect-directly";
/// The content bar's switch of texts, videos and audio.
inline constexpr QStringView contentSwitch = u"library-content-switch";
/// The shortcut that puts the focus into the search field.
inline constexpr QStringView searchShortcut = u"Ctrl+K";

/// A media tile's parts: "media-more-", "media-save-" or "media-add-" and
/// the item's name; the tile itself: "media-tile-" and the name.
inline QString mediaTile(const QString &name)
{
    return QStringLiteral("media-tile-") + name;
}
inline QString mediaMore(const QString &name)
{
    return QStringLiteral("media-more-") + name;
}
inline QString mediaSave(const QString &name)
{
    return QStringLiteral("media-save-") + name;
}
inline QString mediaAdd(const QString &name)
{
    return QStringLiteral("media-add-") + name;
}
/// A media grid's page in the library: the source id, "-" and the kind's
/// name ("this-mac-video").
inline QString mediaGridOf(const QString &sourceId, QStringView kindName)
{
    return sourceId + u'-' + kindName.toString();
}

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

/// A rail row: "rail-" and its rail id with its first ":" written "-"
/// ("rail-this-mac", "rail-" and a device id, "rail-collection-" and a
/// collection id, "rail-source-files").
inline QString railRow(const QString &railId)
{
    QString key = QStringLiteral("rail-") + railId;
    if (railId.startsWith(u"collection:") || railId.startsWith(u"source:"))
        key[key.indexOf(u':')] = u'-';
    return key;
}
/// The page of an external source: "external-source-" and the kind's name.
inline QString externalPage(QStringView kindName)
{
    return QStringLiteral("external-source-") + kindName.toString();
}

} // namespace kestrovale::library_keys
