#pragma once

#include "kestrovale/library_model/script_drag_data.h"

#include <QMimeData>

#include <optional>

namespace kestrovale {

/// The payload of a dragged text card inside this process: the drag data
/// itself, under a type of our own so that other programs see nothing they
/// could take for a file or text.
class ScriptDragMime final : public QMimeData
{
    Q_OBJECT

public:
    static constexpr QStringView format = u"application/x-kestrovale-script-card";

    explicit ScriptDragMime(ScriptDragData data);
    const ScriptDragData &data() const { return m_data; }

    /// The card a drag carries; none for anything else.
    static std::optional<ScriptDragData> of(const QMimeData *mime);

private:
    ScriptDragData m_data;
};

} // namespace kestrovale
