#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The proof key of the authorization-code flow (RFC 7636, method S256).
struct PkcePair {
    /// 32 random bytes as unpadded base64url: 43 characters.
    QString verifier;
    /// SHA-256 of the verifier's text, as unpadded base64url: 43 characters.
    QString challenge;

    /// A fresh pair; none when the secure random source has nothing to give.
    static std::optional<PkcePair> generate();
    /// The pair of a given verifier.
    static PkcePair ofVerifier(const QString &verifier);

    friend bool operator==(const PkcePair &, const PkcePair &) = default;
};

} // namespace kestrovale
