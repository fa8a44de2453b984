#pragma once

#include "kestrovale/library_model/media_drag_data.h"

#include <QMimeData>

#include <optional>

namespace kestrovale {

/// The payload of a dragged media tile inside this process: the drag data
/// itself, under a type of our own so that other programs see nothing they
/// could take for a file.
class MediaDragMime final : public QMimeData
{
    Q_OBJECT

public:
    static constexpr QStringView format = u"application/x-kestrovale-media-tile";

    explicit MediaDragMime(MediaDragData data);
    const MediaDragData &data() const { return m_data; }

    /// The media tile a drag carries; none for anything else.
    static std::optional<MediaDragData> of(const QMimeData *mime);

private:
    MediaDragData m_data;
};

} // namespace kestrovale
