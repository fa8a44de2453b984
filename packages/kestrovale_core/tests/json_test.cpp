/*
 * Checks that JSON numbers become qint64 values only where nothing is lost. A table of number
 * texts is parsed bare, inside a record and after being written out again, and each result goes
 * through a strict reader for integers, one that cuts reals to whole numbers, and a plain read as
 * double. Values built in memory are tested separately, as they have not passed through the
 * parser.
 */
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using namespace kestrovale;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// For 4.9 the three readers give nothing, 4 and 4.9. Where an integer is expected, the whole
// number is the same.
struct NumberCase {
    const char *text;
    std::optional<qint64> integer; ///< none: the number must not read as any integer
    // A real at -2^63 gives nothing, although qint64 holds that value: -2^63 - 1 rounds to the
    // same double, so the two cannot be told apart.
    std::optional<qint64> whole;   ///< what a reader that cuts reals to whole numbers gets
    // Compared exactly. Just below 2^63 doubles lie 1024 apart, which is why the last real inside
    // the range is 9223372036854774784.
    double number;                 ///< what a reader asking for a double gets
};

// Around both ends of qint64, and at 2^64 where nlohmann's own integers end;
// reals next to the ends, and where integers beyond them land.
const NumberCase kNumberCases[] = {
    {"9223372036854775807", kMax, kMax, 9223372036854775807.0},                 // 2^63 - 1
    {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0}, // 2^63
    {"18446744073709551615", std::nullopt, std::nullopt, 18446744073709551615.0},
    {"18446744073709551616", std::nullopt, std::nullopt, 18446744073709551616.0}, // 2^64
    {"-9223372036854775808", kMin, kMin, -9223372036854775808.0},                 // -2^63
    {"-9223372036854775809", std::nullopt, std::nullopt, -9223372036854775809.0}, // -2^63 - 1
    {"-18446744073709551616", std::nullopt, std::nullopt, -18446744073709551616.0},
    // The last reals inside the range, then a real at -2^63.
    {"9.2233720368547748e18", std::nullopt, 9223372036854774784, 9223372036854774784.0},
    {"-9.2233720368547748e18", std::nullopt, -9223372036854774784, -9223372036854774784.0},
    {"-9.223372036854775808e18", std::nullopt, std::nullopt, -9223372036854775808.0},
    {"4.9", std::nullopt, 4, 4.9},
    {"-4.9", std::nullopt, -4, -4.9},
    {"0", 0, 0, 0.0},
    {"-1", -1, -1, -1.0},
};

void expectNumber(const OrderedJson &value, const NumberCase &c, const std::string &where)
{
    // Comes first because reading a text or null as a double throws. A failure leaves only this
    // helper, so "where" has to name the case.
    ASSERT_TRUE(value.is_number()) << where;
    EXPECT_EQ(jsonInteger(value), c.integer) << where;
    EXPECT_EQ(jsonWholeNumber(value), c.whole) << where;
    EXPECT_EQ(value.get<double>(), c.number) << where;
}

} // namespace

TEST(Json, IntegersReadExactlyOrNotAsIntegersAtAll)
{
    for (const NumberCase &c : kNumberCases) {
        const std::string text = c.text;
        expectNumber(parseJson(QString::fromLatin1(c.text)), c, text);
        // The raw string ends after the colon, so the text "-1" becomes {"n":-1}.
        const OrderedJson inRecord = parseJson(QString::fromStdString(R"({"n":)" + text + "}"));
        ASSERT_TRUE(inRecord.is_object()) << text;
        expectNumber(inRecord["n"], c, text + " in a record");
    }
}

TEST(Json, NumbersKeepTheirValueThroughWriteAndRead)
{
    for (const NumberCase &c : kNumberCases) {
        const OrderedJson first = parseJson(QString::fromLatin1(c.text));
        const std::string written = OrderedJson::array({first}).dump();
        const OrderedJson again = parseJson(fromJsonString(written));
        ASSERT_TRUE(again.is_array() && again.size() == 1) << written;
        expectNumber(again[0], c, written);
        EXPECT_EQ(OrderedJson::array({again[0]}).dump(), written) << "the text settles after one round";
    }
    // What our writers store, qint64 fields, comes back unchanged.
    for (const qint64 stored : {kMax, kMin, qint64(0), qint64(9007199254740993)}) {
        // 9007199254740993 is 2^53 + 1, which no double can hold; a detour through one would bring
        // back 9007199254740992.
        const std::string written = OrderedJson{{"n", stored}}.dump();
        EXPECT_EQ(jsonInteger(parseJson(fromJsonString(written))["n"]), stored) << written;
    }
    // An unsigned 2^63 written by another program is never read back as an integer.
    const std::string unsignedText = OrderedJson{{"n", std::uint64_t(1) << 63}}.dump();
    EXPECT_EQ(jsonInteger(parseJson(fromJsonString(unsignedText))["n"]), std::nullopt) << unsignedText;
}

TEST(Json, IntegerFieldsOfValuesBuiltInMemoryNeverWrap)
{
    // A plain cast to signed would turn unsigned 2^63 into the smallest qint64 and 2^64 - 1 into
    // -1. The strict reader also refuses the real 2.0, whole as it is, because it goes by the
    // stored type.
    const struct {
        const char *what;
        OrderedJson value;
        std::optional<qint64> integer;
    } cases[] = {
        {"unsigned 2^63 - 1", OrderedJson(std::uint64_t(kMax)), kMax},
        {"unsigned 2^63", OrderedJson(std::uint64_t(1) << 63), std::nullopt},
        {"unsigned 2^64 - 1", OrderedJson(std::numeric_limits<std::uint64_t>::max()), std::nullopt},
        {"signed -2^63", OrderedJson(kMin), kMin},
        {"a whole real", OrderedJson(2.0), std::nullopt},
        {"a real of 2^63", OrderedJson(9223372036854775808.0), std::nullopt},
        {"a boolean", OrderedJson(true), std::nullopt},
        {"a text of digits", OrderedJson("7"), std::nullopt},
        {"null", OrderedJson(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonInteger(c.value), c.integer) << c.what;
}

TEST(Json, RealsThatNoQint64HoldsAreNoWholeNumbers)
{
    // Casting infinity, NaN or a real out of range to an integer is undefined in C++, so the range
    // must be tested before the cast. The greatest qint64 rounds up to 2^63 as a double, so the
    // upper bound itself has to be excluded.
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double real : {infinity, -infinity, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                              9223372036854775808.0, -9223372036854775808.0})
        EXPECT_EQ(wholeOfReal(real), std::nullopt) << real;
    // Cutting goes towards zero, so -0.5 gives 0 and not -1.
    EXPECT_EQ(wholeOfReal(-0.5), 0);
    EXPECT_EQ(jsonWholeNumber(OrderedJson(infinity)), std::nullopt) << "a value built in memory";
    EXPECT_EQ(jsonWholeNumber(OrderedJson("4")), std::nullopt);
}
