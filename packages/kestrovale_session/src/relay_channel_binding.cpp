#include "kestrovale/session/relay_channel_binding.h"

#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <QCryptographicHash>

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
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(protocol_labels::relayPakeBinding.data(),
                                static_cast<qsizetype>(protocol_labels::relayPakeBinding.size())));
    hash.addData(*key);
    hash.addData(roomId.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace kestrovale
