/*
 * Checks the crypto layer from two sides: known inputs must give known bytes, and lengths or costs
 * out of range or altered ciphertext must give a particular error. Calls return either a value or
 * an error, so where a test reads a value in several steps it asserts success first. Longer
 * vectors sit in tables, and outputs are mostly compared as hex text, which keeps a mismatch
 * readable.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/crypto/aead.h"
#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/crypto/secure_random.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace kestrovale;
using namespace kestrovale::crypto;
using namespace kestrovale::testing;

// The published vectors of each primitive, run through the crypto layer:
// a wrong parameter name or order in an OpenSSL call gives other bytes.
namespace {

class CryptoVectorsTest : public TestFixture
{};

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Gives the consecutive bytes from one value to another, both included: run(0xf0, 0xf9) is ten
// bytes.
QByteArray run(unsigned char from, unsigned char to)
{
    QByteArray bytes;
    // The counter is an int because an unsigned char can never exceed 0xff, so run(0xb0, 0xff)
    // would not end.
    for (int value = from; value <= to; ++value)
        bytes.append(char(value));
    return bytes;
}

struct HkdfVector {
    const char *name;
    QByteArray inputKeyMaterial;
    QByteArray salt;
    QByteArray info;
    QByteArray output;
};

TEST_F(CryptoVectorsTest, hkdfGivesTheOutputsOfRfc5869)
{
    // The second row asks for 82 bytes, which takes three SHA-256 blocks (32 + 32 + 18) and so
    // exercises the chaining between blocks. The third row shows that an empty salt and info are
    // valid input.
    const HkdfVector vectors[] = {
        {"basic", QByteArray(22, '\x0b'), run(0x00, 0x0c), run(0xf0, 0xf9),
         hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865")},
        {"longer inputs and outputs", run(0x00, 0x4f), run(0x60, 0xaf), run(0xb0, 0xff),
         hex("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09"
             "da3275600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87")},
        {"no salt, no info",
         QByteArray(22, '\x0b'),
         {},
         {},
         hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8")},
    };
    for (const HkdfVector &vector : vectors) {
        SCOPED_TRACE(vector.name);
        // The length asked for comes from the expected output. HKDF outputs of different lengths
        // share their beginning, so a fixed length would cut off or overrun some rows.
        const auto output = hkdfSha256(vector.inputKeyMaterial, vector.salt, vector.info,
                                       vector.output.size());
        // Reading the value of a failed result would be wrong, so a failure ends the test here and
        // the later rows are not run.
        ASSERT_TRUE(output.ok());
        EXPECT_EQ(output->toHex(), vector.output.toHex());
    }
}

TEST_F(CryptoVectorsTest, hkdfRefusesOutputLengthsTheRfcDoesNotAllow)
{
    const QByteArray key(32, 'k');
    EXPECT_EQ(hkdfSha256(key, {}, {}, 0).error(), CryptoError::badLength);
    // HKDF numbers its blocks with a single byte starting at 1, so 255 blocks of 32 bytes, 8160 in
    // all, are the most it can give. 8161 is refused and 8160 must still work.
    EXPECT_EQ(hkdfSha256(key, {}, {}, 255 * 32 + 1).error(), CryptoError::badLength);
    EXPECT_EQ(hkdfSha256(key, {}, {}, 255 * 32)->size(), 255 * 32);
}

TEST_F(CryptoVectorsTest, hmacGivesTheTagsOfRfc4231)
{
    // The key comes first and the data second; swapped arguments would give another tag.
    EXPECT_EQ(hmacSha256(QByteArray(20, '\x0b'), "Hi There")->toHex(),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(hmacSha256("Jefe", "what do ya want for nothing?")->toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST_F(CryptoVectorsTest, scryptGivesTheKeysOfRfc7914)
{
    // An empty password and salt are ordinary input to scrypt, not an error.
    EXPECT_EQ(scrypt({}, {}, {.n = 16, .r = 1, .p = 1}, 64)->toHex(),
              "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
              "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906");
    // The main table of scrypt takes 128 * n * r bytes, here 128 * 1024 * 8 or 1 MiB, so this case
    // also shows that the memory limit in force admits such costs.
    EXPECT_EQ(scrypt("password", "NaCl", {.n = 1024, .r = 8, .p = 16}, 64)->toHex(),
              "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
              "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640");
}

TEST_F(CryptoVectorsTest, scryptRefusesACostThatIsNoPowerOfTwo)
{
    // 1000 lies between 512 and 1024. The refused cost is reported as libraryFailure, while an
    // output length of 0 gives badLength, so callers can tell the two apart.
    EXPECT_EQ(scrypt("code", "salt", {.n = 1000, .r = 8, .p = 1}, 32).error(), CryptoError::libraryFailure);
    EXPECT_EQ(scrypt("code", "salt", {}, 0).error(), CryptoError::badLength);
}

struct AeadVector {
    const char *name;
    AeadCipher cipher;
    QByteArray key;
    QByteArray nonce;
    QByteArray additionalData;
    QByteArray plaintext;
    // The ciphertext with the 16-byte tag directly behind it, in one array, as aeadSeal gives it
    // and aeadOpen takes it.
    QByteArray sealed;
};

// One row per cipher, both with a 32-byte key and a 12-byte nonce. Neither plaintext fills its
// last cipher block (114 and 60 bytes), so the handling of a partial block is covered too.
const AeadVector aeadVectors[] = {
    {"ChaCha20-Poly1305, RFC 8439 2.8.2", AeadCipher::chaCha20Poly1305, run(0x80, 0x9f),
     hex("070000004041424344454647"), hex("50515253c0c1c2c3c4c5c6c7"),
     "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen "
     "would be it.",
     hex("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b"
         "1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
         "3ff4def08e4b7a9de576d26586cec64b6116"
         "1ae10b594f09e26a7e902ecbd0600691")},
    {"AES-256-GCM, GCM test case 16", AeadCipher::aes256Gcm,
     hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308"), hex("cafebabefacedbaddecaf888"),
     hex("feedfacedeadbeeffeedfacedeadbeefabaddad2"),
     hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
         "b16aedf5aa0de657ba637b39"),
     hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
         "c5f61e6393ba7a0abcc9f662"
         "76fc6ece0f4e1768cddf8853bb2d551b")},
};

TEST_F(CryptoVectorsTest, aeadSealsAndOpensThePublishedVectors)
{
    for (const AeadVector &vector : aeadVectors) {
        SCOPED_TRACE(vector.name);
        const auto sealed = aeadSeal(vector.cipher, vector.key, vector.nonce, vector.additionalData,
                                     vector.plaintext);
        ASSERT_TRUE(sealed.ok());
        EXPECT_EQ(sealed->toHex(), vector.sealed.toHex());
        // Opens the published bytes and not the ones just sealed, so that a mistake shared by
        // sealing and opening cannot cancel itself out.
        const auto opened = aeadOpen(vector.cipher, vector.key, vector.nonce, vector.additionalData,
                                     vector.sealed);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(*opened, vector.plaintext);
    }
}

TEST_F(CryptoVectorsTest, aeadOpensNothingWhoseKeyNonceDataOrBodyWasChanged)
{
    for (const AeadVector &vector : aeadVectors) {
        SCOPED_TRACE(vector.name);
        // Takes the bytes by value, so the flip changes a copy and the table stays as it was. A
        // single changed bit must be enough for refusal.
        const auto flipped = [](QByteArray bytes, qsizetype at) {
            bytes[at] = char(bytes[at] ^ 0x01);
            return bytes;
        };
        // Keeps the row's cipher fixed, so each check below differs from the valid call in one
        // argument.
        const auto opens = [&](const QByteArray &key, const QByteArray &nonce, const QByteArray &data,
                               const QByteArray &sealed) {
            return aeadOpen(vector.cipher, key, nonce, data, sealed);
        };
        const QByteArray &sealed = vector.sealed;
        EXPECT_EQ(opens(flipped(vector.key, 0), vector.nonce, vector.additionalData, sealed).error(),
                  CryptoError::notAuthentic);
        // Index 11 is the last byte of the 12-byte nonce.
        EXPECT_EQ(opens(vector.key, flipped(vector.nonce, 11), vector.additionalData, sealed).error(),
                  CryptoError::notAuthentic);
        EXPECT_EQ(opens(vector.key, vector.nonce, flipped(vector.additionalData, 0), sealed).error(),
                  CryptoError::notAuthentic);
        // Leaving the additional data out counts as a change, just like altering it.
        EXPECT_EQ(opens(vector.key, vector.nonce, {}, sealed).error(), CryptoError::notAuthentic);
        EXPECT_EQ(opens(vector.key, vector.nonce, vector.additionalData, flipped(sealed, 0)).error(),
                  CryptoError::notAuthentic);
        // The last byte belongs to the tag, whereas byte 0 above belongs to the ciphertext; both
        // parts must be covered.
        EXPECT_EQ(opens(vector.key, vector.nonce, vector.additionalData, flipped(sealed, sealed.size() - 1))
                      .error(),
                  CryptoError::notAuthentic);
        // With one byte cut off, the last 16 bytes are no longer the tag but straddle ciphertext
        // and tag.
        EXPECT_EQ(
            opens(vector.key, vector.nonce, vector.additionalData, sealed.first(sealed.size() - 1)).error(),
            CryptoError::notAuthentic);
        // 15 bytes cannot hold a whole tag. This too is notAuthentic and not badLength, which is
        // kept for the key and the nonce.
        EXPECT_EQ(opens(vector.key, vector.nonce, vector.additionalData, sealed.first(15)).error(),
                  CryptoError::notAuthentic);
    }
}

TEST_F(CryptoVectorsTest, aeadSealsAnEmptyPlaintextToATagAlone)
{
    const QByteArray key(32, 'k');
    const QByteArray nonce(12, 'n');
    const auto sealed = aeadSeal(AeadCipher::chaCha20Poly1305, key, nonce, "label", {});
    ASSERT_TRUE(sealed.ok());
    // Nothing was encrypted, so the 16 tag bytes are the whole output; they still vouch for the
    // label.
    EXPECT_EQ(sealed->size(), aeadTagBytes);
    const auto opened = aeadOpen(AeadCipher::chaCha20Poly1305, key, nonce, "label", *sealed);
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(opened->isEmpty());
}

TEST_F(CryptoVectorsTest, aeadRefusesKeysAndNoncesOfAnotherLength)
{
    const QByteArray key(32, 'k');
    const QByteArray nonce(12, 'n');
    EXPECT_EQ(aeadSeal(AeadCipher::chaCha20Poly1305, key.first(31), nonce, {}, "x").error(),
              CryptoError::badLength);
    EXPECT_EQ(aeadSeal(AeadCipher::aes256Gcm, key, QByteArray(13, 'n'), {}, "x").error(),
              CryptoError::badLength);
    // The 16-byte body is long enough for a tag, so the short nonce is what gets refused, before
    // any question of authenticity.
    EXPECT_EQ(aeadOpen(AeadCipher::chaCha20Poly1305, key, nonce.first(11), {}, QByteArray(16, 't')).error(),
              CryptoError::badLength);
}

TEST_F(CryptoVectorsTest, constantTimeEqualsComparesWholeStrings)
{
    EXPECT_TRUE(constantTimeEquals("proof", "proof"));
    EXPECT_TRUE(constantTimeEquals({}, {}));
    EXPECT_FALSE(constantTimeEquals("proof", "prooF"));
    // A shorter text that matches as far as it goes is still unequal.
    EXPECT_FALSE(constantTimeEquals("proof", "proo"));
    EXPECT_FALSE(constantTimeEquals("", "p"));
}

TEST_F(CryptoVectorsTest, secureRandomBytesAreFreshEachTime)
{
    const auto first = secureRandomBytes(32);
    const auto second = secureRandomBytes(32);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first->size(), 32);
    // Two equal draws of 256 random bits are too unlikely to make this check fail by chance.
    EXPECT_NE(*first, *second);
    // Zero bytes is a valid request with an empty answer; a negative count is an error.
    EXPECT_TRUE(secureRandomBytes(0)->isEmpty());
    EXPECT_EQ(secureRandomBytes(-1).error(), CryptoError::badLength);
}

} // namespace
