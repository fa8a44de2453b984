#include "kestrovale/core/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using namespace kestrovale;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

struct NumberCase {
    const char *text;
    std::optional<qint64> integer; ///< none: the number must not read as any integer
    double number;                 ///< what a reader asking for a double gets
};

// Around both ends of qint64, and at 2^64 where nlohmann's own integers end.
const NumberCase kNumberCases[] = {
    {"9223372036854775807", kMax, 9223372036854775807.0},         // 2^63 - 1
    {"9223372036854775808", std::nullopt, 9223372036854775808.0}, // 2^63
    {"18446744073709551615", std::nullopt, 18446744073709551615.0},
    {"18446744073709551616", std::nullopt, 18446744073709551616.0}, // 2^64
    {"-9223372036854775808", kMin, -9223372036854775808.0},         // -2^63
    {"-9223372036854775809", std::nullopt, -9223372036854775809.0}, // -2^63 - 1
    {"0", 0, 0.0},
    {"-1", -1, -1.0},
};

// What an integer reader of this system does with a JSON value.
std::optional<qint64> integerOf(const OrderedJson &value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    return value.get<qint64>();
}

void expectNumber(const OrderedJson &value, const NumberCase &c, const std::string &where)
{
    ASSERT_TRUE(value.is_number()) << where;
    EXPECT_EQ(integerOf(value), c.integer) << where;
    EXPECT_EQ(value.get<double>(), c.number) << where;
}

} // namespace

TEST(Json, IntegersReadExactlyOrNotAsIntegersAtAll)
{
    for (const NumberCase &c : kNumberCases) {
        const std::string text = c.text;
        expectNumber(parseJson(QString::fromLatin1(c.text)), c, text);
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
        const std::string written = OrderedJson{{"n", stored}}.dump();
        EXPECT_EQ(integerOf(parseJson(fromJsonString(written))["n"]), stored) << written;
    }
    // An unsigned 2^63 written by another program is never read back as an integer.
    const std::string unsignedText = OrderedJson{{"n", std::uint64_t(1) << 63}}.dump();
    EXPECT_EQ(integerOf(parseJson(fromJsonString(unsignedText))["n"]), std::nullopt) << unsignedText;
}
