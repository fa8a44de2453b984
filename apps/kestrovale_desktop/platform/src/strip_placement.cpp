#include "kestrovale/platform/strip_placement.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

Value StripPlacement::encode() const
{
    return Value::map({
        {u"display"_s, Value(display)},
        {u"x"_s, Value(left)},
        {u"y"_s, Value(top)},
        {u"width"_s, Value(right - left)},
        {u"height"_s, Value(bottom - top)},
    });
}

std::optional<StripPlacement> StripPlacement::decode(const Value &map)
{
    if (!map.isMap())
        return std::nullopt;
    const auto display = map[u"display"].asText();
    const auto x = map[u"x"].asDouble();
    const auto y = map[u"y"].asDouble();
    const auto width = map[u"width"].asDouble();
    const auto height = map[u"height"].asDouble();
    if (!display || display->isEmpty() || !x || !y || !width || !height)
        return std::nullopt;
    if (!(*width > 0) || !(*height > 0))
        return std::nullopt;
    return StripPlacement{*display, *x, *y, *x + *width, *y + *height};
}

} // namespace kestrovale
