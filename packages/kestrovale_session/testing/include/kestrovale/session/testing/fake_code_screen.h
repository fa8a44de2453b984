#pragma once

#include "kestrovale/session/screen_code_material.h"
#include "kestrovale/session/spake2.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebSocket>

#include <optional>

namespace kestrovale::testing {

class FakeRelay;

/// The screen's side of a code rendezvous, for the caller's tests on the
/// fake relay: it puts its code's handle in the relay's registry, holds
/// the code's room as its host, answers "hello" with its SPAKE2 share,
/// checks the caller's confirmation and sends its offer sealed. On a
/// confirmation that is not the caller's it has the relay close the room
/// with 4003, as a real screen's relay does. Its script makes it
/// misbehave in one way at a time.
class FakeCodeScreen final : public QObject
{
public:
    enum class Confirmation { right, wrong, missing };

    struct Script {
        /// The code the screen shows.
        QString code;
        QString deviceId = QStringLiteral("tv-lounge");
        /// The offer URI text it seals.
        QString offer;
        bool answerHello = true;
        /// Exchange messages of another type sent just before the share.
        int noiseBeforeShare = 0;
        Confirmation confirmation = Confirmation::right;
        /// Close the room with this code instead of answering any
        /// confirmation (0: answer).
        int closeOnConfirm = 0;
        /// The sealed body is changed in one character.
        bool garbleOffer = false;
    };

    FakeCodeScreen(FakeRelay &relay, Script script);
    ~FakeCodeScreen() override;

    /// Registers the handle and dials the room; the room is held once
    /// `FakeRelay::hostPresent` of `material().roomId` is true.
    void start();
    /// Valid after `start`.
    const ScreenCodeMaterial &material() const { return m_material; }

    /// The types of the exchange messages that reached it, in order.
    const QStringList &receivedTypes() const { return m_receivedTypes; }
    /// The "from" of the caller's hello.
    const QString &callerId() const { return m_callerId; }
    /// Whether the caller's confirmation was the right one.
    bool confirmationMatched() const { return m_confirmationMatched; }

private:
    void onFrame(const QString &text);
    QCoro::Task<> sendOffer();
    void send(const QString &exchangeText);

    FakeRelay &m_relay;
    Script m_script;
    ScreenCodeMaterial m_material;
    QWebSocket m_socket;
    std::optional<Spake2Keys> m_keys;
    QStringList m_receivedTypes;
    QString m_callerId;
    bool m_confirmationMatched = false;
};

} // namespace kestrovale::testing
