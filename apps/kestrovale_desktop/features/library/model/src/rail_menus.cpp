/*
 * Builds the menus of devices and collections in the rail. deviceMenuChoices decides from the
 * device's state which entries appear and in what order; deviceMenuActions walks that list and
 * gives each entry its text, icon and callback. The collection menu has no such step and depends
 * only on which callbacks are set.
 */
#include "kestrovale/library_model/rail_menus.h"

#include "kestrovale/l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using DeviceCallback = std::function<void(const QString &)>;

// Copies the callback and the id into the returned function, so a menu entry stays usable after
// the caller's references are gone. An unset callback gives an entry that does nothing when
// chosen.
std::function<void()> calling(const DeviceCallback &callback, const QString &id)
{
    return [callback, id] {
        if (callback)
            callback(id);
    };
}

} // namespace

// The order of the appends is the order of the menu. A paired device that is linked, online and
// mounted, without a rig, gets rename, removeFromMyDevices, disconnect and forget. An offline,
// unmounted one that is paired but not linked gets rename, reconnect and forget, if reconnecting
// is offered.
QList<DeviceMenuChoice> deviceMenuChoices(const LibrarySource &s, bool offersReconnect)
{
    using Choice = DeviceMenuChoice;
    const bool reachable = s.online && (s.isThisMac || s.mounted);
    QList<Choice> choices{Choice::rename};
    if (reachable && s.rig)
        choices.append(Choice::screenRig);
    // Asks for not mounted rather than offline, so a device that is online but not mounted can be
    // offered this too. One already reconnecting is not.
    if (offersReconnect && s.paired && !s.isThisMac && !s.mounted && !s.reconnecting)
        choices.append(Choice::reconnect);
    // A pending link hides the entry, so the request is not offered a second time.
    if (s.paired && s.online && !s.linked() && s.canBeLinked() && !s.linkPending)
        choices.append(Choice::addToMyDevices);
    if (s.linked())
        choices.append(Choice::removeFromMyDevices);
    if (reachable)
        choices.append(Choice::disconnect);
    choices.append(s.paired ? Choice::forget : Choice::remove);
    return choices;
}

QList<MenuAction> deviceMenuActions(const l10n::AppLocalizations &texts, const LibrarySource &device,
                                    const DeviceMenuCallbacks &callbacks)
{
    QList<MenuAction> actions;
    const QString &id = device.id;
    // Only onReconnect decides whether its entry is listed; the other device entries appear even
    // if their callback is unset.
    for (const DeviceMenuChoice choice : deviceMenuChoices(device, bool(callbacks.onReconnect))) {
        switch (choice) {
        case DeviceMenuChoice::rename:
            actions.append({texts.deviceRename(), u"pen"_s, calling(callbacks.onRename, id)});
            break;
        case DeviceMenuChoice::screenRig:
            actions.append({texts.deviceScreenRig(), u"flip"_s, calling(callbacks.onScreenRig, id)});
            break;
        case DeviceMenuChoice::reconnect:
            actions.append({texts.reconnect(), u"reconnect"_s, calling(callbacks.onReconnect, id)});
            break;
        case DeviceMenuChoice::addToMyDevices:
            actions.append({texts.deviceAddToMyDevices(), u"link"_s, calling(callbacks.onPromote, id)});
            break;
        case DeviceMenuChoice::removeFromMyDevices:
            actions.append({texts.deviceRemoveFromMyDevices(), u"minus"_s, calling(callbacks.onDemote, id)});
            break;
        case DeviceMenuChoice::disconnect:
            actions.append({texts.deviceDisconnect(), u"wifiOff"_s, calling(callbacks.onDisconnect, id)});
            break;
        case DeviceMenuChoice::forget:
            actions.append({texts.deviceForget(), u"close"_s, calling(callbacks.onForget, id)});
            break;
        case DeviceMenuChoice::remove:
            // Shares onForget with the forget entry; only the text differs between a paired and an
            // unpaired device.
            actions.append({texts.deviceRemove(), u"close"_s, calling(callbacks.onForget, id)});
            break;
        }
    }
    return actions;
}

// Unlike the device menu, an unset callback leaves its entry out, so the result can be empty.
QList<MenuAction> collectionMenuActions(const l10n::AppLocalizations &texts, const QString &collectionId,
                                        const std::function<void(const QString &)> &onRename,
                                        const std::function<void(const QString &)> &onDelete)
{
    QList<MenuAction> actions;
    if (onRename)
        actions.append({texts.deviceRename(), u"pen"_s, calling(onRename, collectionId)});
    if (onDelete)
        actions.append({texts.cardMenuDelete(), u"trash"_s, calling(onDelete, collectionId)});
    return actions;
}

} // namespace kestrovale
