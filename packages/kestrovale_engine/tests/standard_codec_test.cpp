#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

class StandardCodecTest : public kestrovale::testing::TestFixture
{};

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

struct RoundTrip {
    const char *name;
    Value value;
};

TEST_F(StandardCodecTest, EveryKindOfValueComesBackIdentical)
{
    const double quietNaN = std::numeric_limits<double>::quiet_NaN();
    const qint64 beyondDoubles = (qint64(1) << 53) + 1;
    const RoundTrip cases[] = {
        {"null", Value()},
        {"false", Value(false)},
        {"true", Value(true)},
        {"zero", Value(qint64(0))},
        {"2^53+1 stays exact", Value(beyondDoubles)},
        {"largest integer", Value(std::numeric_limits<qint64>::max())},
        {"smallest integer", Value(std::numeric_limits<qint64>::min())},
        {"minus one", Value(qint64(-1))},
        {"double", Value(5.0)},
        {"NaN", Value(quietNaN)},
        {"plus zero", Value(0.0)},
        {"minus zero", Value(-0.0)},
        {"infinity", Value(std::numeric_limits<double>::infinity())},
        {"denormal", Value(std::numeric_limits<double>::denorm_min())},
        {"empty text", Value(QString())},
        {"non-BMP text", Value(u"K\U0001F3A4 read \U00010437"_s)},
        {"bytes", Value(QByteArray("\x00\xff\x10", 3))},
        {"empty bytes", Value(QByteArray())},
        {"empty list", Value(ValueList())},
        {"empty map", Value(ValueMap())},
        {"nested",
         Value::map({{u"id"_s, Value(u"w1"_s)},
                     {u"rect"_s, Value::list({Value(1.5), Value(qint64(2)), Value::map({})})},
                     {u"deep"_s, Value::list({Value::list({Value::list({Value()})})})}})},
        {"key order kept", Value::map({{u"z"_s, Value(1)}, {u"a"_s, Value(2)}})},
    };
    for (const RoundTrip &row : cases) {
        const QByteArray bytes = StandardCodec::encode(row.value);
        const auto decoded = StandardCodec::decode(bytes);
        ASSERT_TRUE(decoded.ok()) << row.name;
        EXPECT_EQ(*decoded, row.value) << row.name << ": " << decoded->debugText().toStdString();
        EXPECT_EQ(StandardCodec::encode(*decoded), bytes) << row.name;
    }
}

TEST_F(StandardCodecTest, IntegersAndDoublesStayApart)
{
    const auto integer = StandardCodec::decode(StandardCodec::encode(Value(qint64(5))));
    const auto real = StandardCodec::decode(StandardCodec::encode(Value(5.0)));
    EXPECT_EQ(integer->type(), Value::Type::integer);
    EXPECT_EQ(real->type(), Value::Type::real);
    EXPECT_NE(*integer, *real);
    // A double is asked for as a double; an integer may be read as one.
    EXPECT_EQ(integer->asDouble(), 5.0);
    EXPECT_EQ(real->asInt(), std::nullopt);
    EXPECT_TRUE(std::signbit(*StandardCodec::decode(StandardCodec::encode(Value(-0.0)))->asDouble()));
    EXPECT_TRUE(std::isnan(*StandardCodec::decode(StandardCodec::encode(Value(std::nan(""))))->asDouble()));
}

struct Refused {
    const char *name;
    QByteArray bytes;
    CodecFault fault;
};

TEST_F(StandardCodecTest, RefusesWhatIsNotOneCanonicalValue)
{
    const QByteArray list = StandardCodec::encode(Value::list({Value(u"abc"_s), Value(1.5)}));
    const Refused cases[] = {
        {"nothing", QByteArray(), CodecFault::truncated},
        {"a list cut short", list.left(list.size() - 1), CodecFault::truncated},
        {"a text cut short", hex("6361"), CodecFault::truncated},
        {"a double cut short", hex("fb3ff8"), CodecFault::truncated},
        {"an integer head cut short", hex("19"), CodecFault::truncated},
        {"a map without its value", hex("a16161"), CodecFault::truncated},
        {"trailing bytes", hex("0101"), CodecFault::trailing},
        {"trailing after a list", list + hex("00"), CodecFault::trailing},
        {"a tag", hex("c11a514b67b0"), CodecFault::unsupported},
        {"a tag inside a list", hex("81c074"), CodecFault::unsupported},
        {"undefined", hex("f7"), CodecFault::unsupported},
        {"a simple value", hex("f0"), CodecFault::unsupported},
        {"an integer key", hex("a10102"), CodecFault::unsupported},
        {"an unsigned beyond 63 bits", hex("1b8000000000000000"), CodecFault::unsupported},
        {"a negative beyond 64 bits", hex("3b8000000000000000"), CodecFault::unsupported},
        {"minus 2^64", hex("3bffffffffffffffff"), CodecFault::unsupported},
        {"a key twice", hex("a2616101616102"), CodecFault::duplicateKey},
        {"text that is not UTF-8", hex("62c328"), CodecFault::malformed},
        {"a reserved head", hex("1c"), CodecFault::malformed},
        {"a break outside a container", hex("ff"), CodecFault::malformed},
    };
    for (const Refused &row : cases) {
        const auto decoded = StandardCodec::decode(row.bytes);
        ASSERT_FALSE(decoded.ok()) << row.name << " decoded as " << decoded->debugText().toStdString();
        EXPECT_EQ(nameOf(decoded.error()), nameOf(row.fault)) << row.name;
    }
}

TEST_F(StandardCodecTest, NestingIsBoundedInsteadOfExhaustingTheStack)
{
    const QByteArray deep = QByteArray(StandardCodec::maxDepth + 1, '\x81') + hex("f6");
    const auto decoded = StandardCodec::decode(deep);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), CodecFault::tooDeep);
    const QByteArray allowed = QByteArray(StandardCodec::maxDepth, '\x81') + hex("f6");
    EXPECT_TRUE(StandardCodec::decode(allowed).ok());
}

TEST_F(StandardCodecTest, OtherFormsReadAsTheirValueAndReencodeCanonically)
{
    struct Form {
        const char *name;
        QByteArray bytes;
        Value value;
    };
    const Form cases[] = {
        {"long integer head", hex("1b0000000000000005"), Value(qint64(5))},
        {"half float", hex("f93e00"), Value(1.5)},
        {"single float", hex("fa3fc00000"), Value(1.5)},
        {"indefinite list", hex("9f0102ff"), Value::list({Value(1), Value(2)})},
        {"chunked text", hex("7f616b6176ff"), Value(u"kv"_s)},
        {"indefinite map", hex("bf616101ff"), Value::map({{u"a"_s, Value(1)}})},
    };
    for (const Form &row : cases) {
        const auto decoded = StandardCodec::decode(row.bytes);
        ASSERT_TRUE(decoded.ok()) << row.name;
        EXPECT_EQ(*decoded, row.value) << row.name;
        EXPECT_EQ(StandardCodec::encode(*decoded), StandardCodec::encode(row.value)) << row.name;
    }
}

} // namespace
