/*
 * Answers what a drop on a row of the rail would do, for this computer, a device or a collection.
 * The functions only name the answer from the drag's type, its source and the device's state; they
 * carry nothing out.
 */
#include "kestrovale/library_model/rail_drops.h"

#include "kestrovale/library_model/library_item_key.h"

namespace kestrovale {

bool deviceCanReceiveDrop(const LibrarySource &device)
{
    return device.online && (device.isThisMac || device.mounted);
}

bool deviceDropConnects(const LibrarySource &device)
{
    return device.online && !device.isThisMac && !device.mounted;
}

RailDropAnswer thisMacDropAnswer(const RailDrag &drag)
{
    if (std::holds_alternative<MediaDragData>(drag))
        return RailDropAnswer::saveMediaHere;
    // std::get throws on another alternative, so the media case has to be settled first.
    return std::get<ScriptDragData>(drag).sourceId != LibraryItemKey::thisMac ? RailDropAnswer::takeHere
                                                                              : RailDropAnswer::refuse;
}

// A text dropped on its own device is refused, as is media. The connecting case must come before
// the deviceCanReceiveDrop test: an online device that is not mounted fails that test and would be
// refused instead of reached.
RailDropAnswer deviceDropAnswer(const LibrarySource &device, const RailDrag &drag)
{
    const ScriptDragData *text = std::get_if<ScriptDragData>(&drag);
    if (!text || text->sourceId == device.id)
        return RailDropAnswer::refuse;
    if (deviceDropConnects(device))
        return RailDropAnswer::reachDevice;
    if (!deviceCanReceiveDrop(device))
        return RailDropAnswer::refuse;
    return text->sourceId == LibraryItemKey::thisMac ? RailDropAnswer::giveToDevice
                                                     : RailDropAnswer::sendToDevice;
}

RailDropAnswer collectionDropAnswer(bool takesDrops, const RailDrag &drag)
{
    return takesDrops && std::holds_alternative<ScriptDragData>(drag) ? RailDropAnswer::putInCollection
                                                                      : RailDropAnswer::refuse;
}

} // namespace kestrovale
