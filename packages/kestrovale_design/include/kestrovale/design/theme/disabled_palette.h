#pragma once

class QPalette;

namespace kestrovale {

/// How much of a disabled control shows: the kit draws it at this opacity.
inline constexpr double disabledOpacity = 0.4;

/// The contrast disabled text keeps against its disabled ground: clearly
/// fainter than enabled text, still readable.
inline constexpr double readableDisabledContrast = 2.0;

/// Gives every role of `palette` its Disabled colour, derived from the Active
/// one, so that Qt's own widgets look disabled as the kit's controls do, as
/// if drawn at `disabledOpacity` over the window: text roles keep their colour
/// at that share of their alpha; grounds, lines and bevels are composited at
/// it over `Window`, which stays. Highlighted text and links that would fall
/// below `readableDisabledContrast` on their faded ground take the disabled
/// `Text` colour instead. `Light` becomes clear: styles etch disabled
/// text with it, and a light etch under dim text reads as enabled on a dark ground.
void setDisabledColors(QPalette &palette);

} // namespace kestrovale
