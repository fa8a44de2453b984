#include "kestrovale/session/random_url_secret.h"

#include <QByteArray>

#include <openssl/rand.h>

namespace kestrovale {

QString randomUrlSecret(int byteCount)
{
    if (byteCount <= 0)
        return {};
    QByteArray bytes(byteCount, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), byteCount) != 1)
        return {};
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding
                                              | QByteArray::OmitTrailingEquals));
}

} // namespace kestrovale
