/*
 * Turns the outcome of a call or a code lookup into the words the user reads. Both functions only
 * choose from the catalog and keep no state, so the caller decides where and when the text
 * appears. Each switch is followed by a fallback text for a value that none of its cases match.
 */
#include "add_device_messages.h"

#include "kestrovale/devices/add_device_card_state.h"
#include "kestrovale/l10n/app_localizations.h"

namespace kestrovale {

AddDeviceCallReport addDeviceCallReport(const l10n::AppLocalizations &catalog, DeviceCallOutcome outcome,
                                        const QString &name)
{
    const auto notice = [](QString text) { return AddDeviceCallReport{.notice = std::move(text)}; };
    switch (outcome) {
    case DeviceCallOutcome::delivered:
        // Success leaves both fields empty, which means there is nothing to say.
        return {};
    case DeviceCallOutcome::codeRefused:
        // Two separate catalog texts are joined here; sentences() adds a full stop after the first
        // if it lacks an end mark.
        return notice(AddDeviceCardState::sentences(catalog.operatorRejected(),
                                                    catalog.addDevicePinOn(name)));
    case DeviceCallOutcome::unreachable:
    case DeviceCallOutcome::needsInternet:
        return notice(catalog.sessionScreenUnreachable(name));
    case DeviceCallOutcome::busy:
        return notice(catalog.sessionCallBusy(name));
    case DeviceCallOutcome::peerOutdated:
        return notice(catalog.sessionPeerOutdated(name));
    case DeviceCallOutcome::appOutdated:
        return notice(catalog.sessionAppOutdated(name));
    case DeviceCallOutcome::notHosting:
        return notice(catalog.showStatusFailed());
    case DeviceCallOutcome::ownCode:
        // This computer's own code was typed: the fault is in the field.
        return AddDeviceCallReport{.entryError = catalog.sessionScanNotACode()};
    case DeviceCallOutcome::relayDown:
        return notice(catalog.connectServerDown());
    }
    // With no default above, a compiler that warns about unhandled enumerators can point out a
    // newly added outcome, while this line still gives the function a return value.
    return notice(catalog.sessionScreenUnreachable(name));
}

QString addDeviceCodeErrorText(const l10n::AppLocalizations &catalog,
                               const std::optional<TvCodeResolution> &resolution)
{
    // No resolution means that the lookup did not take place, which is told apart from a lookup
    // that failed to reach its service.
    if (!resolution)
        return catalog.sharingInternetOff();
    switch (resolution->outcome) {
    case CodeRendezvousOutcome::resolved:
    case CodeRendezvousOutcome::noSuchCode:
        // A resolution comes here only without an offer to call.
        return catalog.sessionCodeNotFound();
    case CodeRendezvousOutcome::codeExpired:
        return catalog.sessionCodeExpired();
    case CodeRendezvousOutcome::screenTaken:
        return catalog.sessionCodeScreenTaken();
    case CodeRendezvousOutcome::tooManyAttempts:
        return catalog.sessionCodeTooManyTries();
    case CodeRendezvousOutcome::wrongCode:
        return catalog.sessionCodeRefused();
    case CodeRendezvousOutcome::unreachable:
        return catalog.addDeviceTvNoInternet();
    case CodeRendezvousOutcome::appOutdated:
        return catalog.sessionRelayOutdated();
    }
    return catalog.addDeviceTvNoInternet();
}

} // namespace kestrovale
