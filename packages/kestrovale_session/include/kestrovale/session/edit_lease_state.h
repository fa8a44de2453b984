#pragma once

#include <QString>

#include <variant>

namespace kestrovale {

// The edit pen of one text on a device's channel, as this computer holds
// or asks for it: each state a type of its own.

/// No pen and no ask.
struct EditLeaseIdle {
    friend bool operator==(const EditLeaseIdle &, const EditLeaseIdle &) = default;
};
/// Asked for, not answered yet.
struct EditLeasePending {
    friend bool operator==(const EditLeasePending &, const EditLeasePending &) = default;
};
/// This computer holds the pen.
struct EditLeaseHolding {
    friend bool operator==(const EditLeaseHolding &, const EditLeaseHolding &) = default;
};
/// Refused: another editor holds it.
struct EditLeaseDeniedState {
    /// The display name of the editor that holds it; empty when this
    /// computer may not edit the device's texts at all.
    QString holder;
    friend bool operator==(const EditLeaseDeniedState &, const EditLeaseDeniedState &) = default;
};
/// Taken back by the device.
struct EditLeaseRevokedState {
    friend bool operator==(const EditLeaseRevokedState &, const EditLeaseRevokedState &) = default;
};
/// Held while the channel to the device closed.
struct EditLeaseSuspended {
    friend bool operator==(const EditLeaseSuspended &, const EditLeaseSuspended &) = default;
};

using EditLeaseState = std::variant<EditLeaseIdle, EditLeasePending, EditLeaseHolding, EditLeaseDeniedState,
                                    EditLeaseRevokedState, EditLeaseSuspended>;

} // namespace kestrovale
