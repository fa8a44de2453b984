/*
 * Passes the show's questions and choices on to the editor's voice source, and that source's
 * changes back to the show. It keeps a reference without owning it, so the source must outlive
 * this object.
 */
#include "kestrovale/show/editor_show_voice_source.h"

#include "kestrovale/voice_source/editor_voice_source.h"

namespace kestrovale {

EditorShowVoiceSource::EditorShowVoiceSource(EditorVoiceSource &source, QObject *parent)
    : ShowVoiceSource(parent), m_source(source)
{
    connect(&source, &Observable::changed, this, &Observable::changed);
}

EditorShowVoiceSource::~EditorShowVoiceSource() = default;

QString EditorShowVoiceSource::shown() const
{
    return m_source.shown();
}

std::optional<QString> EditorShowVoiceSource::chosen() const
{
    return m_source.chosen();
}

void EditorShowVoiceSource::choose(const QString &deviceId, const std::optional<QString> &inputId)
{
    m_source.choose(deviceId, inputId);
}

} // namespace kestrovale
