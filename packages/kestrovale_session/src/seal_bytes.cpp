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
    return std::move(*decoded);
}

} // namespace kestrovale
