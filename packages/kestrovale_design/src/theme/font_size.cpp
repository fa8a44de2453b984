#include "kestrovale/design/theme/font_size.h"

namespace kestrovale {

namespace {

constexpr double pointsPerReferencePixel = 72.0 / 96.0;

} // namespace

void setLogicalPixelSize(QFont &font, double pixels)
{
    font.setPointSizeF(pixels * pointsPerReferencePixel);
}

double logicalPixelSize(const QFont &font)
{
    return font.pointSizeF() / pointsPerReferencePixel;
}

} // namespace kestrovale
