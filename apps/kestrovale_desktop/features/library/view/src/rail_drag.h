#pragma once

#include "kestrovale/library_model/rail_drops.h"

#include <optional>

class QMimeData;

namespace kestrovale {

/// What a drag inside this window carries for the rail: a text card or a
/// device's media tile; none for anything else (files, other programs).
std::optional<RailDrag> railDragOf(const QMimeData *mime);

} // namespace kestrovale
