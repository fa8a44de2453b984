/*
 * Plays the host end of a screen-code exchange over a WebSocket to the fake relay. `start` derives
 * the material, registers the handle and dials the room; from then on `onFrame` drives everything.
 * A hello fills `m_keys` and sends the share, and a later confirm is checked against those keys
 * and ends in a closed room or in `sendOffer`.
 */
#include "kestrovale/session/testing/fake_code_screen.h"

#include "kestrovale/session/code_rendezvous_exchange.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/relay_config.h"
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/testing/fake_relay.h"

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

std::optional<QString> textAt(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : jsonText(*found);
}

} // namespace

FakeCodeScreen::FakeCodeScreen(FakeRelay &relay, Script script) : m_relay(relay), m_script(std::move(script))
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &FakeCodeScreen::onFrame);
}

FakeCodeScreen::~FakeCodeScreen()
{
    m_socket.abort();
}

void FakeCodeScreen::start()
{
    // The scripted code has to normalize and derive successfully, as `value()` leaves no fallback
    // for one that does not.
    m_material = deriveScreenCodeMaterial(ScreenClaimCode::normalize(m_script.code)).value();
    // Registered before dialing, so the handle already resolves once the room has its host.
    m_relay.registerCode(m_material.lookupHandle, m_script.deviceId);
    QUrl room = m_relay.roomsBase();
    room.setPath(room.path() + u'/' + m_material.roomId);
    QNetworkRequest request(relayRoomUriFor(room));
    request.setRawHeader("x-kestrovale-role", "host");
    request.setRawHeader("x-kestrovale-host-token", "the-screens-host-token");
    request.setRawHeader("x-kestrovale-member-token", m_material.memberToken.toUtf8());
    m_socket.open(request);
}

void FakeCodeScreen::send(const QString &exchangeText)
{
    m_socket.sendTextMessage(
        QString::fromStdString(OrderedJson{{"t", "msg"}, {"body", toJsonString(exchangeText)}}.dump()));
}

void FakeCodeScreen::onFrame(const QString &text)
{
    const std::optional<CodeRoomMessage> message = codeRoomMessageOf(text);
    if (!message)
        return;
    const QString type = message->type();
    m_receivedTypes.append(type);
    if (type == u"hello"_s) {
        if (!m_script.answerHello)
            return;
        m_callerId = textAt(message->body, "from").value_or(QString());
        // Both sides must use the same label, ids and password scalar, or their confirmations
        // differ. The caller's id is known only from its hello, so the exchange cannot start
        // earlier.
        auto spake = Spake2::start(labelBytes(protocol_labels::codePake), m_callerId, m_script.deviceId,
                                   Spake2Role::b, m_material.passwordScalar);
        const std::optional<QByteArray> share = decodeSealBytes(
            textAt(message->body, "s").value_or(QString()));
        if (!spake || !share)
            return;
        // Kept before the share goes out, so the confirm that answers it finds the keys.
        m_keys = spake.value().complete(*share);
        for (int i = 0; i < m_script.noiseBeforeShare; ++i)
            send(QString::fromStdString(OrderedJson{{"v", 1}, {"t", "noise"}, {"i", i}}.dump()));
        send(QString::fromStdString(
            OrderedJson{{"v", 1}, {"t", "share"}, {"s", toJsonString(encodeSealBytes(spake.value().share()))}}
                .dump()));
        return;
    }
    // A confirm without a usable hello before it is ignored, though its type is already in
    // `m_receivedTypes`.
    if (type != u"confirm"_s || !m_keys)
        return;
    const std::optional<QByteArray> confirmation = decodeSealBytes(
        textAt(message->body, "c").value_or(QString()));
    // Recorded ahead of the scripted close, so a test can read the match even when
    // `closeOnConfirm` ends the room.
    m_confirmationMatched = confirmation && *confirmation == m_keys->confirmationA;
    if (m_script.closeOnConfirm != 0) {
        m_relay.closeRoom(m_material.roomId, m_script.closeOnConfirm);
        return;
    }
    if (!m_confirmationMatched) {
        m_relay.closeRoom(m_material.roomId, 4003);
        return;
    }
    // Sealing a short offer finishes before the call returns.
    QCoro::Task<> sending = sendOffer();
    static_cast<void>(sending);
}

QCoro::Task<> FakeCodeScreen::sendOffer()
{
    const QByteArray key = screenCodeOfferKey(m_keys->sharedKey).value();
    auto sealing = sealFrame(key, labelBytes(protocol_labels::codeOffer), m_script.offer.toUtf8());
    std::optional<SealedFrame> sealed = co_await sealing;
    if (!sealed)
        co_return;
    // The replacement always differs from the original and keeps the length: a body starting "AQ"
    // becomes "BQ", one starting "xQ" becomes "AQ".
    if (m_script.garbleOffer)
        sealed->body[0] = sealed->body[0] == u'A' ? u'B' : u'A';
    OrderedJson offer{{"v", 1}, {"t", "offer"}};
    QByteArray confirmation = m_keys->confirmationB;
    // Flipping the lowest bit keeps the length: a first byte of 0x40 goes out as 0x41.
    if (m_script.confirmation == Confirmation::wrong)
        confirmation[0] = static_cast<char>(confirmation[0] ^ 1);
    if (m_script.confirmation != Confirmation::missing)
        offer["c"] = toJsonString(encodeSealBytes(confirmation));
    offer["n"] = toJsonString(sealed->nonce);
    offer["box"] = toJsonString(sealed->body);
    send(QString::fromStdString(offer.dump()));
}

} // namespace kestrovale::testing
