#pragma once

// The add-device sheet's calls: each runs on its own on the window's loop
// and, after every wait, goes on only while its sheet exists and is open.

#include "add_device_card_data.h"

#include "kestrovale/connectivity/addable_device.h"
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/session_invite.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Calls the device of `invite` to be a screen; on its arrival the sheet
/// turns to the role step. `assumeCalls`: the invite was made here from a
/// typed address and PIN.
void startDeviceCall(AddDeviceCardState::Data &d, SessionInvite invite, bool assumeCalls);
/// Dials a paired device back; on its arrival the sheet turns to the role step.
void startPairedCall(AddDeviceCardState::Data &d, AddableDevice device);
/// Calls a television, resolving a typed code first when there is no offer;
/// on its arrival it is shown this computer's read and the sheet closes.
void startTelevisionCall(AddDeviceCardState::Data &d, QString code, std::optional<ScreenOffer> offer);

} // namespace kestrovale
