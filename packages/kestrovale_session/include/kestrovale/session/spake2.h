#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/crypto/crypto_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kestrovale {

/// Which side of a SPAKE2 run a party takes: `a` (the joiner) blinds its
/// share with the point M, `b` (the host) with N.
enum class Spake2Role { a, b };

/// What a completed run gives both parties. Each sends its own
/// confirmation and checks the other's; only then is the key trusted.
struct Spake2Keys {
    /// Ke: 16 bytes.
    QByteArray sharedKey;
    /// cA: 32 bytes, sent by party A.
    QByteArray confirmationA;
    /// cB: 32 bytes, sent by party B.
    QByteArray confirmationB;
    friend bool operator==(const Spake2Keys &, const Spake2Keys &) = default;
};

/// One party of SPAKE2 (RFC 9382) on P-256 with SHA-256, HKDF and HMAC:
/// a password-authenticated key exchange in which each share reveals
/// nothing of the password, so a listener learns nothing and a false peer
/// gets one online guess per run. Move-only; the secret scalar never leaves
/// it and is cleared when it is destroyed.
class Spake2
{
public:
    /// A party with a fresh secret scalar and its share. `passwordScalar` is
    /// a big-endian integer of any length (reduced modulo the group order).
    /// Fails only when the random source or OpenSSL does.
    static Result<Spake2, crypto::CryptoError> start(QByteArrayView additionalData, const QString &identityA,
                                                     const QString &identityB, Spake2Role role,
                                                     QByteArrayView passwordScalar);
    /// The same with a given secret scalar (big-endian, reduced modulo the
    /// order; 0 fails with `badLength`), for known-answer tests.
    static Result<Spake2, crypto::CryptoError> startWithSecret(
        QByteArrayView additionalData, const QString &identityA, const QString &identityB, Spake2Role role,
        QByteArrayView passwordScalar, QByteArrayView secretScalar);

    Spake2Role role() const;
    /// The own share: 65 bytes, uncompressed SEC1.
    const QByteArray &share() const;
    /// The keys against the peer's share (SEC1, compressed or not), or none
    /// when it is no point of the curve, the point at infinity, or a point
    /// that leaves nothing once the password is removed.
    std::optional<Spake2Keys> complete(QByteArrayView peerShare) const;

    Spake2(Spake2 &&) noexcept;
    Spake2 &operator=(Spake2 &&) noexcept;
    ~Spake2();

private:
    struct State;
    explicit Spake2(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

/// The password scalar of a credential: 40 bytes of HKDF-SHA256 of its
/// UTF-8 bytes, without salt, with `info` (the run's label).
Result<QByteArray, crypto::CryptoError> spake2PasswordScalar(QStringView credential, QByteArrayView info);

} // namespace kestrovale
