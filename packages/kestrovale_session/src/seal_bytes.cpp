#include "kestrovale/session/seal_bytes.h"

namespace kestrovale {

namespace {

constexpr auto urlForm = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

/// The six bits of a base64url character Qt has already accepted.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '-' ? 62 : 63;
}

/// Whether the unpadded text is the one an encoder writes: no lone last
/// character, and no low bits set in the last one that no byte fills.
bool isCanonical(QByteArrayView unpadded)
{
    switch (unpadded.size() % 4) {
    case 1:
        return false;
    case 2:
        return (valueOf(unpadded.back()) & 0x0f) == 0;
    case 3:
        return (valueOf(unpadded.back()) & 0x03) == 0;
    default:
        return true;
    }
}

} // namespace

QString encodeSealBytes(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toBase64(urlForm));
}

std::optional<QByteArray> decodeSealBytes(QStringView text)
{
    // A character outside Latin-1 would become "?", which base64url refuses.
    const QByteArray latin1 = text.toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(
        latin1, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Qt lets a lone last character or stray low bits through; only the
    // one text that encodes these bytes is taken, so that no second text
    // stands for the same key or frame.
    QByteArrayView unpadded = latin1;
    while (unpadded.endsWith('='))
        unpadded.chop(1);
    if (!isCanonical(unpadded))
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace kestrovale
