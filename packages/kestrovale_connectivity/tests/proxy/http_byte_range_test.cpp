// The Range header's value against a body of 1000 bytes, and the bodies
// too small to range over.
#include "kestrovale/connectivity/http_byte_range.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace kestrovale {
namespace {

// Stands for a value that asks for no usable range, so that the body is treated as a whole.
struct NoRange {};
using Expected = std::variant<NoRange, ByteRange, ByteRangeBeyondEnd>;

// Flattens the parser's two layers into one variant. An error means the start lies beyond the end,
// a success holding nothing means no range, and a success holding a value is the range itself.
Expected outcome(std::optional<QByteArrayView> value, qint64 total)
{
    const auto parsed = parseByteRange(value, total);
    if (!parsed)
        return parsed.error();
    if (!parsed.value())
        return NoRange{};
    return *parsed.value();
}

// NoRange has no equality operator, so the variants cannot be compared with ==. Checking the index
// first guarantees that the std::get calls below find the same alternative in `b` and do not
// throw.
bool same(const Expected &a, const Expected &b)
{
    if (a.index() != b.index())
        return false;
    if (const auto *range = std::get_if<ByteRange>(&a))
        return *range == std::get<ByteRange>(b);
    if (const auto *beyond = std::get_if<ByteRangeBeyondEnd>(&a))
        return *beyond == std::get<ByteRangeBeyondEnd>(b);
    return true;
}

TEST(HttpByteRange, ReadsTheFirstRangeClampedIntoTheBody)
{
    struct Case {
        const char *name;
        std::optional<QByteArrayView> value;
        qint64 total;
        Expected expected;
    };
    // Both ends are inclusive. A suffix counts back from the end: "-100" starts at 1000 - 100 =
    // 900 and ends at 999. "-0" would start at 1000 and is pulled back to 999, while in "500-400"
    // the end is raised to the start.
    const std::vector<Case> cases = {
        {"from 0 to the open end", "bytes=0-", 1000, ByteRange{0, 999}},
        {"the last 100 bytes", "bytes=-100", 1000, ByteRange{900, 999}},
        {"the last 5000 bytes", "bytes=-5000", 1000, ByteRange{0, 999}},
        {"the last 0 bytes", "bytes=-0", 1000, ByteRange{999, 999}},
        {"a negative suffix", "bytes=--7", 1000, ByteRange{999, 999}},
        {"a huge suffix", "bytes=-9223372036854775807", 1000, ByteRange{0, 999}},
        {"500 to 400", "bytes=500-400", 1000, ByteRange{500, 500}},
        {"an end past the body", "bytes=10-5000", 1000, ByteRange{10, 999}},
        {"an end that does not parse", "bytes=10-x", 1000, ByteRange{10, 999}},
        {"a list: only the first start counts", "bytes=0-9,20-29", 1000, ByteRange{0, 999}},
        {"a start of 1000", "bytes=1000-", 1000, ByteRangeBeyondEnd{1000}},
        {"a start that overflows", "bytes=99999999999999999999-", 1000, NoRange{}},
        {"not a byte range", "items=0-10", 1000, NoRange{}},
        {"no dash", "bytes=100", 1000, NoRange{}},
        {"a suffix that does not parse", "bytes=-ab", 1000, NoRange{}},
        {"a start that does not parse", "bytes=a-10", 1000, NoRange{}},
        {"no header", std::nullopt, 1000, NoRange{}},
        {"an empty body", "bytes=0-", 0, NoRange{}},
        {"a one-byte body", "bytes=-5", 1, ByteRange{0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(same(outcome(c.value, c.total), c.expected));
    }
}

} // namespace
} // namespace kestrovale
