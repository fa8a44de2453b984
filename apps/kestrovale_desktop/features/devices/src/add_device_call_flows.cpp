/*
 * Runs the add-device sheet's calls as detached coroutines: a device by invite, a paired device
 * dialled back, a television by code or offer. Each flow puts the sheet into its working phase,
 * awaits the hub, then either waits for the device to turn up among the hub's members or goes back
 * to a body where the user can try again. The sheet's data may vanish during a wait, so a flow
 * fetches it anew through its SheetRef after each co_await and stops on null. Members must be
 * noted before the call goes out, or a quick arrival would count as already there.
 */
#include "add_device_call_flows.h"

#include "add_device_messages.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

using Data = AddDeviceCardState::Data;

/// How often, and how long, the sheet looks for a called device among the
/// members of this computer's show.
constexpr std::chrono::microseconds arrivalPoll = 100ms;
// The limit is tested after a look, so a full wait is 150 pauses of 100 ms and 151 looks, the last
// one at 15 s.
constexpr std::chrono::microseconds arrivalLimit = 15s;

/// The sheet a flow works for. The state may be deleted while a flow
/// waits, its data with it: the data is reached only through `live`.
class SheetRef
{
public:
    explicit SheetRef(Data &d) : m_state(&d.q), m_data(&d) {}
    /// The sheet's data while the sheet exists and has not started to close.
    Data *live() const { return m_state && m_data->isOpen() ? m_data : nullptr; }

private:
    // The data dies with the state, so this pointer is tested before `m_data` is touched; QPointer
    // turns null by itself once the state is destroyed.
    QPointer<AddDeviceCardState> m_state;
    Data *m_data;
};

// The baseline of a call: arrival() skips a member whose device id is in this set.
QSet<QString> memberKeys(const ConnectivityHub &hub)
{
    QSet<QString> keys;
    for (const HostMember &member : hub.members())
        keys.insert(memberKeyOf(member));
    return keys;
}

// Empty when the hub has no store, the same as for a store without records.
QSet<QString> knownDeviceIds(const ConnectivityHub &hub)
{
    QSet<QString> ids;
    if (const SecureKnownDevicesStore *store = hub.knownDeviceStore()) {
        for (const KnownDeviceRecord &record : store->records())
            ids.insert(record.deviceId);
    }
    return ids;
}

// Leaves `pinTarget` alone: callByInvite() needs it after the wait to tell whether a refused PIN
// can go back to the PIN step.
void enterWorking(Data &d, const QString &name)
{
    d.targetName = name;
    d.clearNotice();
    d.phase = AddDevicePhase::working;
    d.notify();
}

/// Back to the main body; a PIN step left behind no longer has a target.
void enterMain(Data &d)
{
    d.pinTarget.reset();
    d.phase = AddDevicePhase::main;
    d.notify();
}

// All fields are set before notify(), because the card rebuilds its body inside that signal. An
// empty `invite` also wipes the one left by an earlier call. The member's own name wins, and
// `name` fills in only when that is empty.
void enterRole(Data &d, const HostMember &member, std::optional<SessionInvite> invite, const QString &name)
{
    d.inviteUsed = std::move(invite);
    d.addedMember = member;
    d.targetName = member.name.isEmpty() ? name : member.name;
    d.pinTarget.reset();
    d.phase = AddDevicePhase::role;
    d.notify();
}

// The entry error and the notice are independent, and a report without an entry error leaves the
// present one standing. Callers change the phase first, so the message meets the body it is meant
// for.
void tell(Data &d, const AddDeviceCallReport &report)
{
    if (report.entryError) {
        d.entryError = report.entryError;
        d.notify();
    }
    if (report.notice)
        d.say(*report.notice);
}

/// The first member, polled every 100 ms for at most 15 s, that came from
/// another device after the noted ones: with a device id, not one of this
/// computer's own display windows, a screen unless any role will do, and
/// the `only` device when one is given. None when the sheet closes first.
QCoro::Task<std::optional<HostMember>> arrival(SheetRef sheet, ConnectivityHub *hub, QSet<QString> noted,
                                               bool anyRole, std::optional<QString> only)
{
    Data *d = sheet.live();
    if (!d)
        co_return std::nullopt;
    // Held by the frame: the timers must outlive a sheet deleted mid-wait.
    const std::shared_ptr<TimerSource> timers = d->settings.timers;
    // Holds the hub by plain pointer, which is fine only because the loop uses it after seeing the
    // sheet alive.
    const RemoteAddressOf remoteAddressOf = [hub](const QString &connectionId) {
        return hub->remoteAddressOf(connectionId);
    };
    // The sheet is checked before the hub is read on each pass, as the pause may have ended it.
    // The first look comes without a pause, so a device that joined while the call was still being
    // answered is found at once.
    for (std::chrono::microseconds waited{0};; waited += arrivalPoll) {
        if (!sheet.live())
            co_return std::nullopt;
        for (const HostMember &member : hub->members()) {
            if (member.deviceId.isEmpty() || noted.contains(member.deviceId))
                continue;
            if (isOwnScreen(member, remoteAddressOf))
                continue;
            if (!anyRole && member.role != SessionRole::display)
                continue;
            if (only && member.deviceId != *only)
                continue;
            co_return member;
        }
        if (waited >= arrivalLimit)
            co_return std::nullopt;
        co_await delay(*timers, arrivalPoll);
    }
}

// The parameters are values so that they live in the coroutine's frame; references to the caller's
// objects would dangle after the first wait.
QCoro::Task<void> callByInvite(SheetRef sheet, SessionInvite invite, bool assumeCalls)
{
    Data *d = sheet.live();
    if (!d)
        co_return;
    ConnectivityHub *hub = d->settings.hub;
    const QString name = invite.name && !invite.name->isEmpty() ? *invite.name : invite.host;
    const QSet<QString> noted = memberKeys(*hub);
    d->knownBefore = knownDeviceIds(*hub);
    enterWorking(*d, name);

    // The invite is not moved away here, since enterRole() still needs it after the arrival.
    const DeviceCallOutcome outcome = co_await hub->callDevice(invite, assumeCalls);
    d = sheet.live();
    if (!d)
        co_return;
    if (outcome != DeviceCallOutcome::delivered) {
        // A refused code returns to the PIN step only when the call came from there, which the
        // surviving `pinTarget` shows. A call from a complete invite has no target and ends on the
        // main body.
        if (outcome == DeviceCallOutcome::codeRefused && d->pinTarget) {
            d->phase = AddDevicePhase::pin;
            d->notify();
        } else {
            enterMain(*d);
        }
        tell(*d, addDeviceCallReport(d->catalog(), outcome, name));
        co_return;
    }

    const std::optional<HostMember> member = co_await arrival(sheet, hub, noted, false, std::nullopt);
    d = sheet.live();
    if (!d)
        co_return;
    if (!member) {
        enterMain(*d);
        d->say(d->catalog().sessionCallNoArrival(name));
        co_return;
    }
    enterRole(*d, *member, std::move(invite), name);
}

QCoro::Task<void> callPaired(SheetRef sheet, AddableDevice device)
{
    Data *d = sheet.live();
    if (!d)
        co_return;
    ConnectivityHub *hub = d->settings.hub;
    const QSet<QString> noted = memberKeys(*hub);
    d->knownBefore = knownDeviceIds(*hub);
    enterWorking(*d, device.name);

    const ReverseDialOutcome outcome = co_await hub->reconnectDiagnosed(device.id);
    d = sheet.live();
    if (!d)
        co_return;
    const l10n::AppLocalizations &catalog = d->catalog();
    // Only `connected` leaves the switch and goes on to the wait; the other outcomes end the flow
    // on the main body with a notice.
    switch (outcome) {
    case ReverseDialOutcome::connected:
        break;
    case ReverseDialOutcome::relayDown:
        enterMain(*d);
        d->say(catalog.connectServerDown());
        co_return;
    case ReverseDialOutcome::rejected:
    case ReverseDialOutcome::notPaired:
        enterMain(*d);
        d->say(catalog.addDeviceOpenThere(device.name));
        co_return;
    case ReverseDialOutcome::notHosting:
    case ReverseDialOutcome::unreachable:
        enterMain(*d);
        d->say(catalog.sessionScreenUnreachable(device.name));
        co_return;
    }

    // Any role will do, since the id already ties the arrival to the dialled device. The invite
    // call has no id to go by and takes the first new screen instead.
    const std::optional<HostMember> member = co_await arrival(sheet, hub, noted, true, device.id);
    d = sheet.live();
    if (!d)
        co_return;
    if (!member) {
        enterMain(*d);
        d->say(d->catalog().sessionCallNoArrival(device.name));
        co_return;
    }
    enterRole(*d, *member, std::nullopt, device.name);
}

// The working phase starts before the target has a name, because a typed code must be resolved
// first; `targetName` follows once there is an offer.
QCoro::Task<void> callTelevision(SheetRef sheet, QString code, std::optional<ScreenOffer> offer)
{
    Data *d = sheet.live();
    if (!d)
        co_return;
    ConnectivityHub *hub = d->settings.hub;
    d->clearNotice();
    d->phase = AddDevicePhase::working;
    d->notify();

    if (!offer) {
        const std::optional<TvCodeResolution> resolution = co_await hub->resolveTvCode(code);
        d = sheet.live();
        if (!d)
            co_return;
        // The tests run left to right, so `resolution` is read only when it holds a value. A code
        // that resolves without an offer counts as failed too.
        if (!resolution || resolution->outcome != CodeRendezvousOutcome::resolved || !resolution->offer) {
            // Set before enterMain(), whose notify() then shows the phase and the error together.
            d->entryError = addDeviceCodeErrorText(d->catalog(), resolution);
            enterMain(*d);
            co_return;
        }
        offer = resolution->offer;
    }

    const QString name = offer->name && !offer->name->isEmpty() ? *offer->name : offer->address;
    // Noted only after the code is resolved, so a screen that joined during that wait is not taken
    // for the television.
    const QSet<QString> noted = memberKeys(*hub);
    d->targetName = name;
    d->notify();

    const DeviceCallOutcome outcome = co_await hub->callTelevision(*offer, code);
    d = sheet.live();
    if (!d)
        co_return;
    // The code came through the entry, so its refusal becomes an entry error; other failures go
    // through the report.
    if (outcome == DeviceCallOutcome::codeRefused) {
        d->entryError = d->catalog().sessionCodeRefused();
        enterMain(*d);
        co_return;
    }
    if (outcome != DeviceCallOutcome::delivered) {
        enterMain(*d);
        tell(*d, addDeviceCallReport(d->catalog(), outcome, name));
        co_return;
    }

    const std::optional<HostMember> member = co_await arrival(sheet, hub, noted, false, std::nullopt);
    d = sheet.live();
    if (!d)
        co_return;
    if (!member) {
        enterMain(*d);
        d->say(d->catalog().sessionScreenUnreachable(name));
        co_return;
    }
    // A television only ever shows this computer's read: no role step.
    hub->presentToPeer(member->deviceId);
    d->closeSheet();
}

} // namespace

// QCoro tasks start at once, so the sheet is already in its working phase when this returns, and
// that phase is what keeps a second submit out. The coroutine gets a SheetRef rather than `d`
// itself.
void startDeviceCall(AddDeviceCardState::Data &d, SessionInvite invite, bool assumeCalls)
{
    detach(callByInvite(SheetRef(d), std::move(invite), assumeCalls), u"the add-device sheet's call"_s);
}

void startPairedCall(AddDeviceCardState::Data &d, AddableDevice device)
{
    detach(callPaired(SheetRef(d), std::move(device)), u"the add-device sheet's paired call"_s);
}

void startTelevisionCall(AddDeviceCardState::Data &d, QString code, std::optional<ScreenOffer> offer)
{
    detach(callTelevision(SheetRef(d), std::move(code), std::move(offer)),
           u"the add-device sheet's television call"_s);
}

} // namespace kestrovale
