#include "kestrovale/prompter/reading_surface_theme.h"

#include "kestrovale/design/colors/color_math.h"

namespace kestrovale {

KestrovaleTheme readingSurfaceTheme(const KestrovaleColors &readingPalette)
{
    const bool dark = relativeLuminance(readingPalette.label) > relativeLuminance(readingPalette.surface2);
    return KestrovaleTheme::build(readingPalette, dark ? Brightness::dark : Brightness::light);
}

} // namespace kestrovale
