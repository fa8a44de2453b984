#pragma once

#include <QStringView>

namespace kestrovale {

class DesktopEditorController;

/// Runs the controller operation of an editor action id ("ed.playPause",
/// "ed.split", ...) without waiting for it; an unknown id does nothing.
/// False for an unknown id.
bool runEditorAction(DesktopEditorController &controller, QStringView id);

} // namespace kestrovale
