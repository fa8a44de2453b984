#include "kestrovale/design/tokens/text_scale.h"

namespace kestrovale {

namespace {

double appTextScale = 1.0;
constexpr double referenceSize = 15.0;

} // namespace

double TextScale::factor()
{
    return appTextScale;
}

void TextScale::setFactor(double factor)
{
    appTextScale = factor > 0.0 ? factor : 1.0;
}

double textScaleRatio(double factor)
{
    return referenceSize * factor / referenceSize;
}

bool isAccessibilityTextSize(double factor)
{
    return textScaleRatio(factor) > 1.5;
}

} // namespace kestrovale
