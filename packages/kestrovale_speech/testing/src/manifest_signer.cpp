#include "kestrovale/speech/testing/manifest_signer.h"

#include "kestrovale/core/json.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>

#include <stdexcept>

namespace kestrovale::testing {

namespace {

QByteArray fixedWidth(const BIGNUM *number)
{
    QByteArray bytes(32, '\0');
    BN_bn2binpad(number, reinterpret_cast<unsigned char *>(bytes.data()), 32);
    return bytes;
}

const BIGNUM *groupOrder()
{
    static EC_GROUP *group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
    return EC_GROUP_get0_order(group);
}

QString encode(const QByteArray &raw)
{
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

struct ManifestSigner::Key {
    EVP_PKEY *key = nullptr;
    ~Key() { EVP_PKEY_free(key); }
};

ManifestSigner::ManifestSigner() : m_key(std::make_unique<Key>())
{
    m_key->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!m_key->key)
        throw std::runtime_error("P-256 key generation failed");
}

ManifestSigner::~ManifestSigner() = default;

QString ManifestSigner::publicKeyHex() const
{
    unsigned char point[65];
    size_t length = 0;
    EVP_PKEY_get_octet_string_param(m_key->key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, sizeof point,
                                    &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(point), qsizetype(length)).toHex());
}

QString ManifestSigner::sign(const QString &payload, const QByteArray &contextLine) const
{
    const QByteArray message = contextLine + payload.toUtf8();
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    size_t length = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_key->key);
    EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char *>(message.constData()),
                   size_t(message.size()));
    QByteArray der(qsizetype(length), '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char *>(der.data()), &length,
                   reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
    EVP_MD_CTX_free(context);

    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    ECDSA_SIG *pair = d2i_ECDSA_SIG(nullptr, &cursor, long(length));
    const BIGNUM *r = ECDSA_SIG_get0_r(pair);
    BIGNUM *s = BN_dup(ECDSA_SIG_get0_s(pair));
    BIGNUM *half = BN_dup(groupOrder());
    BN_rshift1(half, half);
    if (BN_cmp(s, half) > 0)
        BN_sub(s, groupOrder(), s); // the verifier takes only the low s
    const QByteArray raw = fixedWidth(r) + fixedWidth(s);
    BN_free(half);
    BN_free(s);
    ECDSA_SIG_free(pair);
    return encode(raw);
}

QString ManifestSigner::withHighS(const QString &signature)
{
    const QByteArray raw = QByteArray::fromBase64(signature.toLatin1(), QByteArray::Base64UrlEncoding);
    BIGNUM *s = BN_bin2bn(reinterpret_cast<const unsigned char *>(raw.constData()) + 32, 32, nullptr);
    BN_sub(s, groupOrder(), s);
    const QByteArray high = raw.left(32) + fixedWidth(s);
    BN_free(s);
    return encode(high);
}

QString ManifestSigner::envelope(const QString &payload, const QString &keyId) const
{
    OrderedJson envelope = OrderedJson::object();
    envelope["payload"] = toJsonString(payload);
    envelope["keyId"] = toJsonString(keyId);
    envelope["sig"] = toJsonString(sign(payload));
    return fromJsonString(envelope.dump());
}

ManifestTrust ManifestSigner::trust(ManifestUrlRule urls) const
{
    return {.verificationKeys = {{QStringLiteral("k1"), publicKeyHex()}},
            .contextLine = QByteArray(testContextLine),
            .urls = std::move(urls)};
}

} // namespace kestrovale::testing
