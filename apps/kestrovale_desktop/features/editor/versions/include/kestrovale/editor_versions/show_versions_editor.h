#pragma once

#include "kestrovale/editor_model/versions_editor_inputs.h"

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// Shows the versions editor of `inputs.script` as a desk modal card over
/// the window of `context` (1100 wide, 0.9 of the window high; a click
/// beside it does not close it) and completes when it is closed. Every
/// change goes to `inputs.onChanged` at once; a paste being aligned when it
/// closes ends with what it has placed.
QCoro::Task<void> showVersionsEditor(QWidget *context, VersionsEditorInputs inputs);

} // namespace kestrovale
