#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/crypto/crypto_error.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace kestrovale::crypto {

/// OpenSSL's key object behind the P-256 types, kept out of this header.
struct P256Key;

/// Whether `bytes` has the length and first byte of a P-256 point in SEC1's
/// compressed (33 bytes, 2 or 3) or uncompressed (65 bytes, 4) form; OpenSSL
/// would also read the hybrid form and the single byte of infinity. Says
/// nothing of whether the point is on the curve.
bool isSec1PointForm(QByteArrayView bytes);

/// A point of P-256 (secp256r1) read from its SEC1 bytes. Only a point on
/// the curve, other than the point at infinity, is ever made.
class P256PublicKey
{
public:
    /// Reads the 33-byte compressed (first byte 2 or 3) or 65-byte
    /// uncompressed (first byte 4) SEC1 form. Any other length or first
    /// byte, an x with no point, a point off the curve and the point at
    /// infinity fail with `badPoint`.
    static Result<P256PublicKey, CryptoError> fromSec1(QByteArrayView bytes);

    /// 33 bytes: 2 or 3 (the parity of y), then x big-endian.
    QByteArray compressed() const;
    /// 65 bytes: 4, then x and y big-endian.
    QByteArray uncompressed() const;

    P256PublicKey(P256PublicKey &&) noexcept;
    P256PublicKey &operator=(P256PublicKey &&) noexcept;
    ~P256PublicKey();

private:
    explicit P256PublicKey(std::unique_ptr<P256Key> key);
    friend class P256KeyPair;
    std::unique_ptr<P256Key> m_key;
};

/// An ephemeral P-256 key pair; its private scalar never leaves it, and
/// OpenSSL clears it when the pair is destroyed. Move-only: one pair is one
/// use.
class P256KeyPair
{
public:
    /// A fresh pair from OpenSSL's private generator.
    static Result<P256KeyPair, CryptoError> generate();

    /// The public point, 33 bytes compressed.
    QByteArray compressedPublicKey() const;
    /// The public point, 65 bytes uncompressed.
    QByteArray uncompressedPublicKey() const;

    /// ECDH: the x coordinate of this scalar times the peer's point, as 32
    /// big-endian bytes, left-padded with zeros.
    Result<QByteArray, CryptoError> sharedSecret(const P256PublicKey &peer) const;

    P256KeyPair(P256KeyPair &&) noexcept;
    P256KeyPair &operator=(P256KeyPair &&) noexcept;
    ~P256KeyPair();

private:
    explicit P256KeyPair(std::unique_ptr<P256Key> key);
    std::unique_ptr<P256Key> m_key;
};

} // namespace kestrovale::crypto
