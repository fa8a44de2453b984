/*
 * Parses, generates and uses P-256 keys through OpenSSL. Received bytes pass a check of their form
 * and then keyOfPoint, which checks the point against the curve and stores both encodings beside
 * the key object. A generated pair goes through the same function to get its encodings, and then
 * puts its private key in place of the public one. Both public classes are move-only wrappers
 * around one P256Key, and sharedSecret joins the private key of one with the public key of the
 * other.
 */
#include "kestrovale/session/crypto/p256.h"

#include "openssl_handles.h"

#include <openssl/core_names.h>
#include <openssl/obj_mac.h>

#include <utility>

namespace kestrovale::crypto {

// Backs both wrappers: key holds the public half alone when it comes from fromSec1, and the whole
// pair after generate. The encodings are filled once, so the getters need no call to OpenSSL that
// could fail.
struct P256Key {
    openssl::PKey key;
    QByteArray compressed;
    QByteArray uncompressed;
};

namespace {

constexpr qsizetype compressedBytes = 33;
constexpr qsizetype uncompressedBytes = 65;
// OpenSSL's name of the curve in its key parameters.
constexpr char groupName[] = "prime256v1";

// The buffer has room for the longer form and is cut to what was written. OpenSSL reports 0 on
// failure, so the result is then empty and the length check in keyOfPoint catches it.
QByteArray encodedPoint(const EC_GROUP *group, const EC_POINT *point, point_conversion_form_t form)
{
    QByteArray bytes(uncompressedBytes, Qt::Uninitialized);
    const size_t written = EC_POINT_point2oct(group, point, form, openssl::bytesOf(bytes),
                                              static_cast<size_t>(bytes.size()), nullptr);
    bytes.truncate(static_cast<qsizetype>(written));
    return bytes;
}

/// The key object of a checked point, and both of its encodings.
Result<std::unique_ptr<P256Key>, CryptoError> keyOfPoint(QByteArrayView sec1, bool mustBeCanonical)
{
    const openssl::Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    const openssl::BigNumberContext numbers(BN_CTX_new());
    if (!group || !numbers)
        return CryptoError::libraryFailure;
    const openssl::Point point(EC_POINT_new(group.get()));
    if (!point)
        return CryptoError::libraryFailure;
    // oct2point refuses an x with no point and a point off the curve; the
    // single zero byte of infinity is kept out by the length check before.
    if (EC_POINT_oct2point(group.get(), point.get(), openssl::bytesOf(sec1), static_cast<size_t>(sec1.size()),
                           numbers.get())
            != 1
        || EC_POINT_is_at_infinity(group.get(), point.get()) == 1
        || EC_POINT_is_on_curve(group.get(), point.get(), numbers.get()) != 1)
        return CryptoError::badPoint;

    auto key = std::make_unique<P256Key>();
    key->compressed = encodedPoint(group.get(), point.get(), POINT_CONVERSION_COMPRESSED);
    key->uncompressed = encodedPoint(group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED);
    if (key->compressed.size() != compressedBytes || key->uncompressed.size() != uncompressedBytes)
        return CryptoError::libraryFailure;
    // Encoding the point again must give back the input byte for byte, in one of its two forms.
    // Generated keys skip this, as their bytes come from OpenSSL itself.
    if (mustBeCanonical && sec1 != key->compressed && sec1 != key->uncompressed)
        return CryptoError::badPoint;

    const openssl::PKeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1)
        return CryptoError::libraryFailure;
    // The array only points at groupName and key->uncompressed, so both have to stay alive and
    // unchanged until fromdata returns.
    OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char *>(groupName), 0),
        openssl::octetParameter(OSSL_PKEY_PARAM_PUB_KEY, key->uncompressed),
        OSSL_PARAM_construct_end(),
    };
    EVP_PKEY *made = nullptr;
    if (EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, parameters) != 1)
        return CryptoError::libraryFailure;
    // fromdata allocated the object; from here the handle owns and frees it.
    key->key.reset(made);
    return key;
}

} // namespace

// The length is tested before the first byte is read, so an empty view is refused without touching
// it. True speaks of the form alone: 33 bytes starting with 2 may still be an x that has no point
// on the curve.
bool isSec1PointForm(QByteArrayView bytes)
{
    const bool compressedForm = bytes.size() == compressedBytes && (bytes[0] == 2 || bytes[0] == 3);
    const bool uncompressedForm = bytes.size() == uncompressedBytes && bytes[0] == 4;
    return compressedForm || uncompressedForm;
}

Result<P256PublicKey, CryptoError> P256PublicKey::fromSec1(QByteArrayView bytes)
{
    if (!isSec1PointForm(bytes))
        return CryptoError::badPoint;
    auto key = keyOfPoint(bytes, true);
    if (!key)
        return key.error();
    return P256PublicKey(std::move(key).value());
}

// After a move the source holds no key, so it may only be assigned to or destroyed.
P256PublicKey::P256PublicKey(std::unique_ptr<P256Key> key) : m_key(std::move(key)) {}
P256PublicKey::P256PublicKey(P256PublicKey &&) noexcept = default;
P256PublicKey &P256PublicKey::operator=(P256PublicKey &&) noexcept = default;
P256PublicKey::~P256PublicKey() = default;

QByteArray P256PublicKey::compressed() const
{
    return m_key->compressed;
}

QByteArray P256PublicKey::uncompressed() const
{
    return m_key->uncompressed;
}

Result<P256KeyPair, CryptoError> P256KeyPair::generate()
{
    openssl::PKey pair(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", groupName));
    if (!pair)
        return CryptoError::noRandomness;
    QByteArray uncompressed(uncompressedBytes, Qt::Uninitialized);
    size_t written = 0;
    if (EVP_PKEY_get_octet_string_param(pair.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY,
                                        openssl::bytesOf(uncompressed),
                                        static_cast<size_t>(uncompressed.size()), &written)
        != 1)
        return CryptoError::libraryFailure;
    uncompressed.truncate(static_cast<qsizetype>(written));
    // Both encodings are made again from the point, so it does not matter which form the generated
    // key wrote.
    auto encodings = keyOfPoint(uncompressed, false);
    if (!encodings)
        return CryptoError::libraryFailure;
    auto key = std::move(encodings).value();
    // Replaces the public-only key object with the pair. Without this step sharedSecret would have
    // no private key to derive with.
    key->key = std::move(pair);
    return P256KeyPair(std::move(key));
}

P256KeyPair::P256KeyPair(std::unique_ptr<P256Key> key) : m_key(std::move(key)) {}
P256KeyPair::P256KeyPair(P256KeyPair &&) noexcept = default;
P256KeyPair &P256KeyPair::operator=(P256KeyPair &&) noexcept = default;
P256KeyPair::~P256KeyPair() = default;

QByteArray P256KeyPair::compressedPublicKey() const
{
    return m_key->compressed;
}

QByteArray P256KeyPair::uncompressedPublicKey() const
{
    return m_key->uncompressed;
}

// Runs ECDH between this private key and the peer's public key. The final 1 given to set_peer_ex
// makes OpenSSL validate the peer key once more. The result is the raw x coordinate; no key
// derivation is applied to it here.
Result<QByteArray, CryptoError> P256KeyPair::sharedSecret(const P256PublicKey &peer) const
{
    const openssl::PKeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key->key.get(), nullptr));
    if (!context || EVP_PKEY_derive_init(context.get()) != 1
        || EVP_PKEY_derive_set_peer_ex(context.get(), peer.m_key->key.get(), 1) != 1)
        return CryptoError::libraryFailure;
    // ECDH gives x padded to the field's 32 bytes.
    QByteArray secret(32, Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the bytes written, so success always
    // means exactly 32 bytes.
    size_t length = static_cast<size_t>(secret.size());
    if (EVP_PKEY_derive(context.get(), openssl::bytesOf(secret), &length) != 1 || length != 32)
        return CryptoError::libraryFailure;
    return secret;
}

} // namespace kestrovale::crypto
