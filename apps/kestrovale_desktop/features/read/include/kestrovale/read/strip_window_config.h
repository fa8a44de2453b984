#pragma once

#include "kestrovale/platform/desktop_windows.h"

namespace kestrovale {

/// How every strip window of this computer is made, the read's own and a
/// cast's alike: 760 by 150 logical pixels, at least 320 by 60, resizable,
/// borderless, above other windows and without a title. Its kind is
/// "overlay".
inline WindowConfig stripWindowConfig()
{
    return WindowConfig{.size = {760, 150},
                        .minimumSize = QSize(320, 60),
                        .title = std::nullopt,
                        .resizable = true,
                        .borderless = true,
                        .alwaysOnTop = true};
}

} // namespace kestrovale
