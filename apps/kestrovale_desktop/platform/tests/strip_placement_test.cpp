#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/platform/strip_placement.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

class StripPlacementTest : public kestrovale::testing::TestFixture
{};

Value mapOf(Value display, Value x, Value y, Value width, Value height)
{
    ValueMap entries;
    const std::pair<const char16_t *, Value *> keys[]
        = {{u"display", &display}, {u"x", &x}, {u"y", &y}, {u"width", &width}, {u"height", &height}};
    for (const auto &[key, value] : keys) {
        if (value->type() != Value::Type::bytes) // bytes stand for "left out"
            entries.append({QString::fromUtf16(key), *value});
    }
    return Value(entries);
}

TEST_F(StripPlacementTest, EncodesAsItsMapFormAndBack)
{
    const StripPlacement placement{u"\\\\.\\DISPLAY2"_s, 10.5, 20, 810.5, 140};
    const Value map = placement.encode();
    EXPECT_EQ(map,
              Value::map({{u"display"_s, Value(u"\\\\.\\DISPLAY2"_s)},
                          {u"x"_s, Value(10.5)},
                          {u"y"_s, Value(20.0)},
                          {u"width"_s, Value(800.0)},
                          {u"height"_s, Value(120.0)}}));
    EXPECT_EQ(StripPlacement::decode(map), placement);
}

TEST_F(StripPlacementTest, IntegerCoordinatesDecodeAsTheSamePlacement)
{
    const auto fromIntegers = StripPlacement::decode(mapOf(Value(u"d"_s), Value(1), Value(2), Value(300),
                                                           Value(40)));
    const auto fromDoubles = StripPlacement::decode(mapOf(Value(u"d"_s), Value(1.0), Value(2.0), Value(300.0),
                                                          Value(40.0)));
    ASSERT_TRUE(fromIntegers.has_value());
    EXPECT_EQ(fromIntegers, fromDoubles);
    EXPECT_EQ(fromIntegers->right, 301.0);
}

struct Refused {
    const char *name;
    Value map;
};

TEST_F(StripPlacementTest, RefusesWhatIsNoPlacement)
{
    const Value out = Value(QByteArray());
    const Refused cases[] = {
        {"none", Value()},
        {"a list", Value::list({Value(1)})},
        {"empty display", mapOf(Value(QString()), Value(0), Value(0), Value(10), Value(10))},
        {"display not a text", mapOf(Value(2), Value(0), Value(0), Value(10), Value(10))},
        {"no display", mapOf(out, Value(0), Value(0), Value(10), Value(10))},
        {"no x", mapOf(Value(u"d"_s), out, Value(0), Value(10), Value(10))},
        {"no height", mapOf(Value(u"d"_s), Value(0), Value(0), Value(10), out)},
        {"x a text", mapOf(Value(u"d"_s), Value(u"0"_s), Value(0), Value(10), Value(10))},
        {"width 0", mapOf(Value(u"d"_s), Value(0), Value(0), Value(0), Value(10))},
        {"negative height", mapOf(Value(u"d"_s), Value(0), Value(0), Value(10), Value(-1.0))},
    };
    for (const Refused &row : cases)
        EXPECT_EQ(StripPlacement::decode(row.map), std::nullopt) << row.name;
}

} // namespace
