// A sealed dial on any input: opening never crashes, and no altered
// envelope opens. Whatever opens must carry the sender, nonce, sealed box
// and invite of the one envelope sealed here (its text may differ only in
// what JSON and base64url leave free: spacing, key order, padding). The
// first byte chooses the test. Even: the rest is an envelope text. Odd: the
// rest is pairs of (place, byte) written over the sealed envelope's text.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/session/crypto/aead.h"
#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kestrovale;

namespace {

const QString sender = QStringLiteral("desk-7");
const QString token = QStringLiteral("proof-token-1");
constexpr qint64 sealedAtMs = 1'750'000'000'000;

class FixedClock final : public WallClock
{
public:
    DateTime currentUtc() const override { return DateTime::fromMillisecondsSinceEpoch(sealedAtMs, true); }
};

SessionInvite invite()
{
    return {.host = QStringLiteral("192.168.1.20"),
            .port = 40123,
            .pin = QStringLiteral("4821"),
            .version = 4};
}

const QByteArray nonce(12, '\x21');

QByteArray box()
{
    const QByteArray key = crypto::hkdfSha256(token.toUtf8(), labelBytes(protocol_labels::dialSalt),
                                              labelBytes(protocol_labels::dialInfo), 32)
                               .value();
    const OrderedJson plaintext{{"invite", toJsonString(invite().encode())}, {"ts", sealedAtMs}};
    return crypto::aeadSeal(crypto::AeadCipher::aes256Gcm, key, nonce,
                            QByteArray(labelBytes(protocol_labels::dialPrefix) + sender.toUtf8()),
                            QByteArray::fromStdString(plaintext.dump()))
        .value();
}

const QByteArray sealedBox = box();

QByteArray envelope()
{
    const OrderedJson json{{"v", 2},
                           {"from", toJsonString(sender)},
                           {"n", toJsonString(encodeSealBytes(nonce))},
                           {"box", toJsonString(encodeSealBytes(sealedBox))}};
    return QByteArray::fromStdString(json.dump());
}

const QByteArray sealedEnvelope = envelope();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QByteArray text = sealedEnvelope;
    if (data[0] % 2 == 0) {
        text = rest;
    } else {
        for (qsizetype at = 0; at + 1 < rest.size(); at += 2)
            text[quint8(rest[at]) % text.size()] = rest[at + 1];
    }
    SealedDialReplayGuard guard({.clock = std::make_shared<FixedClock>(), .path = {}});
    // Every sender is offered the token, so only the envelope's own
    // binding can refuse a changed sender.
    const DialTokenLister tokens = [](const QString &) {
        return QStringList{QStringLiteral("other"), token};
    };
    const QString envelopeText = QString::fromUtf8(text);
    const std::optional<OpenedDial> opened = SealedDial::open(envelopeText, tokens, guard);
    if (!opened)
        return 0;
    const OrderedJson json = parseJson(envelopeText);
    KESTROVALE_FUZZ_CHECK(opened->senderId == sender && opened->token == token, envelopeText);
    KESTROVALE_FUZZ_CHECK(opened->invite == invite(), envelopeText);
    KESTROVALE_FUZZ_CHECK(decodeSealBytes(fromJsonString(json["n"].get<std::string>())) == nonce,
                          envelopeText);
    KESTROVALE_FUZZ_CHECK(decodeSealBytes(fromJsonString(json["box"].get<std::string>())) == sealedBox,
                          envelopeText);
    KESTROVALE_FUZZ_CHECK(!SealedDial::open(envelopeText, tokens, guard), envelopeText);
    return 0;
}
