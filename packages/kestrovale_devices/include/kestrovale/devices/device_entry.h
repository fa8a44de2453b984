#pragma once

#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/session_invite.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Exactly four decimal digits: the PIN a nearby device shows.
struct PinEntry {
    QString pin;
    friend bool operator==(const PinEntry &, const PinEntry &) = default;
};

/// A host and an explicit port: "192.168.1.20:80", "ws://studio.local:443/".
struct AddressEntry {
    QString host;
    int port = 0;
    friend bool operator==(const AddressEntry &, const AddressEntry &) = default;
};

/// A dotted IPv4 address or a ".local" host name, without a port.
struct BareAddressEntry {
    QString address;
    friend bool operator==(const BareAddressEntry &, const BareAddressEntry &) = default;
};

/// A join invite of another device's show.
struct InviteEntry {
    SessionInvite invite;
    friend bool operator==(const InviteEntry &, const InviteEntry &) = default;
};

/// A television: its screen-offer URI (the offer and its claim code), or
/// an 8-character code typed by hand (the trimmed text as typed, no offer).
struct TelevisionCode {
    QString code;
    std::optional<ScreenOffer> offer;
    friend bool operator==(const TelevisionCode &, const TelevisionCode &) = default;
};

/// Text that fits no other kind, the empty entry included.
struct NotACode {
    friend bool operator==(const NotACode &, const NotACode &) = default;
};

using DeviceEntryKind
    = std::variant<PinEntry, AddressEntry, BareAddressEntry, InviteEntry, TelevisionCode, NotACode>;

/// What the user typed or pasted into the add-device sheet's one field.
struct DeviceEntry {
    /// The one kind of a text, by the first rule that fits the trimmed
    /// text: a join invite, a screen offer, then without a colon a PIN, a
    /// dotted IPv4 address (groups of 1 to 3 digits, not range-checked), a
    /// lower-case ".local" name, an 8-character television code; with a
    /// colon a host and a port of 1 to 65535. Looks at the text only, never
    /// fails.
    static DeviceEntryKind classify(const QString &text);
};

} // namespace kestrovale
