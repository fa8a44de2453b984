#include "kestrovale/speech/model_manifest.h"

#include <QRegularExpression>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

template <typename T, void (*Free)(T *)>
struct Freeing {
    void operator()(T *pointer) const { Free(pointer); }
};
using BigNumber = std::unique_ptr<BIGNUM, Freeing<BIGNUM, BN_free>>;
using Group = std::unique_ptr<EC_GROUP, Freeing<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Freeing<EC_POINT, EC_POINT_free>>;
using Signature = std::unique_ptr<ECDSA_SIG, Freeing<ECDSA_SIG, ECDSA_SIG_free>>;
using Key = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY, EVP_PKEY_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Freeing<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Freeing<EVP_MD_CTX, EVP_MD_CTX_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Freeing<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Freeing<OSSL_PARAM, OSSL_PARAM_free>>;

constexpr int coordinateBytes = 32;
constexpr int pointBytes = 1 + 2 * coordinateBytes;

std::optional<QByteArray> decodeSignature(const QString &text)
{
    static const QRegularExpression form(u"^[A-Za-z0-9_-]*={0,2}$"_s);
    if (text.isEmpty() || !form.match(text).hasMatch())
        return std::nullopt;
    QString unpadded = text;
    while (unpadded.endsWith(u'='))
        unpadded.chop(1);
    if (unpadded.size() % 4 == 1)
        return std::nullopt;
    while (unpadded.size() % 4 != 0)
        unpadded.append(u'=');
    const auto decoded = QByteArray::fromBase64Encoding(
        unpadded.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QByteArray> decodeKey(const QString &text)
{
    static const QRegularExpression hex(u"^[0-9a-fA-F]+$"_s);
    if (text.isEmpty() || text.size() % 2 != 0 || !hex.match(text).hasMatch())
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (bytes.size() != pointBytes || bytes[0] != 4)
        return std::nullopt;
    return bytes;
}

BigNumber numberOf(const char *bytes, int count)
{
    return BigNumber(BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes), count, nullptr));
}

/// The curve's constants, read once.
struct Curve {
    Group group{EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1)};
    BigNumber order{BN_new()};
    BigNumber halfOrder{BN_new()};
    BigNumber prime{BN_new()};

    Curve()
    {
        if (!group || !order || !halfOrder || !prime)
            return;
        BN_copy(order.get(), EC_GROUP_get0_order(group.get()));
        BN_rshift1(halfOrder.get(), order.get());
        EC_GROUP_get_curve(group.get(), prime.get(), nullptr, nullptr, nullptr);
    }
};

const Curve &curve()
{
    static const Curve instance;
    return instance;
}

bool scalarsInRange(const BIGNUM *r, const BIGNUM *s)
{
    const Curve &c = curve();
    // OpenSSL itself accepts both s and n − s; only the low one is ours.
    return !BN_is_zero(r) && !BN_is_negative(r) && BN_cmp(r, c.order.get()) < 0 && !BN_is_zero(s)
        && !BN_is_negative(s) && BN_cmp(s, c.halfOrder.get()) <= 0;
}

bool pointOnCurve(const QByteArray &keyBytes)
{
    const Curve &c = curve();
    const auto x = numberOf(keyBytes.constData() + 1, coordinateBytes);
    const auto y = numberOf(keyBytes.constData() + 1 + coordinateBytes, coordinateBytes);
    if (!x || !y || BN_cmp(x.get(), c.prime.get()) >= 0 || BN_cmp(y.get(), c.prime.get()) >= 0)
        return false;
    const Point point(EC_POINT_new(c.group.get()));
    if (!point
        || EC_POINT_oct2point(c.group.get(), point.get(),
                              reinterpret_cast<const unsigned char *>(keyBytes.constData()),
                              size_t(keyBytes.size()), nullptr)
            != 1)
        return false;
    return EC_POINT_is_at_infinity(c.group.get(), point.get()) == 0
        && EC_POINT_is_on_curve(c.group.get(), point.get(), nullptr) == 1;
}

Key publicKeyOf(const QByteArray &keyBytes)
{
    const ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!builder
        || OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0)
            != 1
        || OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, keyBytes.constData(),
                                            size_t(keyBytes.size()))
            != 1)
        return nullptr;
    const Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    const KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1)
        return nullptr;
    EVP_PKEY *key = nullptr;
    if (EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return Key(key);
}

} // namespace

bool verifyEnvelopeSignature(const QString &payload, const QString &keyHex, const QString &signature,
                             const QByteArray &contextLine)
{
    const auto rawSignature = decodeSignature(signature);
    if (!rawSignature || rawSignature->size() != 2 * coordinateBytes)
        return false;
    const auto keyBytes = decodeKey(keyHex);
    if (!keyBytes)
        return false;

    BigNumber r = numberOf(rawSignature->constData(), coordinateBytes);
    BigNumber s = numberOf(rawSignature->constData() + coordinateBytes, coordinateBytes);
    if (!r || !s || !curve().group || !scalarsInRange(r.get(), s.get()))
        return false;
    if (!pointOnCurve(*keyBytes))
        return false;
    const Key key = publicKeyOf(*keyBytes);
    if (!key)
        return false;

    const Signature pair(ECDSA_SIG_new());
    if (!pair || ECDSA_SIG_set0(pair.get(), r.get(), s.get()) != 1)
        return false;
    r.release();
    s.release();
    unsigned char *der = nullptr;
    const int derLength = i2d_ECDSA_SIG(pair.get(), &der);
    if (derLength <= 0)
        return false;
    const std::unique_ptr<unsigned char, void (*)(unsigned char *)> derOwner(der, [](unsigned char *bytes) {
        OPENSSL_free(bytes);
    });

    const QByteArray message = contextLine + payload.toUtf8();
    const DigestContext digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestVerifyInit(digest.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(digest.get(), der, size_t(derLength),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
        == 1;
}

} // namespace kestrovale
