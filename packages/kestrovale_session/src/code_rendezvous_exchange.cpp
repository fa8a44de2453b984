/*
 * Turns registry answers, room frames and the key exchange behind a screen code into typed
 * results. One exchange runs in a fixed order: start builds the SPAKE2 state, hello gives the
 * first message, takeShare uses the peer's share to fill m_keys, and takeOffer checks the peer's
 * confirmation before it opens the sealed offer. Input that does not parse ends as an empty
 * optional or an outcome value.
 */
#include "kestrovale/session/code_rendezvous_exchange.h"

#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/relay_config.h"
#include "kestrovale/session/seal_bytes.h"
#include "wire_json.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

constexpr qsizetype offerKeyBytes = 32;

/// The text of UTF-8 bytes; none for anything that is not UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, where a stateful
    // decoder would keep it for a following call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens as the result is turned into a QString, so hasError says something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> textAt(const OrderedJson &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : jsonText(*found);
}

std::optional<QString> textAt(const wire::WireValue &object, const char *key)
{
    const wire::WireValue *found = object.find(key);
    return found && found->is_string() ? std::optional(found->text()) : std::nullopt;
}

/// A non-empty base64url value of a message.
std::optional<QByteArray> bytesAt(const OrderedJson &object, const char *key)
{
    const std::optional<QString> text = textAt(object, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return decodeSealBytes(*text);
}

// A base path of "/r" or "/r/" with the segment "x" gives "/r/x" either way, so a trailing slash
// adds no empty segment.
QUrl withPathSegment(QUrl url, const QString &segment)
{
    const QString path = url.path();
    url.setPath(path.endsWith(u'/') ? QString(path + segment) : QString(path + u'/' + segment));
    return url;
}

} // namespace

// The body matters for 200 and 410 only. An unlisted status, or a 200 without a non-empty text
// deviceId, gives the default-constructed verdict.
CodeRegistryVerdict codeRegistryVerdict(int status, QByteArrayView body)
{
    const std::optional<QString> text = strictUtf8(body);
    std::optional<wire::WireDocument> object = text ? wire::parseWireDocument(*text) : std::nullopt;
    // An answer that is no JSON object reads as one without keys.
    const wire::WireDocument answerDocument = object ? std::move(*object)
                                                     : wire::WireDocument::of(OrderedJson::object());
    const wire::WireValue &answer = answerDocument.root();
    switch (status) {
    case 200: {
        std::optional<QString> deviceId = textAt(answer, "deviceId");
        if (!deviceId || deviceId->isEmpty())
            return {};
        return {.deviceId = std::move(deviceId), .outcome = CodeRendezvousOutcome::resolved};
    }
    case 404:
        return {.outcome = CodeRendezvousOutcome::noSuchCode};
    case 410:
        // A body of {"error":"withdrawn"} means screenTaken. Another error text, a missing key or
        // an unreadable body compares unequal and falls to codeExpired.
        return {.outcome = textAt(answer, "error") == u"withdrawn"_s ? CodeRendezvousOutcome::screenTaken
                                                                     : CodeRendezvousOutcome::codeExpired};
    case 426:
        return {.outcome = CodeRendezvousOutcome::appOutdated};
    case 429:
        return {.outcome = CodeRendezvousOutcome::tooManyAttempts};
    default:
        return {};
    }
}

QUrl codeRegistryUri(const QUrl &rendezvousBase, const QString &lookupHandle)
{
    return relayRoomUriFor(withPathSegment(rendezvousBase, lookupHandle));
}

QUrl codeRoomUri(const QUrl &rendezvousBase, const QString &roomId)
{
    return relayRoomUriFor(withPathSegment(relayRoomsBaseFor(rendezvousBase), roomId));
}

// A body without a text "t" gives an empty type, so callers compare types without handling a
// missing one.
QString CodeRoomMessage::type() const
{
    return textAt(body, "t").value_or(QString());
}

// The body is JSON text carried as a string inside the frame's own JSON, so it is parsed
// separately. For example, a frame with "t" set to "msg" and "body" set to the text
// {"v":1,"t":"hello"} gives a message of type hello. A missing "from" does not reject the message;
// it just stays empty.
std::optional<CodeRoomMessage> codeRoomMessageOf(QStringView frameText)
{
    const std::optional<wire::WireDocument> frameDocument = wire::parseWireDocument(frameText);
    if (!frameDocument)
        return std::nullopt;
    // This points into frameDocument, which therefore has to stay alive until the last textAt
    // below.
    const wire::WireValue *frame = &frameDocument->root();
    if (textAt(*frame, "t") != u"msg"_s)
        return std::nullopt;
    const std::optional<QString> bodyText = textAt(*frame, "body");
    if (!bodyText)
        return std::nullopt;
    std::optional<OrderedJson> body = wire::parseWireObject(*bodyText);
    if (!body)
        return std::nullopt;
    const auto version = body->find("v");
    // The version must be stored as an integer: the string "1" is refused just like the number 2.
    if (version == body->end() || !version->is_number_integer() || version->get<qint64>() != 1)
        return std::nullopt;
    return CodeRoomMessage{.body = std::move(*body), .from = textAt(*frame, "from")};
}

QString codeRoomFrameOf(const OrderedJson &message)
{
    // Dumping the message first makes "body" a string, the form codeRoomMessageOf asks for; a
    // nested object there would be refused.
    const OrderedJson frame{{"t", "msg"}, {"body", message.dump()}};
    return QString::fromStdString(frame.dump());
}

std::optional<QByteArray> screenCodeOfferKey(QByteArrayView sharedKey)
{
    // The shared key does not seal anything itself. HKDF, with no salt and the offer label as
    // info, derives a separate key of 32 bytes from it.
    auto key = crypto::hkdfSha256(sharedKey, {}, labelBytes(protocol_labels::codeOffer), offerKeyBytes);
    if (!key)
        return std::nullopt;
    return std::move(key).value();
}

CodeExchange::CodeExchange(Spake2 spake, QString fromDeviceId, QString screenDeviceId)
    : m_spake(std::move(spake)), m_fromDeviceId(std::move(fromDeviceId)),
      m_screenDeviceId(std::move(screenDeviceId))
{
}

std::optional<CodeExchange> CodeExchange::start(const ScreenCodeMaterial &material,
                                                const QString &fromDeviceId, const QString &screenDeviceId)
{
    // This side takes role a, and both device ids go into the exchange. The role decides the
    // confirmations: takeShare sends confirmationA, and takeOffer expects confirmationB.
    auto spake = Spake2::start(labelBytes(protocol_labels::codePake), fromDeviceId, screenDeviceId,
                               Spake2Role::a, material.passwordScalar);
    if (!spake)
        return std::nullopt;
    return CodeExchange(std::move(spake).value(), fromDeviceId, screenDeviceId);
}

OrderedJson CodeExchange::hello() const
{
    return OrderedJson{{"v", 1},
                       {"t", "hello"},
                       {"from", toJsonString(m_fromDeviceId)},
                       {"s", toJsonString(encodeSealBytes(m_spake.share()))}};
}

Result<OrderedJson, CodeRendezvousOutcome> CodeExchange::takeShare(const OrderedJson &share)
{
    const std::optional<QByteArray> peerShare = bytesAt(share, "s");
    if (!peerShare)
        return CodeRendezvousOutcome::unreachable;
    // If completing fails, m_keys stays empty, and takeOffer then refuses whatever offer it is
    // given.
    m_keys = m_spake.complete(*peerShare);
    if (!m_keys)
        return CodeRendezvousOutcome::unreachable;
    return OrderedJson{{"v", 1},
                       {"t", "confirm"},
                       {"c", toJsonString(encodeSealBytes(m_keys->confirmationA))}};
}

QCoro::Task<CodeRendezvousResult> CodeExchange::takeOffer(OrderedJson offer) const
{
    if (!m_keys)
        co_return CodeRendezvousResult{};
    const std::optional<QByteArray> confirmation = bytesAt(offer, "c");
    // constantTimeEquals visits every byte of equal lengths; a length
    // differs openly, as it says nothing of Ke.
    if (!confirmation || !crypto::constantTimeEquals(*confirmation, m_keys->confirmationB))
        co_return CodeRendezvousResult{.outcome = CodeRendezvousOutcome::wrongCode};
    // From here on the peer has shown that it reached the same keys, so the code was right. Later
    // failures return the default result and not wrongCode.
    const std::optional<QString> nonce = textAt(offer, "n");
    const std::optional<QString> box = textAt(offer, "box");
    const std::optional<QByteArray> key = screenCodeOfferKey(m_keys->sharedKey);
    if (!nonce || !box || !key)
        co_return CodeRendezvousResult{};
    // The offer label is used twice, as the HKDF info of the key and as the data bound to the box.
    // Changing it on one end makes opening fail.
    auto opening = openFrame(*key, labelBytes(protocol_labels::codeOffer), *nonce, *box);
    const std::optional<QByteArray> plaintext = co_await opening;
    const std::optional<QString> text = plaintext ? strictUtf8(*plaintext) : std::nullopt;
    std::optional<ScreenOffer> parsed = text ? ScreenOffer::parse(*text) : std::nullopt;
    // Even a box that opens must name the screen this exchange was started for; an offer with
    // another device id is not resolved.
    if (!parsed || parsed->deviceId != m_screenDeviceId)
        co_return CodeRendezvousResult{};
    co_return CodeRendezvousResult{.offer = std::move(parsed), .outcome = CodeRendezvousOutcome::resolved};
}

// For the case that no message came: a refusal by the room counts as a wrong code, plain silence
// as unreachable.
CodeRendezvousOutcome CodeExchange::withoutMessage(bool roomRefused)
{
    return roomRefused ? CodeRendezvousOutcome::wrongCode : CodeRendezvousOutcome::unreachable;
}

} // namespace kestrovale
