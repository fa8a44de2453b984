#pragma once

#include "kestrovale/editor_model/editor_dictation_door.h"

namespace kestrovale {

class AppEngine;

/// The door of the engine's editor, made on first use and kept among the
/// engine's services: the editor on screen puts its "dictate" callback in,
/// the menu bar reads it.
EditorDictationDoor &editorDictationDoor(AppEngine &engine);

} // namespace kestrovale
