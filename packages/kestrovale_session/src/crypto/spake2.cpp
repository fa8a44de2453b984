/*
 * Runs the SPAKE2 password-authenticated key exchange on P-256. start draws a random secret and
 * hands it to startWithSecret, which reduces the secret and the password scalar modulo the order
 * and computes the share to send. complete takes the peer's share, strips its blinding, multiplies
 * by the secret and hashes a transcript that both sides can rebuild; the digest yields a key and
 * two confirmation codes. A wrong password is no error here: the two sides merely end up with
 * different results, which shows only when the confirmations are compared.
 */
#include "kestrovale/session/spake2.h"

#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/crypto/p256.h"
#include "kestrovale/session/crypto/secure_random.h"

#include "openssl_handles.h"

#include <openssl/crypto.h>
#include <openssl/obj_mac.h>

#include <QtEndian>

#include <array>
#include <utility>

namespace kestrovale {

using crypto::CryptoError;
namespace openssl = crypto::openssl;

namespace {

constexpr qsizetype scalarBytes = 32;
constexpr qsizetype compressedBytes = 33;
constexpr qsizetype uncompressedBytes = 65;
// Eight bytes more than the order has. Reducing a 320-bit number modulo a 256-bit order leaves a
// bias of about 2^-64, where a 32-byte draw would favour small results noticeably more.
constexpr qsizetype secretDrawBytes = 40;

// RFC 9382's fixed points for P-256, compressed; nobody knows their
// discrete logarithms, which is what keeps a share from revealing w.
constexpr std::array<unsigned char, compressedBytes> pointM{
    0x02, 0x88, 0x6e, 0x2f, 0x97, 0xac, 0xe4, 0x6e, 0x55, 0xba, 0x9d, 0xd7, 0x24, 0x25, 0x79, 0xf2, 0x99,
    0x3b, 0x64, 0xe1, 0x6e, 0xf3, 0xdc, 0xab, 0x95, 0xaf, 0xd4, 0x97, 0x33, 0x3d, 0x8f, 0xa1, 0x2f};
constexpr std::array<unsigned char, compressedBytes> pointN{
    0x03, 0xd8, 0xbb, 0xd6, 0xc6, 0x39, 0xc6, 0x29, 0x37, 0xb0, 0x4d, 0x99, 0x7f, 0x38, 0xc3, 0x77, 0x07,
    0x19, 0xc6, 0x29, 0xd7, 0x01, 0x4d, 0x49, 0xa2, 0x4b, 0x4f, 0x98, 0xba, 0xa1, 0x29, 0x2b, 0x49};

// Always the uncompressed form, which is what the transcript hashes. A failure gives an empty
// array, so callers test the size.
QByteArray encoded(const EC_GROUP *group, const EC_POINT *point, BN_CTX *numbers)
{
    QByteArray bytes(uncompressedBytes, Qt::Uninitialized);
    const size_t written = EC_POINT_point2oct(group, point, POINT_CONVERSION_UNCOMPRESSED,
                                              openssl::bytesOf(bytes), static_cast<size_t>(bytes.size()),
                                              numbers);
    bytes.truncate(static_cast<qsizetype>(written));
    return bytes;
}

// Null stands for a malformed encoding, a point off the curve and a failure of OpenSSL alike. Both
// SEC1 forms are accepted, so the fixed compressed points and a peer's share take the same path.
openssl::Point decodedPoint(const EC_GROUP *group, QByteArrayView bytes, BN_CTX *numbers)
{
    if (!crypto::isSec1PointForm(bytes))
        return nullptr;
    openssl::Point point(EC_POINT_new(group));
    if (!point
        || EC_POINT_oct2point(group, point.get(), openssl::bytesOf(bytes), static_cast<size_t>(bytes.size()),
                              numbers)
            != 1
        || EC_POINT_is_at_infinity(group, point.get()) == 1
        || EC_POINT_is_on_curve(group, point.get(), numbers) != 1)
        return nullptr;
    return point;
}

// Reads the bytes as one big-endian number and brings it into 0 to order − 1: an input of order +
// 5 gives 5. Zero is a valid result, and null means that OpenSSL failed.
openssl::BigNumber reducedNumber(QByteArrayView bigEndian, const BIGNUM *order, BN_CTX *numbers)
{
    openssl::BigNumber read(BN_secure_new());
    openssl::BigNumber reduced(BN_secure_new());
    if (!read || !reduced
        || !BN_bin2bn(openssl::bytesOf(bigEndian), static_cast<int>(bigEndian.size()), read.get())
        || BN_nnmod(reduced.get(), read.get(), order, numbers) != 1)
        return nullptr;
    // Asks OpenSSL for its constant-time paths where this number is used, so that timing tells
    // less about it.
    BN_set_flags(reduced.get(), BN_FLG_CONSTTIME);
    return reduced;
}

/// Overwrites a secret before its memory is given back.
class Wiped
{
public:
    // Keeps a reference, so declare the array before its Wiped: locals are destroyed in reverse
    // order, and the bytes are then cleared while the array still exists.
    explicit Wiped(QByteArray &bytes) : m_bytes(bytes) {}
    Wiped(const Wiped &) = delete;
    Wiped &operator=(const Wiped &) = delete;
    ~Wiped()
    {
        // A plain memset just before memory is freed may be optimised away; OPENSSL_cleanse is
        // not.
        if (!m_bytes.isEmpty())
            OPENSSL_cleanse(m_bytes.data(), static_cast<size_t>(m_bytes.size()));
    }

private:
    QByteArray &m_bytes;
};

/// RFC 9382's transcript entry: the length as 8 bytes little-endian, then the bytes.
void appendEntry(QByteArray &transcript, QByteArrayView entry)
{
    // A 65-byte point is written as 41 00 00 00 00 00 00 00 in hex and then its bytes. The lengths
    // keep neighbours apart: "ab" then "c" hashes differently from "a" then "bc".
    std::array<char, 8> length{};
    qToLittleEndian(static_cast<quint64>(entry.size()), length.data());
    transcript.append(length.data(), length.size());
    transcript.append(entry);
}

} // namespace

// What complete needs once the share has gone out. The secret and the password are held already
// reduced, and their handles clear them when the state goes.
struct Spake2::State {
    Spake2Role role = Spake2Role::a;
    QByteArray additionalData;
    QByteArray identityA;
    QByteArray identityB;
    openssl::Group group;
    openssl::BigNumber secret;
    openssl::BigNumber password;
    QByteArray share;

    /// M for the joiner, N for the host, and the other way round.
    QByteArrayView ownBlind() const
    {
        const auto &point = role == Spake2Role::a ? pointM : pointN;
        return {reinterpret_cast<const char *>(point.data()), compressedBytes};
    }
    // The two sides need opposite roles: the peer blinded its share with its own point, and only
    // taking off that same point leaves the peer's secret times G.
    QByteArrayView peerBlind() const
    {
        const auto &point = role == Spake2Role::a ? pointN : pointM;
        return {reinterpret_cast<const char *>(point.data()), compressedBytes};
    }

    /// `scalar`·`point`, or none when OpenSSL fails.
    openssl::Point multiplied(const EC_POINT *point, const BIGNUM *scalar, BN_CTX *numbers) const
    {
        openssl::Point product(EC_POINT_new(group.get()));
        if (!product || EC_POINT_mul(group.get(), product.get(), nullptr, point, scalar, numbers) != 1)
            return nullptr;
        return product;
    }
};

Spake2::Spake2(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Spake2::Spake2(Spake2 &&) noexcept = default;
Spake2 &Spake2::operator=(Spake2 &&) noexcept = default;
Spake2::~Spake2() = default;

Result<Spake2, CryptoError> Spake2::start(QByteArrayView additionalData, const QString &identityA,
                                          const QString &identityB, Spake2Role role,
                                          QByteArrayView passwordScalar)
{
    const openssl::Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    const openssl::BigNumberContext numbers(BN_CTX_new());
    if (!group || !numbers)
        return CryptoError::libraryFailure;
    // Goes round again only when a draw reduces to zero, which practically never happens; a
    // failure returns at once.
    for (;;) {
        auto drawn = crypto::secureRandomBytes(secretDrawBytes);
        if (!drawn)
            return drawn.error();
        // Modulo the order, the drawn bytes are the secret itself.
        QByteArray drawnBytes = std::move(drawn).value();
        // Lives inside the loop body, so a rejected draw is cleared before the next one is made.
        const Wiped wipedDraw(drawnBytes);
        const auto secret = reducedNumber(drawnBytes, EC_GROUP_get0_order(group.get()), numbers.get());
        if (!secret)
            return CryptoError::libraryFailure;
        if (BN_is_zero(secret.get()))
            continue;
        // The number goes back to big-endian bytes, padded with zeros on the left to 40.
        // startWithSecret reduces it a second time, which changes nothing because it is already
        // below the order.
        QByteArray secretBytes(secretDrawBytes, Qt::Uninitialized);
        const Wiped wipedSecret(secretBytes);
        BN_bn2binpad(secret.get(), openssl::bytesOf(secretBytes), static_cast<int>(secretBytes.size()));
        return startWithSecret(additionalData, identityA, identityB, role, passwordScalar, secretBytes);
    }
}

// The same arguments always give the same share, since nothing random is drawn here. A secret
// belongs to one exchange only; start draws a fresh one each time.
Result<Spake2, CryptoError> Spake2::startWithSecret(QByteArrayView additionalData, const QString &identityA,
                                                    const QString &identityB, Spake2Role role,
                                                    QByteArrayView passwordScalar,
                                                    QByteArrayView secretScalar)
{
    auto state = std::make_unique<State>();
    state->role = role;
    state->additionalData = additionalData.toByteArray();
    state->identityA = identityA.toUtf8();
    state->identityB = identityB.toUtf8();
    state->group.reset(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    const openssl::BigNumberContext numbers(BN_CTX_new());
    if (!state->group || !numbers)
        return CryptoError::libraryFailure;
    const EC_GROUP *group = state->group.get();
    const BIGNUM *order = EC_GROUP_get0_order(group);
    state->secret = reducedNumber(secretScalar, order, numbers.get());
    state->password = reducedNumber(passwordScalar, order, numbers.get());
    if (!state->secret || !state->password)
        return CryptoError::libraryFailure;
    // Zero or any multiple of the order ends here. Such a share would be the blinding alone, and
    // the shared point would be infinity whatever the peer sent.
    if (BN_is_zero(state->secret.get()))
        return CryptoError::badLength;

    const auto blind = decodedPoint(group, state->ownBlind(), numbers.get());
    if (!blind)
        return CryptoError::libraryFailure;
    // T = w·(M or N) + x·G.
    const auto blinded = state->multiplied(blind.get(), state->password.get(), numbers.get());
    // With no point given, EC_POINT_mul multiplies the generator, which yields x·G. The addition
    // then puts the blinding on top, in place.
    openssl::Point share(EC_POINT_new(group));
    if (!blinded || !share
        || EC_POINT_mul(group, share.get(), state->secret.get(), nullptr, nullptr, numbers.get()) != 1
        || EC_POINT_add(group, share.get(), share.get(), blinded.get(), numbers.get()) != 1)
        return CryptoError::libraryFailure;
    // x·G + w·M is at infinity for one x in the whole order: never in use,
    // but a share that is no point would be refused by every peer.
    if (EC_POINT_is_at_infinity(group, share.get()) == 1)
        return CryptoError::badPoint;
    state->share = encoded(group, share.get(), numbers.get());
    if (state->share.size() != uncompressedBytes)
        return CryptoError::libraryFailure;
    return Spake2(std::move(state));
}

Spake2Role Spake2::role() const
{
    return m_state->role;
}

// The reference stays good when this object is moved, because the state keeps its address; it ends
// when the state is destroyed or replaced.
const QByteArray &Spake2::share() const
{
    return m_state->share;
}

// Gives no value both for a refused share and for a failure of OpenSSL, so the caller cannot tell
// which it was. The state is only read.
std::optional<Spake2Keys> Spake2::complete(QByteArrayView peerShare) const
{
    const State &state = *m_state;
    const EC_GROUP *group = state.group.get();
    const openssl::BigNumberContext numbers(BN_CTX_new());
    if (!numbers)
        return std::nullopt;
    const auto peer = decodedPoint(group, peerShare, numbers.get());
    const auto blind = decodedPoint(group, state.peerBlind(), numbers.get());
    if (!peer || !blind)
        return std::nullopt;

    // Q = peer − w·(N or M); K = h·x·Q with h = 1.
    auto unblinding = state.multiplied(blind.get(), state.password.get(), numbers.get());
    // Subtraction is done as an inversion followed by an addition: peer + (−w·blind).
    if (!unblinding || EC_POINT_invert(group, unblinding.get(), numbers.get()) != 1)
        return std::nullopt;
    openssl::Point unblinded(EC_POINT_new(group));
    // Q is infinity when the peer's share was nothing but its blinding. K would then be infinity
    // too, whatever our secret is.
    if (!unblinded || EC_POINT_add(group, unblinded.get(), peer.get(), unblinding.get(), numbers.get()) != 1
        || EC_POINT_is_at_infinity(group, unblinded.get()) == 1)
        return std::nullopt;
    // Both sides meet here: with secrets x and y, one computes x·(y·G) and the other y·(x·G), the
    // same point, provided both used the same w.
    const auto shared = state.multiplied(unblinded.get(), state.secret.get(), numbers.get());
    if (!shared || EC_POINT_is_at_infinity(group, shared.get()) == 1)
        return std::nullopt;

    // The peer may have sent the compressed form. It is encoded again so that both sides hash the
    // same 65 bytes.
    const QByteArray peerUncompressed = encoded(group, peer.get(), numbers.get());
    QByteArray sharedBytes = encoded(group, shared.get(), numbers.get());
    const Wiped wipedShared(sharedBytes);
    // Fixed at 32 bytes, so that a password scalar with leading zeros enters the transcript with
    // the same length on both sides.
    QByteArray passwordBytes(scalarBytes, Qt::Uninitialized);
    const Wiped wipedPassword(passwordBytes);
    if (peerUncompressed.size() != uncompressedBytes || sharedBytes.size() != uncompressedBytes
        || BN_bn2binpad(state.password.get(), openssl::bytesOf(passwordBytes), scalarBytes) != scalarBytes)
        return std::nullopt;

    // The role fixes the order of the shares, not who is computing: A's share comes first on both
    // sides. Swapped entries would give each side a different digest.
    const bool isA = state.role == Spake2Role::a;
    QByteArray transcript;
    // Set up while the array is still empty. The guard reads address and size when it runs, so it
    // covers the filled transcript, and on every return below.
    const Wiped wipedTranscript(transcript);
    appendEntry(transcript, state.identityA);
    appendEntry(transcript, state.identityB);
    appendEntry(transcript, isA ? state.share : peerUncompressed);
    appendEntry(transcript, isA ? peerUncompressed : state.share);
    appendEntry(transcript, sharedBytes);
    appendEntry(transcript, passwordBytes);

    auto hashed = crypto::sha256(transcript);
    if (!hashed)
        return std::nullopt;
    // Ke then Ka; Ka and the keys made from it are cleared before they go.
    QByteArray digest = std::move(hashed).value();
    const Wiped wipedDigest(digest);
    // Bytes 0 to 15 of the digest are the key returned at the end; bytes 16 to 31 serve only to
    // derive the confirmation keys.
    QByteArray authenticationKey = digest.right(16);
    const Wiped wipedAuthenticationKey(authenticationKey);
    const QByteArray confirmationInfo = QByteArrayLiteral("ConfirmationKeys") + state.additionalData;
    // The additional data enters here and not in the transcript. Sides that disagree on it still
    // share the first half of the digest, but their confirmations do not match.
    auto derived = crypto::hkdfSha256(authenticationKey, {}, confirmationInfo, 32);
    if (!derived)
        return std::nullopt;
    QByteArray confirmationKeys = std::move(derived).value();
    const Wiped wipedConfirmationKeys(confirmationKeys);
    QByteArray keyA = confirmationKeys.left(16);
    QByteArray keyB = confirmationKeys.right(16);
    const Wiped wipedKeyA(keyA);
    const Wiped wipedKeyB(keyB);
    // Both codes are made whatever the role is: one side's own to send, the other to compare with
    // what arrives. Each has its own key, so a code sent back unchanged does not pass for the
    // other side's.
    auto confirmationA = crypto::hmacSha256(keyA, transcript);
    auto confirmationB = crypto::hmacSha256(keyB, transcript);
    if (!confirmationA || !confirmationB)
        return std::nullopt;
    return Spake2Keys{digest.left(16), std::move(confirmationA).value(), std::move(confirmationB).value()};
}

// Gives 40 bytes that startWithSecret later reduces modulo the order. The credential is used
// exactly as written, so a difference in case or spacing gives another scalar, and both sides must
// pass the same info.
Result<QByteArray, CryptoError> spake2PasswordScalar(QStringView credential, QByteArrayView info)
{
    return crypto::hkdfSha256(credential.toUtf8(), {}, info, secretDrawBytes);
}

} // namespace kestrovale
