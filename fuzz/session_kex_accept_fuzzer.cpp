// A peer's key offer on any text: accepting never crashes and gives either
// nothing or a channel with two 32-byte keys and a 64-hex-digit id, and
// gives a channel exactly when the text is base64url of a P-256 point.
// The first byte chooses the side (even: host).
#include "fuzz_check.h"
#include "kestrovale/session/crypto/p256.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "kestrovale/session/seal_bytes.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const LanKeyExchange own = *LanKeyExchange::generate();
    static const QRegularExpression channelId(QStringLiteral("^[0-9a-f]{64}$"));
    const bool isHost = data[0] % 2 == 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const std::optional<LanChannel> channel = own.accept(text, isHost);
    const std::optional<QByteArray> bytes = decodeSealBytes(text);
    const bool isPoint = bytes && crypto::P256PublicKey::fromSec1(*bytes).ok();
    KESTROVALE_FUZZ_CHECK(channel.has_value() == isPoint, text);
    if (!channel)
        return 0;
    KESTROVALE_FUZZ_CHECK(channelId.match(channel->channelId()).hasMatch(), channel->channelId());
    KESTROVALE_FUZZ_CHECK(channel->sendKey().size() == 32 && channel->receiveKey().size() == 32, text);
    KESTROVALE_FUZZ_CHECK(channel->sendKey() != channel->receiveKey(), text);
    return 0;
}
