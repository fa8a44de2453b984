/*
 * Seals and opens byte strings with ChaCha20-Poly1305 or AES-256-GCM from OpenSSL. Both directions
 * begin in startedContext, which checks sizes and feeds in cipher, key, nonce and additional data;
 * the caller then runs the body and handles the tag. A sealed value is the ciphertext followed by
 * the tag, so it is aeadTagBytes longer than its plaintext. Nonces come from the caller, who must
 * not use one twice under the same key.
 */
#include "kestrovale/session/crypto/aead.h"

#include "openssl_handles.h"

#include <openssl/core_names.h>

#include <climits>

namespace kestrovale::crypto {

namespace {

const char *algorithmName(AeadCipher cipher)
{
    switch (cipher) {
    case AeadCipher::chaCha20Poly1305:
        return "ChaCha20-Poly1305";
    case AeadCipher::aes256Gcm:
        return "AES-256-GCM";
    }
    return "";
}

/// Fetched once and shared: a fetch is a provider lookup under a lock, and
/// a fetched cipher may be used from any thread.
const EVP_CIPHER *algorithmOf(AeadCipher cipher)
{
    // A failed fetch is kept as well: the static then stays null, and startedContext answers
    // libraryFailure on each later call.
    static const openssl::Cipher chaCha(EVP_CIPHER_fetch(nullptr, algorithmName(AeadCipher::chaCha20Poly1305),
                                                         nullptr));
    static const openssl::Cipher gcm(EVP_CIPHER_fetch(nullptr, algorithmName(AeadCipher::aes256Gcm),
                                                      nullptr));
    return cipher == AeadCipher::chaCha20Poly1305 ? chaCha.get() : gcm.get();
}

/// A context ready for data: cipher, 12-byte nonce, key and additional data.
Result<openssl::CipherContext, CryptoError> startedContext(AeadCipher cipher, bool sealing,
                                                           QByteArrayView key, QByteArrayView nonce,
                                                           QByteArrayView additionalData)
{
    if (key.size() != aeadKeyBytes || nonce.size() != aeadNonceBytes)
        return CryptoError::badLength;
    const EVP_CIPHER *algorithm = algorithmOf(cipher);
    openssl::CipherContext context(EVP_CIPHER_CTX_new());
    if (!algorithm || !context)
        return CryptoError::libraryFailure;
    // The parameter list stores the address of this variable and not its value, so it has to live
    // until the init call has read it.
    size_t nonceLength = static_cast<size_t>(aeadNonceBytes);
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_AEAD_IVLEN, &nonceLength),
        OSSL_PARAM_construct_end(),
    };
    // Two steps are needed because the nonce length must be set before the nonce is read. The
    // first call fixes cipher, direction and length; the second adds key and nonce, and its -1
    // leaves the direction as it was.
    if (EVP_CipherInit_ex2(context.get(), algorithm, nullptr, nullptr, sealing ? 1 : 0, parameters) != 1
        || EVP_CipherInit_ex2(context.get(), nullptr, openssl::bytesOf(key), openssl::bytesOf(nonce), -1,
                              nullptr)
            != 1)
        return CryptoError::libraryFailure;
    int ignored = 0;
    // A null output pointer tells OpenSSL that these bytes are additional data, which is
    // authenticated but not encrypted. It has to go in before the body.
    if (!additionalData.isEmpty()
        && EVP_CipherUpdate(context.get(), nullptr, &ignored, openssl::bytesOf(additionalData),
                            static_cast<int>(additionalData.size()))
            != 1)
        return CryptoError::libraryFailure;
    return context;
}

} // namespace

Result<QByteArray, CryptoError> aeadSeal(AeadCipher cipher, QByteArrayView key, QByteArrayView nonce,
                                         QByteArrayView additionalData, QByteArrayView plaintext)
{
    // OpenSSL takes lengths as int. Leaving room for the tag also keeps the whole sealed size
    // within INT_MAX, which is the limit aeadOpen checks.
    if (plaintext.size() > INT_MAX - aeadTagBytes || additionalData.size() > INT_MAX)
        return CryptoError::badLength;
    auto context = startedContext(cipher, true, key, nonce, additionalData);
    if (!context)
        return context.error();
    QByteArray sealed(plaintext.size() + aeadTagBytes, Qt::Uninitialized);
    int written = 0;
    int finished = 0;
    if (!plaintext.isEmpty()
        && EVP_EncryptUpdate(context->get(), openssl::bytesOf(sealed), &written, openssl::bytesOf(plaintext),
                             static_cast<int>(plaintext.size()))
            != 1)
        return CryptoError::libraryFailure;
    // Neither cipher pads, so the ciphertext must be exactly as long as the plaintext; another
    // count is treated as a failure.
    if (EVP_EncryptFinal_ex(context->get(), openssl::bytesOf(sealed) + written, &finished) != 1
        || written + finished != plaintext.size())
        return CryptoError::libraryFailure;
    // The tag exists only after the final call. The parameter points right behind the ciphertext,
    // so OpenSSL writes it straight into the result.
    const OSSL_PARAM tag[] = {
        OSSL_PARAM_construct_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, sealed.data() + plaintext.size(),
                                          static_cast<size_t>(aeadTagBytes)),
        OSSL_PARAM_construct_end(),
    };
    if (EVP_CIPHER_CTX_get_params(context->get(), const_cast<OSSL_PARAM *>(tag)) != 1)
        return CryptoError::libraryFailure;
    return sealed;
}

Result<QByteArray, CryptoError> aeadOpen(AeadCipher cipher, QByteArrayView key, QByteArrayView nonce,
                                         QByteArrayView additionalData, QByteArrayView sealed)
{
    // startedContext checks this too, but doing it first reports a wrong key or nonce size as
    // badLength even when the sealed value is also too short.
    if (key.size() != aeadKeyBytes || nonce.size() != aeadNonceBytes)
        return CryptoError::badLength;
    // A value of exactly the tag's length is allowed: it is a sealed empty plaintext, and its tag
    // is still checked.
    if (sealed.size() < aeadTagBytes)
        return CryptoError::notAuthentic;
    if (sealed.size() > INT_MAX || additionalData.size() > INT_MAX)
        return CryptoError::badLength;
    auto context = startedContext(cipher, false, key, nonce, additionalData);
    if (!context)
        return context.error();
    const qsizetype cipherLength = sealed.size() - aeadTagBytes;
    QByteArray plaintext(cipherLength, Qt::Uninitialized);
    int written = 0;
    if (cipherLength > 0
        && EVP_DecryptUpdate(context->get(), openssl::bytesOf(plaintext), &written, openssl::bytesOf(sealed),
                             static_cast<int>(cipherLength))
            != 1)
        return CryptoError::libraryFailure;
    // The last aeadTagBytes of the input are the expected tag. The cast only satisfies the
    // constructor's signature; setting parameters reads the bytes and does not change them.
    const OSSL_PARAM tag[] = {
        OSSL_PARAM_construct_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG,
                                          const_cast<char *>(sealed.data() + cipherLength),
                                          static_cast<size_t>(aeadTagBytes)),
        OSSL_PARAM_construct_end(),
    };
    int finished = 0;
    // The tag must be in place before the final call, because that call does the comparison. Until
    // it succeeds, the decrypted bytes are unverified.
    if (EVP_CIPHER_CTX_set_params(context->get(), tag) != 1)
        return CryptoError::libraryFailure;
    if (EVP_DecryptFinal_ex(context->get(), openssl::bytesOf(plaintext) + written, &finished) != 1) {
        // Nothing of a body that failed its tag leaves this function.
        plaintext.fill('\0');
        return CryptoError::notAuthentic;
    }
    return plaintext;
}

} // namespace kestrovale::crypto
