#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace kestrovale {

using InviteQueryItems = QList<std::pair<QString, QString>>;

/// The relay room of a show, as an invite carries it.
struct SessionRelayInvite {
    /// A "ws" or "wss" URI with a host, as text ("r").
    QString room;
    /// The member token ("rt").
    QString token;
    /// The room's end-to-end key in base64url, or `deriveKeyMarker` ("ek").
    QString key;

    /// Tells the receiver to derive the key from the token it shares with
    /// the sender and the room id.
    static constexpr QStringView deriveKeyMarker = u"~derive~";

    /// "r", "rt", "ek" in that order.
    InviteQueryItems queryParameters() const;
    friend bool operator==(const SessionRelayInvite &, const SessionRelayInvite &) = default;
};

/// Two texts another system's invites carry; kept through parse, copy and
/// encode, never made or read here.
struct SessionBluetoothInvite {
    QString bs;
    QString bk;

    /// "bs", "bk" in that order.
    InviteQueryItems queryParameters() const;
    friend bool operator==(const SessionBluetoothInvite &, const SessionBluetoothInvite &) = default;
};

/// The join invite: everything a device needs to join a show, as one
/// "kestrovale://join?..." URI (a QR code, a sealed dial, a typed PIN).
struct SessionInvite {
    /// The host's LAN address ("h"), never empty.
    QString host;
    /// Its LAN WebSocket port ("p"), above 0.
    int port = 0;
    /// The show's PIN ("k"), empty when absent; kept as sent.
    QString pin;
    /// The host's protocol version ("v"); 0 when absent.
    qint64 version = 0;
    /// A credential for one device that replaces the PIN ("ks").
    std::optional<QString> storedKey;
    /// The host's display name ("n").
    std::optional<QString> name;
    /// The host's session id ("s").
    std::optional<QString> sessionId;
    std::optional<SessionRelayInvite> relay;
    std::optional<SessionBluetoothInvite> bluetooth;
    /// Sent to bring a device back into a show ("rc").
    bool reconnect = false;
    /// The joiner tries the relay room before the LAN address ("rf").
    bool relayFirst = false;
    /// The host takes screen calls ("sc").
    bool takesCalls = false;
    /// The "sa" and "ml" flags of other systems' invites, carried through.
    bool sa = false;
    bool ml = false;

    /// The invite of a text, or none: no "kestrovale://join" URI, no
    /// address, or a port that is no positive integer. A malformed relay or
    /// Bluetooth part is dropped; the invite still parses. Never throws.
    static std::optional<SessionInvite> parse(const QString &text);
    /// The URI's text: "h", "p", "k", "v", then "ks", "n", "s" when not
    /// empty, the relay and Bluetooth parts, then each set flag as "1".
    QString encode() const;
    QUrl uri() const;

    struct Changes {
        std::optional<bool> reconnect;
        std::optional<SessionRelayInvite> relay;
        std::optional<bool> relayFirst;
    };
    /// The invite with the given values replaced, every other one copied.
    SessionInvite copyWith(const Changes &changes) const;

    /// The stored key when there is one, else the PIN.
    QString joinCredential() const;
    /// "ws://" with the address (an IPv6 one in brackets) and the port.
    QString webSocketUri() const;

    friend bool operator==(const SessionInvite &, const SessionInvite &) = default;
};

/// How a device is reached on the LAN.
struct LanReachable {
    QString primary;
    int port = 0;
    /// Every address in dial order, normally starting with the primary.
    QStringList addresses;

    QString webSocketUri() const;
    /// The primary's URI, then those of the other addresses that differ
    /// from it, in list order, all on the same port.
    QStringList webSocketUris() const;
    friend bool operator==(const LanReachable &, const LanReachable &) = default;
};

/// "ws://" with the address (in brackets when it is an IPv6 one) and port.
QString webSocketUriOf(const QString &address, int port);

} // namespace kestrovale
