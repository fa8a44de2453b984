#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/seal_bytes.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class SealBytesTest : public TestFixture
{};

TEST_F(SealBytesTest, encodesUrlSafeWithoutPadding)
{
    EXPECT_EQ(encodeSealBytes({}), QString());
    EXPECT_EQ(encodeSealBytes(QByteArray::fromHex("01")), u"AQ"_s);
    EXPECT_EQ(encodeSealBytes(QByteArray::fromHex("0102")), u"AQI"_s);
    EXPECT_EQ(encodeSealBytes(QByteArray::fromHex("010203")), u"AQID"_s);
    EXPECT_EQ(encodeSealBytes(QByteArray::fromHex("fbff")), u"-_8"_s);
    EXPECT_EQ(encodeSealBytes(QByteArray(12, '\x07')).size(), 16);
}

TEST_F(SealBytesTest, decodesWithOrWithoutPaddingAndRefusesEverythingElse)
{
    const struct {
        QString text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {u""_s, QByteArray()},
        {u"AQ"_s, QByteArray::fromHex("01")},
        {u"AQ=="_s, QByteArray::fromHex("01")},
        {u"AQI"_s, QByteArray::fromHex("0102")},
        {u"AQI="_s, QByteArray::fromHex("0102")},
        {u"-_8"_s, QByteArray::fromHex("fbff")},
        {u"+/8"_s, std::nullopt},
        {u"AQ I"_s, std::nullopt},
        {u"AQ\n"_s, std::nullopt},
        {u"A=Q"_s, std::nullopt},
        {u"AQ==AQ"_s, std::nullopt},
        {u"AQ!"_s, std::nullopt},
        {u"A"_s, std::nullopt},
        {u"AQIDB"_s, std::nullopt},
        {u"AQ="_s, std::nullopt},
        {u"="_s, std::nullopt},
        {u"AR"_s, std::nullopt},
        {u"AQJ"_s, std::nullopt},
        {u"AQé"_s, std::nullopt},
        {u"AQ\u0141"_s, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(decodeSealBytes(row.text), row.bytes);
    }
}

TEST_F(SealBytesTest, everyLengthRoundTrips)
{
    QByteArray bytes;
    for (int length = 0; length < 70; ++length) {
        EXPECT_EQ(decodeSealBytes(encodeSealBytes(bytes)), bytes);
        bytes.append(char(length * 37 + 11));
    }
}

} // namespace
