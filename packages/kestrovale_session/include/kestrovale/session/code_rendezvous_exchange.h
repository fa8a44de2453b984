#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/result.h"
#include "kestrovale/session/screen_code_material.h"
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/spake2.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

/// The caller's side of a screen-code rendezvous, without the network: the
/// registry's answer, the relay room's frames and the four exchange
/// messages. `ScreenCodeRendezvous` drives them over HTTP and a WebSocket.
namespace kestrovale {

/// How turning a typed code into a screen offer ended.
enum class CodeRendezvousOutcome {
    /// The offer arrived, opened and names the screen the registry named.
    resolved,
    /// The registry knows no such code (404).
    noSuchCode,
    /// The screen's confirmation was missing or wrong, or the relay refused
    /// the room (close code 4003) before the offer came.
    wrongCode,
    /// The code's time is over (410 with any "error" but "withdrawn").
    codeExpired,
    /// The screen withdrew the code (410 with "error" "withdrawn").
    screenTaken,
    /// The registry wants a newer app (426).
    appOutdated,
    /// The registry turns this caller away for a while (429).
    tooManyAttempts,
    /// Everything else: no answer, another status, a room not joined, a
    /// message late or malformed, a failed SPAKE2 step, an offer that does
    /// not open, parse or name the screen.
    unreachable,
};
constexpr auto enumNamesOf(CodeRendezvousOutcome)
{
    return enumNameList(u"CodeRendezvousOutcome",
                        {u"resolved", u"noSuchCode", u"wrongCode", u"codeExpired", u"screenTaken",
                         u"appOutdated", u"tooManyAttempts", u"unreachable"});
}

/// The offer (only with `resolved`) and the outcome.
struct CodeRendezvousResult {
    std::optional<ScreenOffer> offer;
    CodeRendezvousOutcome outcome = CodeRendezvousOutcome::unreachable;
    friend bool operator==(const CodeRendezvousResult &, const CodeRendezvousResult &) = default;
};

/// What the registry's answer means: the screen's device id to go on with
/// (only on 200 with a non-empty "deviceId"), else the outcome it ends in.
struct CodeRegistryVerdict {
    std::optional<QString> deviceId;
    CodeRendezvousOutcome outcome = CodeRendezvousOutcome::unreachable;
};

/// The registry's status and body (UTF-8 JSON; anything but an object
/// reads as an empty one).
CodeRegistryVerdict codeRegistryVerdict(int status, QByteArrayView body);

/// The registry's address of a handle: the base, "/" unless its path ends
/// with one, the handle; the base's query with "pv" set to "4".
QUrl codeRegistryUri(const QUrl &rendezvousBase, const QString &lookupHandle);
/// The relay room of a code, beside the registry ("rooms" for "codes"),
/// with "pv" set to "4".
QUrl codeRoomUri(const QUrl &rendezvousBase, const QString &roomId);

/// One exchange message that came through the room.
struct CodeRoomMessage {
    OrderedJson body;
    std::optional<QString> from;
    /// The message's "t", empty when it has none.
    QString type() const;
};

/// The exchange message of a relay frame: only {"t": "msg", "body": text}
/// whose body is a JSON object with "v" 1; the sender when "from" is text.
std::optional<CodeRoomMessage> codeRoomMessageOf(QStringView frameText);
/// The relay frame that carries one exchange message.
QString codeRoomFrameOf(const OrderedJson &message);

/// The key the screen seals its offer under: HKDF-SHA256 of SPAKE2's Ke,
/// 32 bytes; none when the crypto layer fails.
std::optional<QByteArray> screenCodeOfferKey(QByteArrayView sharedKey);

/// The caller's SPAKE2 run (role a) and what it sends and expects. Never
/// throws: every bad message ends in an outcome.
class CodeExchange
{
public:
    /// A run between the caller and the screen the registry named; none
    /// when SPAKE2 cannot start.
    static std::optional<CodeExchange> start(const ScreenCodeMaterial &material, const QString &fromDeviceId,
                                             const QString &screenDeviceId);

    /// Message 1: {"v": 1, "t": "hello", "from", "s"}.
    OrderedJson hello() const;
    /// Message 3 ({"v": 1, "t": "confirm", "c"}) for the screen's "share";
    /// `unreachable` when its share does not decode or SPAKE2 fails.
    Result<OrderedJson, CodeRendezvousOutcome> takeShare(const OrderedJson &share);
    /// The end for the screen's "offer" (only after `takeShare`): a
    /// confirmation that is not the screen's is `wrongCode`; an offer that
    /// does not open, parse or name the screen is `unreachable`.
    QCoro::Task<CodeRendezvousResult> takeOffer(OrderedJson offer) const;
    /// The end when an awaited message never came: `wrongCode` when the
    /// relay refused the room, else `unreachable`.
    static CodeRendezvousOutcome withoutMessage(bool roomRefused);

private:
    CodeExchange(Spake2 spake, QString fromDeviceId, QString screenDeviceId);
    Spake2 m_spake;
    QString m_fromDeviceId;
    QString m_screenDeviceId;
    std::optional<Spake2Keys> m_keys;
};

} // namespace kestrovale
