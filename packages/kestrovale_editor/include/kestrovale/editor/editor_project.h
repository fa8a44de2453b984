#pragma once

#include "kestrovale/editor/caption_track.h"
#include "kestrovale/editor/editor_track.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/project_format.h"
#include "kestrovale/editor/volume_envelope.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// One video project, an immutable value: every edit builds a new one.
/// The sequence is the `video` sources in list order, each its trim or its
/// whole file; the music bed is the first `audio` source.
struct EditorProject {
    QString name = QStringLiteral("Untitled");
    ProjectFormat format;
    QList<MediaSource> sources;
    /// Stored and restored; no edit of the studio changes them.
    QList<EditorTrack> tracks;
    CaptionTrack captions;
    VolumeEnvelope volume;
    /// Whether timeline drags snap to clip edges.
    bool snapToClips = true;

    /// Each given field replaced; `name` and `tracks` always carried over.
    EditorProject copyWith(std::optional<ProjectFormat> newFormat = {},
                           std::optional<QList<MediaSource>> newSources = {},
                           std::optional<CaptionTrack> newCaptions = {},
                           std::optional<VolumeEnvelope> newVolume = {},
                           std::optional<bool> newSnapToClips = {}) const;
    /// The first source with this id, or none.
    std::optional<MediaSource> sourceById(const QString &id) const;

    friend bool operator==(const EditorProject &, const EditorProject &) = default;
};

} // namespace kestrovale
