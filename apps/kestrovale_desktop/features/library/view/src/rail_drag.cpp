/*
 * Reads a drag's mime data as a text card first and as a media tile second, so a drag that carried
 * both would count as text.
 */
#include "rail_drag.h"

#include "kestrovale/library_view/media_drag_mime.h"
#include "kestrovale/library_view/script_drag_mime.h"

namespace kestrovale {

std::optional<RailDrag> railDragOf(const QMimeData *mime)
{
    if (std::optional<ScriptDragData> text = ScriptDragMime::of(mime))
        return RailDrag(std::move(*text));
    if (std::optional<MediaDragData> media = MediaDragMime::of(mime))
        return RailDrag(std::move(*media));
    return std::nullopt;
}

} // namespace kestrovale
