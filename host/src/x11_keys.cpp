/*
 * Maps Windows virtual-key codes to X11 keysyms and the channel's modifier bits to an X11 mask, in
 * two functions that keep no state.
 */
#include "x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <utility>

namespace kestrovale::host {

std::optional<quint32> keysymOfVirtualKey(int keyCode)
{
    // Letters give the lower-case keysym: 67, the code of `C`, becomes `XK_a` + 2, which is
    // `XK_c`. Shift travels in the mask.
    if (keyCode >= 'A' && keyCode <= 'Z')
        return quint32(XK_a + (keyCode - 'A'));
    if (keyCode >= '0' && keyCode <= '9')
        return quint32(XK_0 + (keyCode - '0'));
    // The function keys are consecutive in both sets: 112 gives F1, and 135 gives `XK_F1` + 23,
    // F24.
    if (keyCode >= 112 && keyCode <= 135)
        return quint32(XK_F1 + (keyCode - 112));
    // clang-format off
    static constexpr std::pair<int, quint32> named[] = {
        {8, XK_BackSpace}, {9, XK_Tab}, {13, XK_Return}, {27, XK_Escape}, {32, XK_space},
        {33, XK_Prior}, {34, XK_Next}, {35, XK_End}, {36, XK_Home},
        {37, XK_Left}, {38, XK_Up}, {39, XK_Right}, {40, XK_Down}, {45, XK_Insert}, {46, XK_Delete},
        {186, XK_semicolon}, {187, XK_equal}, {188, XK_comma}, {189, XK_minus}, {190, XK_period},
        {191, XK_slash}, {192, XK_grave}, {219, XK_bracketleft}, {220, XK_backslash},
        {221, XK_bracketright}, {222, XK_apostrophe},
    };
    // clang-format on
    for (const auto &[code, keysym] : named) {
        if (code == keyCode)
            return keysym;
    }
    return std::nullopt;
}

unsigned x11ModifierMask(int modifiers)
{
    // Bits add up: 5 gives `Mod1Mask | ShiftMask`, while 16 gives 0.
    unsigned mask = 0;
    if (modifiers & 1)
        mask |= Mod1Mask;
    if (modifiers & 2)
        mask |= ControlMask;
    if (modifiers & 4)
        mask |= ShiftMask;
    if (modifiers & 8)
        mask |= Mod4Mask;
    return mask;
}

} // namespace kestrovale::host
