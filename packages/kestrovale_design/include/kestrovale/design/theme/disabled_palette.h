#pragma once

class QPalette;

namespace kestrovale {

/// How much of a disabled control shows: the kit draws it at this opacity.
inline constexpr double disabledOpacity = 0.4;

/// Gives every role of `palette` its Disabled colour, derived from the Active
/// one, so that Qt's own widgets look disabled as the kit's controls do, as
/// if drawn at `disabledOpacity` over the window: text roles keep their colour
/// at that share of their alpha; grounds, lines and bevels are composited at
/// it over `Window`, which stays. `Light` becomes clear: styles etch disabled
/// text with it, and a light etch under dim text reads as enabled on a dark ground.
void setDisabledColors(QPalette &palette);

} // namespace kestrovale
