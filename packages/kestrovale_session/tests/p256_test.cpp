/*
 * Exercises P-256 public keys and key agreement through their SEC1 byte forms. Encoded points are
 * read, written back in both forms and compared, malformed ones must fail with badPoint, and
 * generated pairs must agree on a secret. The curve's base point serves as the known answer for
 * the parsing tests.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/crypto/p256.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::crypto;
using namespace kestrovale::testing;

namespace {

class P256Test : public TestFixture
{};

// The bytes of a SEC1 tag followed by the coordinates.
QByteArray sec1(char tag, const QByteArray &x, const QByteArray &y = {})
{
    // Without y this gives the 33-byte compressed layout, with y the 65-byte uncompressed one. The
    // tag is not checked against the length, which lets the refusal rows build mismatched inputs.
    return QByteArray(1, tag).append(x).append(y);
}

// The curve's base point G; its y is odd.
const QByteArray baseX = QByteArray::fromHex(
    "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296");
const QByteArray baseY = QByteArray::fromHex(
    "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5");

TEST_F(P256Test, aCompressedPointReadsAsTheWholePoint)
{
    // baseY ends in f5 and is odd, so the compressed tag that selects it is 03; 02 would select
    // the even root.
    const auto base = P256PublicKey::fromSec1(sec1('\x03', baseX));
    ASSERT_TRUE(base.ok());
    EXPECT_EQ(base->uncompressed().toHex(), sec1('\x04', baseX, baseY).toHex());
    EXPECT_EQ(base->compressed().toHex(), sec1('\x03', baseX).toHex());

    const auto fromWhole = P256PublicKey::fromSec1(sec1('\x04', baseX, baseY));
    ASSERT_TRUE(fromWhole.ok());
    EXPECT_EQ(fromWhole->compressed().toHex(), sec1('\x03', baseX).toHex());
    // The other parity is -G: the same x, y reflected.
    const auto negated = P256PublicKey::fromSec1(sec1('\x02', baseX));
    ASSERT_TRUE(negated.ok());
    EXPECT_NE(negated->uncompressed(), base->uncompressed());
    // The first 33 bytes are the tag 04 and the 32 bytes of x, so only the y half may differ
    // between G and -G.
    EXPECT_EQ(negated->uncompressed().first(33), base->uncompressed().first(33));
}

TEST_F(P256Test, refusesBytesThatAreNoPointOfTheCurve)
{
    QByteArray offCurve = sec1('\x04', baseX, baseY);
    // Index 64 is the last byte of y, which turns from f5 to f4. For a given x only y and its
    // negative lie on the curve, so the changed pair is no point.
    offCurve[64] = char(offCurve[64] ^ 0x01);
    // The rows cross each tag with the wrong length, miss the right length by one byte, and use a
    // well-formed x of 32 ff bytes that exceeds the field prime.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"nothing", {}},
        {"the point at infinity", QByteArray(1, '\0')},
        {"x alone", baseX},
        {"compressed length, uncompressed tag", sec1('\x04', baseX)},
        {"uncompressed length, compressed tag", sec1('\x02', baseX, baseY)},
        {"hybrid form", sec1('\x07', baseX, baseY)},
        {"unknown tag", sec1('\x05', baseX)},
        {"a point off the curve", offCurve},
        {"x beyond the field", sec1('\x02', QByteArray(32, '\xff'))},
        {"one byte short", sec1('\x03', baseX).chopped(1)},
        {"one byte over", sec1('\x03', baseX, QByteArray(1, '\0'))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto key = P256PublicKey::fromSec1(row.bytes);
        // Stops the test before error() is read from a result that holds a key.
        ASSERT_FALSE(key.ok());
        EXPECT_EQ(key.error(), CryptoError::badPoint);
    }
}

TEST_F(P256Test, someXHaveNoPointAndEveryOneThatDoesRoundTrips)
{
    int withoutPoint = 0;
    for (int value = 1; value <= 64; ++value) {
        QByteArray x(32, '\0');
        // Coordinates are big-endian, so setting the last byte gives x the values 1 to 64.
        x[31] = char(value);
        const auto key = P256PublicKey::fromSec1(sec1('\x02', x));
        // A refusal is a valid outcome here: x has no point when the curve equation gives a value
        // without a square root.
        if (!key) {
            ++withoutPoint;
            continue;
        }
        const auto again = P256PublicKey::fromSec1(key->uncompressed());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->compressed(), key->compressed());
    }
    // About half of all x are no point's.
    EXPECT_GT(withoutPoint, 10);
    // Of 64 values about 32 should fail. The x values are fixed, so the count is the same on each
    // run and the wide bounds only catch a reader that accepts or refuses nearly everything.
    EXPECT_LT(withoutPoint, 54);
}

TEST_F(P256Test, twoPairsReachTheSameSecretAndAThirdAnother)
{
    const auto host = P256KeyPair::generate();
    const auto dialer = P256KeyPair::generate();
    const auto stranger = P256KeyPair::generate();
    // The results are dereferenced from here on, so a failed generation has to end the test.
    ASSERT_TRUE(host.ok() && dialer.ok() && stranger.ok());
    EXPECT_EQ(host->compressedPublicKey().size(), 33);
    EXPECT_TRUE(host->compressedPublicKey()[0] == 2 || host->compressedPublicKey()[0] == 3);
    EXPECT_EQ(host->uncompressedPublicKey().size(), 65);
    EXPECT_NE(host->compressedPublicKey(), dialer->compressedPublicKey());

    // One side reads a compressed key and the other an uncompressed one, so equal secrets also
    // show that both forms lead to the same point.
    const auto hostSide = host->sharedSecret(*P256PublicKey::fromSec1(dialer->compressedPublicKey()));
    const auto dialerSide = dialer->sharedSecret(*P256PublicKey::fromSec1(host->uncompressedPublicKey()));
    const auto strangerSide = stranger->sharedSecret(*P256PublicKey::fromSec1(host->compressedPublicKey()));
    ASSERT_TRUE(hostSide.ok() && dialerSide.ok() && strangerSide.ok());
    EXPECT_EQ(hostSide->size(), 32);
    EXPECT_EQ(*hostSide, *dialerSide);
    // The stranger uses the same host key as the dialer but its own private key, which must lead
    // elsewhere.
    EXPECT_NE(*strangerSide, *hostSide);
}

} // namespace
