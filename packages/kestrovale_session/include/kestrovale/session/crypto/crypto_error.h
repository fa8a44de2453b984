#pragma once

namespace kestrovale::crypto {

/// Why a cryptographic operation gave no result. Callers of the protocol
/// mostly treat every one of them as "unusable"; the kinds tell a caller's
/// own fault (a wrong length) from a peer's (a bad point, a forged frame).
enum class CryptoError {
    /// A key, nonce, tag or output length the primitive does not take.
    badLength,
    /// Bytes that are no P-256 point in SEC1 form, or the point at infinity.
    badPoint,
    /// A sealed body that is shorter than its tag or whose tag does not verify.
    notAuthentic,
    /// The secure random source gave no bytes.
    noRandomness,
    /// OpenSSL refused the operation (out of memory, an algorithm missing
    /// from its provider).
    libraryFailure,
};

} // namespace kestrovale::crypto
