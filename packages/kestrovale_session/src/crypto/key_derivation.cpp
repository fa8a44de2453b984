/*
 * Derives keys and digests with OpenSSL: HKDF, scrypt, HMAC and SHA-256. The first two only check
 * lengths and build a parameter list, then leave fetching and running the algorithm to derive; the
 * other two call OpenSSL themselves. A result is either the full length or an error, never a
 * shortened output.
 */
#include "kestrovale/session/crypto/key_derivation.h"

#include "openssl_handles.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

namespace kestrovale::crypto {

namespace {

constexpr qsizetype sha256Bytes = 32;

// The parameters must finish with the end marker, and the storage they point to must stay alive
// during the call, as the list holds addresses only.
Result<QByteArray, CryptoError> derive(const char *algorithm, const OSSL_PARAM *parameters,
                                       qsizetype outputLength)
{
    const openssl::Kdf kdf(EVP_KDF_fetch(nullptr, algorithm, nullptr));
    if (!kdf)
        return CryptoError::libraryFailure;
    const openssl::KdfContext context(EVP_KDF_CTX_new(kdf.get()));
    if (!context)
        return CryptoError::libraryFailure;
    QByteArray output(outputLength, Qt::Uninitialized);
    if (EVP_KDF_derive(context.get(), openssl::bytesOf(output), static_cast<size_t>(outputLength), parameters)
        != 1)
        return CryptoError::libraryFailure;
    return output;
}

} // namespace

Result<QByteArray, CryptoError> hkdfSha256(QByteArrayView inputKeyMaterial, QByteArrayView salt,
                                           QByteArrayView info, qsizetype outputLength)
{
    // HKDF numbers its output blocks with one byte, so it can give at most 255 blocks of 32 bytes,
    // which is 8160.
    if (outputLength < 1 || outputLength > 255 * sha256Bytes)
        return CryptoError::badLength;
    char digest[] = "SHA256";
    // Room for digest, key, salt, info and the end marker. Without a salt only four are filled;
    // next keeps them adjacent, and nothing reads past the marker.
    OSSL_PARAM parameters[5];
    OSSL_PARAM *next = parameters;
    *next++ = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    *next++ = openssl::octetParameter(OSSL_KDF_PARAM_KEY, inputKeyMaterial);
    // Left out, the salt is the RFC's string of zeros.
    if (!salt.isEmpty())
        *next++ = openssl::octetParameter(OSSL_KDF_PARAM_SALT, salt);
    *next++ = openssl::octetParameter(OSSL_KDF_PARAM_INFO, info);
    *next = OSSL_PARAM_construct_end();
    return derive("HKDF", parameters, outputLength);
}

Result<QByteArray, CryptoError> scrypt(QByteArrayView password, QByteArrayView salt, ScryptCost cost,
                                       qsizetype outputLength)
{
    if (outputLength < 1)
        return CryptoError::badLength;
    // The parameters need addresses of variables of these exact widths, 64 bits for N and 32 for r
    // and p, so the costs are copied into locals.
    uint64_t n = cost.n;
    uint32_t r = cost.r;
    uint32_t p = cost.p;
    OSSL_PARAM parameters[] = {
        openssl::octetParameter(OSSL_KDF_PARAM_PASSWORD, password),
        openssl::octetParameter(OSSL_KDF_PARAM_SALT, salt),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_end(),
    };
    // The costs are not checked here. OpenSSL refuses an N that is not a power of two above 1, or
    // costs over its memory limit, and that comes back as libraryFailure. Memory is about 128 * N
    // * r bytes: N = 16384 with r = 8 takes 16 MiB.
    return derive("SCRYPT", parameters, outputLength);
}

Result<QByteArray, CryptoError> hmacSha256(QByteArrayView key, QByteArrayView data)
{
    const openssl::Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac)
        return CryptoError::libraryFailure;
    const openssl::MacContext context(EVP_MAC_CTX_new(mac.get()));
    if (!context)
        return CryptoError::libraryFailure;
    // An array and not a literal, since the constructor takes a non-const char pointer. The length
    // 0 passed with it makes OpenSSL measure the string.
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    // An empty key is a valid HMAC key; OpenSSL needs a pointer for it.
    static const unsigned char noKey = 0;
    // To EVP_MAC_init a null key means that none is given. With length 0 the placeholder byte
    // itself does not enter the result.
    const unsigned char *keyBytes = key.isEmpty() ? &noKey : openssl::bytesOf(key);
    QByteArray output(sha256Bytes, Qt::Uninitialized);
    size_t length = 0;
    // The calls run strictly in this order, and the first failure skips the rest.
    if (EVP_MAC_init(context.get(), keyBytes, static_cast<size_t>(key.size()), parameters) != 1
        || EVP_MAC_update(context.get(), openssl::bytesOf(data), static_cast<size_t>(data.size())) != 1
        || EVP_MAC_final(context.get(), openssl::bytesOf(output), &length, static_cast<size_t>(output.size()))
            != 1
        || length != static_cast<size_t>(sha256Bytes))
        return CryptoError::libraryFailure;
    return output;
}

Result<QByteArray, CryptoError> sha256(QByteArrayView data)
{
    QByteArray digest(sha256Bytes, Qt::Uninitialized);
    unsigned int written = 0;
    // Empty data is valid and gives the digest of zero bytes, still 32 bytes long.
    if (EVP_Digest(data.data(), static_cast<size_t>(data.size()), openssl::bytesOf(digest), &written,
                   EVP_sha256(), nullptr)
            != 1
        || written != static_cast<unsigned int>(sha256Bytes))
        return CryptoError::libraryFailure;
    return digest;
}

} // namespace kestrovale::crypto
