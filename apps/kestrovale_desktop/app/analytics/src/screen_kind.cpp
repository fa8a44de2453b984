/*
 * Maps the kind of a linked device to the screen kind used in usage events, with `unknown` for a
 * device whose kind is missing.
 */
#include "kestrovale/desktop_analytics/desktop_install_context.h"

namespace kestrovale {

ScreenKind screenKindOf(std::optional<DeviceKind> kind)
{
    if (!kind)
        return ScreenKind::unknown;
    switch (*kind) {
    case DeviceKind::phone:
        return ScreenKind::phone;
    case DeviceKind::tablet:
        return ScreenKind::tablet;
    case DeviceKind::desktop:
        return ScreenKind::desktop;
    case DeviceKind::watch:
        return ScreenKind::watch;
    case DeviceKind::tv:
        return ScreenKind::tv;
    case DeviceKind::unknown:
        return ScreenKind::unknown;
    }
    // Reached only by a value that is none of the kinds listed above.
    return ScreenKind::unknown;
}

} // namespace kestrovale
