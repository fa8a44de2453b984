// What the add-device sheet does when the hub, the joined show or the
// nearby list changes while it is open.
#include "kestrovale/devices/add_device_card_state.h"

#include "add_device_card_data.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <algorithm>
#include <utility>

namespace kestrovale {

QSet<QString> AddDeviceCardState::Data::memberKeys() const
{
    QSet<QString> keys;
    for (const HostMember &member : hub().members())
        keys.insert(memberKeyOf(member));
    return keys;
}

bool AddDeviceCardState::Data::castActive() const
{
    return hub().castingDeviceId().has_value() || hub().acceptingCast();
}

bool AddDeviceCardState::Data::hasMember(const QString &deviceId) const
{
    return std::ranges::any_of(hub().members(),
                               [&](const HostMember &member) { return member.deviceId == deviceId; });
}

void AddDeviceCardState::Data::onHub()
{
    if (!isOpen())
        return;
    ConnectivityHub &h = hub();
    // Devices that join while another step shows were not added by the
    // sheet, and must not close it once it is back on the main body.
    if (phase != AddDevicePhase::main)
        membersAtOpen.unite(memberKeys());
    const bool cast = castActive();
    const bool newCast = cast && !castAtOpen;

    if ((phase == AddDevicePhase::main || phase == AddDevicePhase::pin) && newCast) {
        phase = AddDevicePhase::joined;
        targetName = h.castSourceName();
        notice.reset();
        allowedHere = false;
        notify();
        return;
    }
    if ((phase == AddDevicePhase::joined || phase == AddDevicePhase::consent) && !cast) {
        phase = AddDevicePhase::main;
        linkOffer.reset();
        castAtOpen = false;
        notify();
        return;
    }
    if (phase == AddDevicePhase::joined && targetName.isEmpty()) {
        targetName = h.castSourceName();
        notify();
        return;
    }
    if (phase == AddDevicePhase::role && addedMember && !hasMember(addedMember->deviceId)) {
        // The step is left before forgetting: forgetting changes the hub,
        // whose change comes back here at once.
        const QString gone = std::exchange(addedMember, std::nullopt)->deviceId;
        inviteUsed.reset();
        phase = AddDevicePhase::main;
        forgetIfMade(gone);
        say(catalog().handoffDeclined(targetName), NoticeTone::info);
        return;
    }
    if (phase == AddDevicePhase::accepted && !cast) {
        if (acceptedTimer)
            settings.timers->cancel(*std::exchange(acceptedTimer, std::nullopt));
        closeSheet();
        return;
    }
    if (phase == AddDevicePhase::main) {
        const RemoteAddressOf addressOf = [&h](const QString &connectionId) {
            return h.remoteAddressOf(connectionId);
        };
        const bool added = std::ranges::any_of(h.members(), [&](const HostMember &member) {
            return !member.deviceId.isEmpty() && !membersAtOpen.contains(memberKeyOf(member))
                && !isOwnScreen(member, addressOf);
        });
        if (added) {
            closeSheet();
            return;
        }
    }
    notify();
}

void AddDeviceCardState::Data::onNearbyChanged()
{
    if (!isOpen())
        return;
    QSet<QString> now;
    for (const AddableDevice &device : hub().addableNearby())
        now.insert(device.id);
    const bool changedSet = now != addableIds;
    addableIds = std::move(now);
    // An error about a device that was or was not there may no longer hold.
    if (changedSet && phase == AddDevicePhase::main && notice && notice->tone == NoticeTone::error)
        notice.reset();
    notify();
}

void AddDeviceCardState::Data::onScript(const SessionScriptMessage &message)
{
    if (isOpen() && phase == AddDevicePhase::joined && allowedHere && !message.id.isEmpty())
        closeSheet();
}

void AddDeviceCardState::Data::onSnapshot(const SessionSnapshot &snapshot)
{
    if (isOpen() && phase == AddDevicePhase::joined && allowedHere
        && snapshot.presentTo.contains(hub().thisDeviceId()))
        closeSheet();
}

} // namespace kestrovale
