#include "kestrovale/library_view/script_drag_mime.h"

namespace kestrovale {

ScriptDragMime::ScriptDragMime(ScriptDragData data) : m_data(std::move(data))
{
    // Only the type is set: the payload stays in this object.
    setData(format.toString(), QByteArray());
}

std::optional<ScriptDragData> ScriptDragMime::of(const QMimeData *mime)
{
    if (const auto *own = qobject_cast<const ScriptDragMime *>(mime))
        return own->data();
    return std::nullopt;
}

} // namespace kestrovale
