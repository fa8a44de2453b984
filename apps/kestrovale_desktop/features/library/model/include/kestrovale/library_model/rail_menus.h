#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/menu_action.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// One entry of a device's menu, in the menu's order.
enum class DeviceMenuChoice {
    rename,              ///< always
    screenRig,           ///< online, reachable, and a mirror and text size are known
    reconnect,           ///< offered, paired, no library here and not reconnecting
    addToMyDevices,      ///< paired, online, not linked, linkable, no link asked for
    removeFromMyDevices, ///< linked
    disconnect,          ///< online, this computer or a mounted library
    forget,              ///< paired
    remove,              ///< not paired
};
constexpr auto enumNamesOf(DeviceMenuChoice)
{
    return enumNameList(u"DeviceMenuChoice",
                        {u"rename", u"screenRig", u"reconnect", u"addToMyDevices", u"removeFromMyDevices",
                         u"disconnect", u"forget", u"remove"});
}

/// What a device's menu offers; "Reconnect" only when `offersReconnect`
/// (the shell's device sheet does, the rail does not).
QList<DeviceMenuChoice> deviceMenuChoices(const LibrarySource &device, bool offersReconnect);

/// Who hears a device's menu; each is called with the device's id.
struct DeviceMenuCallbacks {
    std::function<void(const QString &deviceId)> onDemote;
    std::function<void(const QString &deviceId)> onDisconnect;
    std::function<void(const QString &deviceId)> onForget;
    std::function<void(const QString &deviceId)> onPromote;
    std::function<void(const QString &deviceId)> onRename;
    std::function<void(const QString &deviceId)> onScreenRig;
    /// The menu offers "Reconnect" only when this is given.
    std::function<void(const QString &deviceId)> onReconnect;
};

/// The device's menu in words, each entry with its icon and callback.
QList<MenuAction> deviceMenuActions(const l10n::AppLocalizations &texts, const LibrarySource &device,
                                    const DeviceMenuCallbacks &callbacks);

/// A collection's menu: "Rename" when `onRename` is given and "Delete" when
/// `onDelete` is, each called with the collection's id; empty with neither
/// (the row then shows no menu button).
QList<MenuAction> collectionMenuActions(const l10n::AppLocalizations &texts, const QString &collectionId,
                                        const std::function<void(const QString &)> &onRename,
                                        const std::function<void(const QString &)> &onDelete);

} // namespace kestrovale
