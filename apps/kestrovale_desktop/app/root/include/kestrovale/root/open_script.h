#pragma once

#include "kestrovale/stand_ins/stand_in_desktop_menu_bar.h"

namespace kestrovale {

/// How the first screen opens a text of the library: in the prompter over
/// the main window.
OpenScript openScriptFromLibrary();

} // namespace kestrovale
