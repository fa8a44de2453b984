#pragma once

#include <QFont>

namespace kestrovale {

/// Sizes a font in logical pixels, fractions kept (QFont::setPixelSize takes whole
/// pixels only). The size is set in points at the 96-dpi reference, so a platform
/// that scales its fonts scales these with the rest of its text.
void setLogicalPixelSize(QFont &font, double pixels);

/// The size `setLogicalPixelSize` gave the font.
double logicalPixelSize(const QFont &font);

} // namespace kestrovale
