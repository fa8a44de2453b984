#include "kestrovale/library_view/media_drag_mime.h"

namespace kestrovale {

MediaDragMime::MediaDragMime(MediaDragData data) : m_data(std::move(data))
{
    // Only the type is set: the payload stays in this object.
    setData(format.toString(), QByteArray());
}

std::optional<MediaDragData> MediaDragMime::of(const QMimeData *mime)
{
    if (const auto *own = qobject_cast<const MediaDragMime *>(mime))
        return own->data();
    return std::nullopt;
}

} // namespace kestrovale
