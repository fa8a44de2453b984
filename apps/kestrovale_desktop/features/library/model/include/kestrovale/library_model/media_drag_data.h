#pragma once

#include "kestrovale/session/session_media_messages.h"

#include <QString>

namespace kestrovale {

/// What a dragged media tile of a linked device carries inside the window:
/// the device's id and the item it lists.
struct MediaDragData {
    QString deviceId;
    SessionMediaItem item;
    friend bool operator==(const MediaDragData &, const MediaDragData &) = default;
};

} // namespace kestrovale
