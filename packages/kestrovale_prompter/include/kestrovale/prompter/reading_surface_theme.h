#pragma once

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme.h"

namespace kestrovale {

/// The theme of panels shown over the prompter (the reading options sheet), built
/// from the reading surface's palette: dark when the palette's `label` is lighter
/// (by relative luminance) than its `surface2`, light otherwise.
KestrovaleTheme readingSurfaceTheme(const KestrovaleColors &readingPalette);

} // namespace kestrovale
