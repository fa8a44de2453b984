#include "kestrovale/core/fnv1a.h"

#include <gtest/gtest.h>

using namespace kestrovale;

TEST(Fnv1a, Utf16LowByteFirstKnownValues)
{
    Fnv1a64 empty;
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
