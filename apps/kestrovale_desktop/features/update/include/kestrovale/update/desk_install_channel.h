#pragma once

#include "kestrovale/core/enum_names.h"

#include <QStringView>
#include <QUrl>

namespace kestrovale {

/// How this copy of the app was installed.
enum class DeskInstallChannel { macAppStore, macDirect, msStore, winDirect, linuxPackage, linuxDirect };
constexpr auto enumNamesOf(DeskInstallChannel)
{
    return enumNameList(u"DeskInstallChannel",
                        {u"macAppStore", u"macDirect", u"msStore", u"winDirect", u"linuxPackage",
                         u"linuxDirect"});
}

/// What the update service is told of a channel (its query value "s") and
/// where its users update.
struct DeskInstallChannelInfo {
    QStringView wire;
    /// Where an update is fetched: a store app's page or the maker's
    /// download page.
    QStringView updatePage;
    /// The same on the web, for when the update page cannot be opened.
    QStringView webPage;
};
const DeskInstallChannelInfo &deskInstallChannelInfo(DeskInstallChannel channel);
QUrl deskUpdatePage(DeskInstallChannel channel);
QUrl deskWebPage(DeskInstallChannel channel);

/// ("linux" itself is a predefined macro of the GNU dialects.)
enum class DeskUpdatePlatformKind { macOS, windows, linuxOS };

/// One row per desktop platform: the platform's query value "p" and the
/// channel of a packaged (store, Flatpak, Snap) and of an unpackaged copy.
struct DeskUpdatePlatform {
    DeskUpdatePlatformKind kind;
    QStringView wire;
    DeskInstallChannel packaged;
    DeskInstallChannel unpackaged;

    DeskInstallChannel channel(bool isPackaged) const { return isPackaged ? packaged : unpackaged; }
};
const DeskUpdatePlatform &deskUpdatePlatform(DeskUpdatePlatformKind kind);
/// The row of the platform this library was built for.
const DeskUpdatePlatform &deskUpdatePlatform();

/// The store's product identity, shared by the store pages and the review
/// request's page.
inline constexpr QStringView msStoreProductId = u"9NKESTROVALE";
inline constexpr QStringView macAppStoreId = u"6480000000";

} // namespace kestrovale
