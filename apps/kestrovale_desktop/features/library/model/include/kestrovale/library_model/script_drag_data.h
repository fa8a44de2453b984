#pragma once

#include "kestrovale/domain/script.h"

#include <QString>

namespace kestrovale {

/// What a dragged text card carries: the text and the rail id of its
/// source ("this-mac" for this computer, else the device's id).
struct ScriptDragData {
    Script script;
    QString sourceId;
};

} // namespace kestrovale
