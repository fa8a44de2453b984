/*
 * Derives changed copies of a project and looks up its media sources; neither method alters the
 * project it is called on.
 */
#include "kestrovale/editor/editor_project.h"

namespace kestrovale {

EditorProject EditorProject::copyWith(std::optional<ProjectFormat> newFormat,
                                      std::optional<QList<MediaSource>> newSources,
                                      std::optional<CaptionTrack> newCaptions,
                                      std::optional<VolumeEnvelope> newVolume,
                                      std::optional<bool> newSnapToClips) const
{
    // Starting from a full copy carries over the fields that get no new value.
    EditorProject copy = *this;
    if (newFormat)
        copy.format = *newFormat;
    if (newSources)
        copy.sources = std::move(*newSources);
    if (newCaptions)
        copy.captions = std::move(*newCaptions);
    if (newVolume)
        copy.volume = std::move(*newVolume);
    if (newSnapToClips)
        copy.snapToClips = *newSnapToClips;
    return copy;
}

// Searches in list order, so the first of two sources with one id wins. The result is a copy, and
// changing it leaves the project as it was.
std::optional<MediaSource> EditorProject::sourceById(const QString &id) const
{
    for (const MediaSource &source : sources) {
        if (source.id == id)
            return source;
    }
    return std::nullopt;
}

} // namespace kestrovale
