#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/device_kind.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// The part a joiner asks for in a show.
enum class SessionRole { host, display, controller };
constexpr auto enumNamesOf(SessionRole)
{
    return enumNameList(u"SessionRole", {u"host", u"display", u"controller"});
}

/// The protocol version this system speaks.
inline constexpr qint64 sessionProtocolVersion = 4;

/// "hello": the first message of a joiner or a caller on a new connection.
struct SessionHello {
    static constexpr QStringView tag = u"hello";

    /// The sender's protocol version; a call travels it plus 2 on the wire.
    qint64 version = sessionProtocolVersion;
    QString id;
    QString name;
    SessionRole role = SessionRole::display;
    DeviceKind kind = DeviceKind::unknown;
    /// The credential proof; empty when the pairing key exchange is used.
    QString sec;
    /// The sender's share of the pairing-code key exchange.
    QString pk;
    /// The hello opens a screen call rather than a join.
    bool call = false;
    friend bool operator==(const SessionHello &, const SessionHello &) = default;
};

/// "callReady": the host has checked the caller, who may place its call.
struct SessionCallReady {
    static constexpr QStringView tag = u"callReady";

    QString hostId;
    QString hostName;
    /// The host's key confirmation.
    QString mac;
    friend bool operator==(const SessionCallReady &, const SessionCallReady &) = default;
};

/// "call": the caller's own invite, by which the called device joins it.
struct SessionCall {
    static constexpr QStringView tag = u"call";

    QString invite;
    friend bool operator==(const SessionCall &, const SessionCall &) = default;
};

/// "auth": the host's key-exchange shares, one per credential it accepts
/// and the rest decoys (1 to 3 on the wire).
struct SessionAuthChallenge {
    static constexpr QStringView tag = u"auth";

    QStringList shares;
    friend bool operator==(const SessionAuthChallenge &, const SessionAuthChallenge &) = default;
};

/// "authOk": the joiner's key confirmations, in the order of the shares.
struct SessionAuthConfirm {
    static constexpr QStringView tag = u"authOk";

    QStringList confirmations;
    friend bool operator==(const SessionAuthConfirm &, const SessionAuthConfirm &) = default;
};

/// "welcome": the joiner is admitted.
struct SessionWelcome {
    static constexpr QStringView tag = u"welcome";

    DeviceKind kind = DeviceKind::unknown;
    /// The version the host settled on for this member.
    qint64 version = sessionProtocolVersion;
    QString hostId;
    QString hostName;
    QString session;
    /// A token for later joins without the code.
    std::optional<QString> pairingToken;
    QString mac;
    friend bool operator==(const SessionWelcome &, const SessionWelcome &) = default;
};

/// "bye": the connection ends ("unauthorized", "no room", "host closed"...).
struct SessionBye {
    static constexpr QStringView tag = u"bye";

    std::optional<QString> reason;
    friend bool operator==(const SessionBye &, const SessionBye &) = default;
};

/// "kex": one end's ephemeral public key of the channel key exchange.
struct SessionKeyOffer {
    static constexpr QStringView tag = u"kex";

    QString key;
    friend bool operator==(const SessionKeyOffer &, const SessionKeyOffer &) = default;
};

/// "enc": one sealed message, nonce and body in their text form.
struct SessionEncryptedFrame {
    static constexpr QStringView tag = u"enc";

    QString nonce;
    QString body;
    friend bool operator==(const SessionEncryptedFrame &, const SessionEncryptedFrame &) = default;
};

} // namespace kestrovale
