#include "kestrovale/session/relay_channel_binding.h"

#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

namespace kestrovale {

namespace {

constexpr qsizetype roomKeyBytes = 32;

} // namespace

std::optional<QString> relayChannelBinding(const QString &roomKeyText, const QString &roomId)
{
    const auto key = decodeSealBytes(roomKeyText);
    if (!key || key->size() != roomKeyBytes)
        return std::nullopt;
    // The key has a fixed length, so label, key and id cannot run into each other.
    const QByteArray hashed = labelBytes(protocol_labels::relayPakeBinding) + *key + roomId.toUtf8();
    const auto digest = crypto::sha256(hashed);
    if (!digest)
        return std::nullopt;
    return QString::fromLatin1(digest->toHex());
}

} // namespace kestrovale
