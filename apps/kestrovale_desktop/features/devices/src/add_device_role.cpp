// The role step after a called device arrived, and the answers to another
// device's requests: to show its text here, and to link.
#include "kestrovale/devices/add_device_card_state.h"

#include "add_device_card_data.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/platform_strings.h"

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

/// How long the accepted step shows before the sheet leaves the joined show.
constexpr auto acceptedDelay = 4s;

/// The user's devices besides this computer, as the messages count them
/// (this computer included).
constexpr int linkedDevicesShown = SecureKnownDevicesStore::linkLimit + 1;

} // namespace

// Static, and given only a guarded hub pointer, so that it can also run after the sheet is
// destroyed.
QCoro::Task<void> AddDeviceCardState::Data::declineCast(QPointer<ConnectivityHub> hub)
{
    if (!hub)
        co_return;
    // The sheet is past caring: a decline that fails leaves the cast to end
    // on its own.
    try {
        co_await hub->declineCast();
    } catch (...) {
    }
}

void AddDeviceCardState::makeMine()
{
    if (!d->isOpen() || d->phase != AddDevicePhase::role || !d->addedMember)
        return;
    const SecureKnownDevicesStore *store = d->hub().knownDeviceStore();
    // The limit is tested before the other device is asked. The text counts this computer too: a
    // limit of 4 linked devices would read as 5.
    if (store && store->linkedDeviceCount() >= SecureKnownDevicesStore::linkLimit) {
        d->say(d->catalog().deviceLinkCapReached(linkedDevicesShown));
        return;
    }
    d->notice.reset();
    // Leaving the role phase before the task starts makes a second press fail the phase test
    // above, so one request runs at a time.
    d->phase = AddDevicePhase::linking;
    d->notify();
    detach(Data::linkAdded(this), u"AddDeviceCardState.makeMine"_s);
}

QCoro::Task<void> AddDeviceCardState::Data::linkAdded(QPointer<AddDeviceCardState> sheet)
{
    Data *d = sheet->d.get();
    // Everything needed later is copied before the first co_await, since the sheet may be closed
    // or destroyed during a wait. The bare pointer d must not be used after that point.
    const HostMember member = *d->addedMember;
    const std::optional<SessionInvite> invite = d->inviteUsed;
    const QPointer<ConnectivityHub> hub = d->settings.hub;
    const QString name = member.name.isEmpty() ? d->targetName : member.name;

    std::optional<LinkResult> result;
    bool throughItsSession = false;
    if (invite) {
        // The session the device was called through is tried first. An empty result sends the
        // request through the hub instead and leaves throughItsSession false.
        result = co_await hub->linkThroughItsSession(*invite, name, member.deviceId);
        // While the task waited the sheet or the hub may have gone, or the sheet may have closed,
        // so each wait is followed by this test before either is used.
        if (!sheet || !hub || !sheet->d->isOpen())
            co_return;
        throughItsSession = result.has_value();
    }
    if (!result) {
        result = co_await hub->requestLink(member.deviceId);
        if (!sheet || !hub || !sheet->d->isOpen())
            co_return;
    }
    sheet->d->takeLinkResult(member, *result, throughItsSession);
}

// Every result either closes the sheet or moves the phase out of linking, which cannot be closed
// by hand. The phase is set before say(), so that its notify() announces the new step and the
// notice together.
void AddDeviceCardState::Data::takeLinkResult(const HostMember &member, LinkResult result,
                                              bool throughItsSession)
{
    switch (result) {
    case LinkResult::linked:
        hub().releaseCalledDevice(member.deviceId);
        // Shown through the settings callback because the sheet, with its own notice, closes right
        // after.
        if (settings.showTransientNotice)
            settings.showTransientNotice(catalog().linkSucceeded(targetName), NoticeTone::success);
        closeSheet();
        return;
    case LinkResult::declinedCap:
        phase = AddDevicePhase::role;
        say(catalog().deviceLinkCapReached(linkedDevicesShown));
        return;
    case LinkResult::declined:
        // A device that refuses the link is still used as a screen, just as screenOnly() would do.
        hub().presentToPeer(member.deviceId);
        closeSheet();
        return;
    case LinkResult::noAnswer:
        // A device that is still here was asked and kept silent; one that
        // left took its request with it.
        if (throughItsSession || hasMember(member.deviceId)) {
            // The device can be asked again, so addedMember is kept for another makeMine().
            phase = AddDevicePhase::role;
            say(catalog().linkNoAnswer(targetName));
            return;
        }
        addedMember.reset();
        inviteUsed.reset();
        phase = AddDevicePhase::main;
        // Nothing came of the call, so the record is removed unless the device was known before.
        forgetIfMade(member.deviceId);
        say(catalog().linkRequestGone(targetName));
        return;
    case LinkResult::failedLocally:
        phase = AddDevicePhase::role;
        say(l10n::PlatformStrings(catalog()).platformLinkFailedLocally());
        return;
    }
}

void AddDeviceCardState::screenOnly()
{
    if (!d->isOpen() || d->phase != AddDevicePhase::role)
        return;
    if (d->addedMember)
        d->hub().presentToPeer(d->addedMember->deviceId);
    d->closeSheet();
}

void AddDeviceCardState::cancelAdded()
{
    if (!d->isOpen())
        return;
    // The member is taken out before the hang-up, so a hub change during it finds no added device.
    const std::optional<HostMember> member = std::exchange(d->addedMember, std::nullopt);
    d->inviteUsed.reset();
    // Main first: the hang-up's own change must not read as the device
    // declining.
    d->phase = AddDevicePhase::main;
    d->notice.reset();
    if (member) {
        // Counted among the members present at opening, so that it does not pass for a new arrival
        // while it is still leaving.
        d->membersAtOpen.insert(member->deviceId);
        d->hub().disconnectDevice(member->deviceId);
        d->forgetIfMade(member->deviceId);
    }
    d->notify();
}

void AddDeviceCardState::Data::forgetIfMade(const QString &deviceId)
{
    // Only a record that was not there before may be removed; a device the user already knew keeps
    // its record.
    if (knownBefore.contains(deviceId))
        return;
    if (SecureKnownDevicesStore *store = hub().knownDeviceStore())
        store->forget(deviceId);
}

void AddDeviceCardState::allowHere()
{
    if (!d->isOpen() || d->phase != AddDevicePhase::joined)
        return;
    // Set before closing because the destructor reads it; otherwise it would decline the cast just
    // allowed.
    d->allowedHere = true;
    d->closeSheet();
}

void AddDeviceCardState::declineHere()
{
    if (!d->isOpen() || d->phase != AddDevicePhase::joined)
        return;
    // The cast ends as the decline starts, so that the hub's change that
    // follows does not read as a new cast.
    d->linkOffer.reset();
    d->phase = AddDevicePhase::main;
    d->castAtOpen = false;
    detach(Data::declineCast(d->settings.hub), u"AddDeviceCardState.declineHere"_s);
    d->notify();
}

void AddDeviceCardState::answerLink(bool accept)
{
    if (!d->isOpen() || !d->linkOffer)
        return;
    // A copy, because linkOffer is reset below while the answer still needs its values.
    const IncomingLinkOffer offer = *d->linkOffer;
    if (!d->hub().canAnswerLink(offer)) {
        // An offer that can no longer be answered does not close the sheet: it returns to the
        // joined phase with a notice, whether the user said yes or no.
        d->onWithdrawn(offer.deviceId);
        return;
    }
    d->hub().respondToLink(offer, accept);
    // Cleared once answered, so that the destructor does not send a refusal after the answer.
    d->linkOffer.reset();
    if (!accept) {
        d->closeSheet();
        return;
    }
    d->phase = AddDevicePhase::accepted;
    d->startAcceptedTimer();
    d->notify();
}

void AddDeviceCardState::Data::startAcceptedTimer()
{
    // At most one accepted timer runs; a new start replaces the one before.
    if (acceptedTimer)
        settings.timers->cancel(*acceptedTimer);
    const QPointer<AddDeviceCardState> sheet = &q;
    acceptedTimer = settings.timers->singleShot(acceptedDelay, [this, sheet] {
        // Data is owned by the sheet, so the guarded pointer is tested before any member is
        // touched.
        if (!sheet)
            return;
        // A timer that has fired must not be cancelled later by its old id.
        acceptedTimer.reset();
        if (!isOpen() || phase != AddDevicePhase::accepted)
            return;
        hub().leaveSession();
        closeSheet();
    });
}

void AddDeviceCardState::Data::onWithdrawn(const QString &deviceId)
{
    // A withdrawal from another device, or one that comes after the answer, changes nothing.
    if (!isOpen() || phase != AddDevicePhase::consent || !linkOffer || linkOffer->deviceId != deviceId)
        return;
    // The name is read before the offer is reset, with the target's name standing in for an empty
    // one.
    const QString name = linkOffer->displayName.isEmpty() ? targetName : linkOffer->displayName;
    linkOffer.reset();
    phase = AddDevicePhase::joined;
    say(catalog().linkRequestGone(name));
}

} // namespace kestrovale
