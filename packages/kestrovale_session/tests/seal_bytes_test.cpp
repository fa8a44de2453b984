/*
 * Checks the encoder and decoder of seal bytes: the encoder gives URL-safe base64 without padding,
 * and the decoder takes exactly that text, padded or not, and returns no value for anything else.
 * Fixed pairs come first, then a round trip over growing lengths, then each two and three
 * character text of the alphabet, judged with Qt's own base64 decoder.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/seal_bytes.h"

#include <gtest/gtest.h>

#include <QStringList>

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
    // The six-bit groups of fbff are 62, 63 and 60, so this pair covers both characters that
    // differ from plain base64, '-' and '_'.
    EXPECT_EQ(encodeSealBytes(QByteArray::fromHex("fbff")), u"-_8"_s);
    EXPECT_EQ(encodeSealBytes(QByteArray(12, '\x07')).size(), 16);
}

TEST_F(SealBytesTest, decodesWithOrWithoutPaddingAndRefusesEverythingElse)
{
    // AR is refused because R is 010001 and only its first two bits belong to the decoded byte, so
    // the last 1 would be lost; Q, 010000, has no such bit.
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
        // Appending after the check makes the first round the empty array. The step 37 is odd, so
        // no byte value repeats.
        bytes.append(char(length * 37 + 11));
    }
}

TEST_F(SealBytesTest, readsAShortTextExactlyWhenEncodingItsBytesGivesItBack)
{
    // The reference: the one text of some bytes is what encoding them gives.
    const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"_s;
    int read = 0;
    for (const QChar first : alphabet)
        for (const QChar second : alphabet)
            for (const QChar third : alphabet) {
                for (const QString &text : QStringList{QString(first).append(second),
                                                       QString(first).append(second).append(third)}) {
                    const std::optional<QByteArray> bytes = decodeSealBytes(text);
                    // Qt's decoder ignores leftover bits: AR gives 01, which encodes as AQ, so the
                    // text differs and must be refused.
                    const bool canonical = encodeSealBytes(QByteArray::fromBase64(
                                               text.toLatin1(), QByteArray::Base64UrlEncoding))
                        == text;
                    ASSERT_EQ(bytes.has_value(), canonical) << text.toStdString();
                    read += bytes.has_value();
                }
            }
    // Fails if both sides refused every text, where the comparisons above would all hold.
    EXPECT_GT(read, 0);
}

} // namespace
