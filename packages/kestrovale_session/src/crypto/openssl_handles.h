#pragma once

#include <QByteArrayView>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

// Owning handles for OpenSSL's objects, so that every early return frees
// what it made.
namespace kestrovale::crypto::openssl {

template <auto free>
struct Deleter {
    template <typename T>
    void operator()(T *object) const
    {
        free(object);
    }
};

using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF_free>>;
using KdfContext = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC_free>>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT_free>>;
using BigNumberContext = std::unique_ptr<BN_CTX, Deleter<BN_CTX_free>>;
/// A number that may be secret: cleared before it is freed.
using BigNumber = std::unique_ptr<BIGNUM, Deleter<BN_clear_free>>;

inline const unsigned char *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

inline unsigned char *bytesOf(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

/// An octet-string parameter over bytes OpenSSL only reads; an empty view
/// still needs a valid pointer.
inline OSSL_PARAM octetParameter(const char *key, QByteArrayView bytes)
{
    static char none = 0;
    void *data = bytes.isEmpty() ? &none : const_cast<char *>(bytes.data());
    return OSSL_PARAM_construct_octet_string(key, data, static_cast<size_t>(bytes.size()));
}

} // namespace kestrovale::crypto::openssl
