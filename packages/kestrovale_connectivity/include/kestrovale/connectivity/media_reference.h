#pragma once

#include "kestrovale/session/session_media_messages.h"

#include <QString>

namespace kestrovale {

/// One item of a device's media, as the media views show it: the item as
/// the device listed it and the device it is on.
struct MediaReference {
    QString deviceId;
    SessionMediaItem item;
    friend bool operator==(const MediaReference &, const MediaReference &) = default;
};

} // namespace kestrovale
