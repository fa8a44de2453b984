/*
 * Packs a session invite into a JSON envelope that only a holder of the token can open, and
 * unpacks it again. Both directions derive the same AES-256-GCM key from the token and
 * authenticate the sender name along with the box. Opening parses the envelope, decodes its fields
 * and tries the tokens listed for the sender; the replay guard is asked last, once a box has
 * authenticated. A refusal at any step gives an empty result that doesn't say which step refused.
 */
#include "kestrovale/session/sealed_dial.h"

#include "kestrovale/core/json.h"
#include "kestrovale/session/crypto/aead.h"
#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "wire_json.h"

#include <QStringDecoder>

namespace kestrovale {
namespace {

constexpr qint64 envelopeVersion = 2;
// The usual 96-bit nonce of GCM. It encodes to 16 base64url characters without padding.
constexpr qsizetype nonceBytes = 12;

// The labels are fixed, so both ends reach the same key from the token alone. The 32 is the key
// size in bytes that AES-256 needs.
std::optional<QByteArray> dialKeyOf(const QString &token)
{
    Result<QByteArray, crypto::CryptoError> key = crypto::hkdfSha256(
        token.toUtf8(), labelBytes(protocol_labels::dialSalt), labelBytes(protocol_labels::dialInfo), 32);
    return key ? std::optional(std::move(key).value()) : std::nullopt;
}

// The sender name travels in the clear. Binding it here makes the box fail to open once the name
// is changed, even under the right token.
QByteArray additionalDataOf(const QString &from)
{
    return labelBytes(protocol_labels::dialPrefix) + from.toUtf8();
}

// A JSON integer: a real, even a whole one, is none.
std::optional<qint64> jsonIntegerOf(const wire::WireValue *value)
{
    return value && value->is_number_integer() ? std::optional(value->integer()) : std::nullopt;
}

// A missing field and one of another type both come back empty, so callers need only one check.
std::optional<QString> textField(const wire::WireValue &object, const char *key)
{
    const wire::WireValue *value = object.find(key);
    return value && value->is_string() ? std::optional(value->text()) : std::nullopt;
}

struct SealedPlaintext {
    SessionInvite invite;
    qint64 sealedAtMs = 0;
};

std::optional<SealedPlaintext> readPlaintext(const QByteArray &bytes)
{
    // Malformed UTF-8 refuses the plaintext; without the error check it would pass on as
    // replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(text);
    if (!document)
        return std::nullopt;
    const wire::WireValue &object = document->root();
    const std::optional<QString> uri = textField(object, "invite");
    const std::optional<qint64> sealedAtMs = jsonIntegerOf(object.find("ts"));
    std::optional<SessionInvite> invite = uri ? SessionInvite::parse(*uri) : std::nullopt;
    if (!invite || !sealedAtMs)
        return std::nullopt;
    return SealedPlaintext{.invite = std::move(*invite), .sealedAtMs = *sealedAtMs};
}

} // namespace

std::optional<QString> SealedDial::seal(const QString &from, const SessionInvite &invite,
                                        const QString &token, const WallClock &clock)
{
    // Drawn anew for each call: the key is the same for every dial under one token, and GCM loses
    // its protection when a nonce repeats under one key.
    const Result<QByteArray, crypto::CryptoError> nonce = crypto::secureRandomBytes(nonceBytes);
    const std::optional<QByteArray> key = dialKeyOf(token);
    if (!nonce || !key)
        return std::nullopt;
    const OrderedJson plaintext{{"invite", toJsonString(invite.encode())},
                                {"ts", clock.currentUtc().millisecondsSinceEpoch()}};
    const Result<QByteArray, crypto::CryptoError> box = crypto::aeadSeal(
        crypto::AeadCipher::aes256Gcm, *key, *nonce, additionalDataOf(from),
        QByteArray::fromStdString(plaintext.dump()));
    if (!box)
        return std::nullopt;
    // The name and the nonce stay readable because the receiver needs both before it can decrypt:
    // the name to list its tokens, the nonce for the cipher.
    const OrderedJson envelope{{"v", envelopeVersion},
                               {"from", toJsonString(from)},
                               {"n", toJsonString(encodeSealBytes(*nonce))},
                               {"box", toJsonString(encodeSealBytes(*box))}};
    return fromJsonString(envelope.dump());
}

std::optional<OpenedDial> SealedDial::open(const QString &envelope, const DialTokenLister &tokens,
                                           SealedDialReplayGuard &guard)
{
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(envelope);
    if (!document)
        return std::nullopt;
    const wire::WireValue &object = document->root();
    const std::optional<qint64> version = jsonIntegerOf(object.find("v"));
    const std::optional<QString> from = textField(object, "from");
    const std::optional<QString> nonceText = textField(object, "n");
    const std::optional<QString> boxText = textField(object, "box");
    // An absent version compares unequal to 2 and is refused like a wrong one.
    if (version != envelopeVersion || !from || !nonceText || !boxText)
        return std::nullopt;
    const std::optional<QByteArray> nonce = decodeSealBytes(*nonceText);
    const std::optional<QByteArray> box = decodeSealBytes(*boxText);
    if (!nonce || nonce->size() != nonceBytes || !box || !tokens)
        return std::nullopt;
    const QByteArray additionalData = additionalDataOf(*from);
    for (const QString &token : tokens(*from)) {
        const std::optional<QByteArray> key = dialKeyOf(token);
        // A token that yields no key or does not fit the box is passed over, as a later one may
        // still open it.
        if (!key)
            continue;
        const Result<QByteArray, crypto::CryptoError> plaintext = crypto::aeadOpen(
            crypto::AeadCipher::aes256Gcm, *key, *nonce, additionalData, *box);
        if (!plaintext)
            continue;
        // Only the token that authenticates it decides; a second token
        // cannot open the same bytes.
        std::optional<SealedPlaintext> sealed = readPlaintext(*plaintext);
        // The order matters: admit() records the nonce, so it must run only for plaintext that
        // authenticated and could be read. Otherwise junk envelopes would fill the guard's limited
        // room.
        if (!sealed || !guard.admit(*nonceText, sealed->sealedAtMs))
            return std::nullopt;
        return OpenedDial{.senderId = *from, .token = token, .invite = std::move(sealed->invite)};
    }
    return std::nullopt;
}

} // namespace kestrovale
