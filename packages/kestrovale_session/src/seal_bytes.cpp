#include "kestrovale/session/seal_bytes.h"

namespace kestrovale {

namespace {

constexpr auto urlForm = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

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
    if (decoded.decoded.toBase64(urlForm) != unpadded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace kestrovale
