#pragma once

#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/media_drag_data.h"
#include "kestrovale/library_model/script_drag_data.h"

#include <variant>

namespace kestrovale {

/// What can be dragged over the rail: a text card or a device's media tile.
using RailDrag = std::variant<ScriptDragData, MediaDragData>;

/// What dropping a drag on a rail row does; `refuse` when the row does not
/// take it (it then neither highlights nor answers the drop).
enum class RailDropAnswer {
    refuse,
    takeHere,        ///< a text of another source onto this computer
    saveMediaHere,   ///< a device's media item onto this computer
    giveToDevice,    ///< a text of this computer onto a device that can receive it
    sendToDevice,    ///< a text of another device onto a device that can receive it
    reachDevice,     ///< a text onto an online device without a library: reach it first
    putInCollection, ///< a text onto a collection
};

/// The device can take a text now: online, and this computer or with a
/// mounted library.
bool deviceCanReceiveDrop(const LibrarySource &device);
/// A drop on the device starts reaching it: online, not this computer, and
/// without a mounted library.
bool deviceDropConnects(const LibrarySource &device);

/// This computer's row takes a text of another source and any media item.
RailDropAnswer thisMacDropAnswer(const RailDrag &drag);
/// A device's row takes a text that is not its own when it can receive it
/// or a drop reaches it; never media.
RailDropAnswer deviceDropAnswer(const LibrarySource &device, const RailDrag &drag);
/// A collection's row takes every text while the screen hears collection
/// drops (`takesDrops`); never media.
RailDropAnswer collectionDropAnswer(bool takesDrops, const RailDrag &drag);

} // namespace kestrovale
