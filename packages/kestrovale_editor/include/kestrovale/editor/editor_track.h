#pragma once

#include "kestrovale/editor/editor_enums.h"
#include "kestrovale/editor/time_range.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// A placed piece of a source on a track.
struct EditorClip {
    QString id;
    /// The `id` of a source of the project.
    QString sourceId;
    /// The part of the source used, in source time; the zero range when none.
    TimeRange sourceRange;
    /// Where the clip begins on the project's time line.
    std::chrono::microseconds timelineStart{0};
    std::optional<QString> label;

    friend bool operator==(const EditorClip &, const EditorClip &) = default;
};

/// A track of a project: stored and restored; no edit of the studio changes it.
struct EditorTrack {
    QString id;
    TrackKind kind = TrackKind::video;
    QString name;
    QList<EditorClip> clips;
    bool visible = true;
    bool locked = false;

    friend bool operator==(const EditorTrack &, const EditorTrack &) = default;
};

} // namespace kestrovale
