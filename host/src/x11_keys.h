#pragma once

#include <QtGlobal>

#include <optional>

namespace kestrovale::host {

/// The X11 keysym of a key named by its Windows virtual-key code: letters,
/// digits, F1 to F24, the punctuation keys of a US layout, the arrows and
/// the keys beside them; none for any other code.
std::optional<quint32> keysymOfVirtualKey(int keyCode);

/// The X11 modifier mask of the channel's bits: 1 Alt (Mod1), 2 Control,
/// 4 Shift, 8 the logo key (Mod4); other bits are dropped.
unsigned x11ModifierMask(int modifiers);

} // namespace kestrovale::host
