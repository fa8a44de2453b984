/*
 * Checks the 64-bit and 32-bit FNV-1a hashes against fixed results and against the same text fed
 * byte by byte. They turn text into bytes differently: the first takes each UTF-16 unit as two
 * bytes, the second takes UTF-8, so their inputs differ even for plain ASCII.
 */
#include "kestrovale/core/fnv1a.h"

#include <gtest/gtest.h>

using namespace kestrovale;

TEST(Fnv1a, Utf16LowByteFirstKnownValues)
{
    Fnv1a64 empty;
    // With no input the hash is still the FNV offset basis.
    EXPECT_EQ(hex16(empty.value()), QStringLiteral("cbf29ce484222325"));
    Fnv1a64 abc;
    abc.feedUtf16LowByteFirst(u"abc");
    EXPECT_EQ(hex16(abc.value()), QStringLiteral("cec64e155111225d"));
}

TEST(Fnv1a, FeedingBytesMatchesTheTwoByteFeed)
{
    const QString text = QStringLiteral("\u00E9\U0001F600x");
    Fnv1a64 units;
    units.feedUtf16LowByteFirst(text);
    Fnv1a64 bytes;
    for (QChar c : text) {
        // The low byte goes first: U+00E9 feeds E9, then 00. FNV-1a depends on order, so swapping
        // the two lines changes the result.
        bytes.feedByte(std::uint8_t(c.unicode() & 0xFF));
        bytes.feedByte(std::uint8_t(c.unicode() >> 8));
    }
    EXPECT_EQ(units.value(), bytes.value());
}

TEST(Fnv1a, Hex16PadsWithZeros)
{
    EXPECT_EQ(hex16(0), QStringLiteral("0000000000000000"));
    EXPECT_EQ(hex16(0x00000001000000ffULL), QStringLiteral("00000001000000ff"));
}

TEST(Fnv1a, ThirtyTwoBitKnownValues)
{
    // The published FNV-1a vectors: "", "a" and "foobar".
    EXPECT_EQ(Fnv1a32().value(), 0x811c9dc5U);
    Fnv1a32 a;
    a.feedUtf8(u"a");
    EXPECT_EQ(a.value(), 0xe40c292cU);
    Fnv1a32 foobar;
    foobar.feedUtf8(u"foobar");
    EXPECT_EQ(foobar.value(), 0xbf9cf968U);
}

TEST(Fnv1a, ThirtyTwoBitHashesTheUtf8Bytes)
{
    const QString text = QStringLiteral("\u00E9\U0001F600");
    Fnv1a32 units;
    units.feedUtf8(text);
    Fnv1a32 bytes;
    for (const char byte : text.toUtf8())
        bytes.feedByte(std::uint8_t(byte));
    EXPECT_EQ(units.value(), bytes.value());
    Fnv1a32 latin;
    latin.feedUtf8(QStringLiteral("\u00E9"));
    Fnv1a32 twoBytes;
    twoBytes.feedByte(0xC3);
    twoBytes.feedByte(0xA9);
    EXPECT_EQ(latin.value(), twoBytes.value()) << "é is two bytes, not one unit";
}
