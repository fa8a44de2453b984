/*
 * Turns what the user types or taps in the add-device sheet into a call, a PIN step or an error.
 * Typed text is classified, and submit() picks the way for each kind of entry. The PIN step keeps
 * its target in the sheet's shared data, where callWithPin() joins it with the typed PIN into an
 * invite. Calls start only from an open sheet in the main or PIN phase, and starting one changes
 * the phase at once, so a second press has no effect.
 */
#include "kestrovale/devices/add_device_card_state.h"

#include "add_device_call_flows.h"
#include "add_device_card_data.h"
#include "add_device_nearby.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/devices/device_entry.h"
#include "kestrovale/l10n/app_localizations.h"

#include <type_traits>

namespace kestrovale {

namespace {

using Data = AddDeviceCardState::Data;

/// The PIN step for the session at `host` and `port`.
void askPin(Data &d, const QString &host, int port, const QString &name)
{
    // A PIN typed for an earlier target must not carry over to this one.
    d.pinText.clear();
    d.pinTarget = AddDevicePinTarget{.host = host, .name = name, .port = port};
    d.targetName = name;
    d.clearNotice();
    d.phase = AddDevicePhase::pin;
    d.notify();
}

// An unchanged error sends no signal, which spares the card a refresh.
void setEntryError(Data &d, std::optional<QString> error)
{
    if (d.entryError == error)
        return;
    d.entryError = std::move(error);
    d.notify();
}

/// Calls the PIN step's target with the typed PIN.
void callWithPin(Data &d)
{
    const QString pin = d.pinText.trimmed();
    if (d.phase != AddDevicePhase::pin || !d.pinTarget || pin.size() != 4)
        return;
    // Made here from what was typed, the invite cannot tell whether the
    // device takes calls: every flag stays off and the call assumes it does.
    SessionInvite invite{.host = d.pinTarget->host,
                         .port = d.pinTarget->port,
                         .pin = pin,
                         .version = 0,
                         .name = d.pinTarget->name};
    startDeviceCall(d, std::move(invite), true);
}

/// A PIN typed into the entry goes with the one device nearby that hosts a
/// session it can be for.
void pinTyped(Data &d, const QString &pin)
{
    std::optional<AddableDevice> candidate;
    int candidates = 0;
    // Only a device with a standby session and no link counts. With one linked host, one device
    // without a session and one free host nearby, the count is 1 and the PIN goes to the free
    // host; with two free hosts it is 2, and nothing tells which one the PIN is for.
    for (const AddableDevice &device : d.settings.hub->addableNearby()) {
        if (!device.standby || device.linked)
            continue;
        ++candidates;
        candidate = device;
    }
    if (candidates != 1) {
        setEntryError(d, d.catalog().addDeviceTypedPin());
        return;
    }
    setEntryError(d, std::nullopt);
    // The order matters: askPin() empties `pinText` and sets the phase and target that
    // callWithPin() insists on, so the PIN is put in between the two.
    askPin(d, candidate->standby->address, candidate->standby->port, candidate->name);
    d.pinText = pin;
    callWithPin(d);
}

void submit(Data &d, const DeviceEntryKind &entry)
{
    const l10n::AppLocalizations &catalog = d.catalog();
    std::visit(
        [&](const auto &kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, InviteEntry>) {
                setEntryError(d, std::nullopt);
                startDeviceCall(d, kind.invite, false);
            } else if constexpr (std::is_same_v<Kind, AddressEntry>) {
                setEntryError(d, std::nullopt);
                // A typed address brings no name, so the host stands in for it.
                askPin(d, kind.host, kind.port, kind.host);
            } else if constexpr (std::is_same_v<Kind, TelevisionCode>) {
                setEntryError(d, std::nullopt);
                startTelevisionCall(d, kind.code, kind.offer);
            } else if constexpr (std::is_same_v<Kind, PinEntry>) {
                pinTyped(d, kind.pin);
            } else if constexpr (std::is_same_v<Kind, BareAddressEntry>) {
                // The entry has no port, so it must come from a session the hub has sighted at
                // that address.
                const std::optional<SightedSession> session = d.settings.hub->sessionAt(kind.address);
                if (!session) {
                    setEntryError(d, catalog.sessionScreenUnreachable(kind.address));
                    return;
                }
                setEntryError(d, std::nullopt);
                askPin(d, session->address, session->port, session->displayName);
            } else {
                // A new kind of entry fails to compile here until it gets a branch of its own.
                static_assert(std::is_same_v<Kind, NotACode>);
                setEntryError(d,
                              AddDeviceCardState::sentences(catalog.sessionScanNotACode(),
                                                            catalog.addDeviceEntryHint()));
            }
        },
        entry);
}

} // namespace

QList<NearbyRow> AddDeviceCardState::nearbyRows() const
{
    return nearbyRowsOf(d->settings.hub->addableNearby(), d->catalog());
}

bool AddDeviceCardState::canSubmitEntry() const
{
    return !d->entryText.trimmed().isEmpty();
}

// The same rule as in callWithPin(), so the two must change together: " 1234 " trims to four
// characters and passes, "123" does not.
bool AddDeviceCardState::canConnectWithPin() const
{
    return d->pinText.trimmed().size() == 4;
}

// Any edit drops the error, which spoke of the text before it.
void AddDeviceCardState::setEntryText(const QString &text)
{
    d->entryText = text;
    d->entryError.reset();
    d->notify();
}

void AddDeviceCardState::submitEntry()
{
    // Only the main body has the entry; a call under way is never joined by another.
    if (!d->isOpen() || d->phase != AddDevicePhase::main)
        return;
    submit(*d, DeviceEntry::classify(d->entryText));
}

void AddDeviceCardState::tapNearby(const QString &deviceId)
{
    if (!d->isOpen() || d->phase != AddDevicePhase::main)
        return;
    // The rows are built afresh from the hub and searched by id, so a tap on a device that has
    // left since the list was drawn does nothing.
    for (const NearbyRow &row : nearbyRows()) {
        if (row.device.id != deviceId)
            continue;
        switch (row.tap) {
        case NearbyTap::none:
            return;
        case NearbyTap::askPin:
            // Reads `standby` without a test, so nearbyRowsOf() may give this tap only to a device
            // that has one.
            askPin(*d, row.device.standby->address, row.device.standby->port, row.device.name);
            return;
        case NearbyTap::openThere:
            d->say(d->catalog().addDeviceOpenThere(row.device.name), NoticeTone::info);
            return;
        case NearbyTap::callPaired:
            startPairedCall(*d, row.device);
            return;
        }
    }
}

void AddDeviceCardState::setPinText(const QString &text)
{
    d->pinText = text;
    d->notify();
}

// The phase, the target and the PIN's length are checked in callWithPin().
void AddDeviceCardState::connectWithPin()
{
    if (!d->isOpen())
        return;
    callWithPin(*d);
}

// Does nothing outside the PIN step, so it cannot pull the sheet out of a running call. The typed
// PIN stays until askPin() clears it.
void AddDeviceCardState::backToMain()
{
    if (d->phase != AddDevicePhase::pin)
        return;
    d->pinTarget.reset();
    d->phase = AddDevicePhase::main;
    d->notify();
}

// Keeps the first six ASCII letters and digits and skips the rest: "a1-b2:c3d4" gives "A1B2C3". An
// id with fewer of them gives a shorter result, possibly an empty one.
QString AddDeviceCardState::shortId(const QString &deviceId)
{
    QString kept;
    for (const QChar c : deviceId) {
        if (kept.size() == 6)
            break;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            kept += c;
    }
    return kept.toUpper();
}

} // namespace kestrovale
