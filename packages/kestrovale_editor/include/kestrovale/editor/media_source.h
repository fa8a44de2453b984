#pragma once

#include "kestrovale/editor/editor_enums.h"
#include "kestrovale/editor/time_range.h"
#include "kestrovale/editor/video_metadata.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The linked device and media item a source was pulled from.
struct MediaSourceOrigin {
    QString deviceId;
    QString mediaId;
    MediaQuality quality = MediaQuality::proxy;

    friend bool operator==(const MediaSourceOrigin &, const MediaSourceOrigin &) = default;
};

/// One media file of a project.
struct MediaSource {
    /// Unique within the project.
    QString id;
    /// The file's full path on this computer.
    QString path;
    MediaKind kind = MediaKind::video;
    /// The probe result; no part of equality or hashing, since a probe again
    /// does not make another source.
    std::optional<VideoMetadata> metadata;
    bool linked = false;
    std::optional<QString> origin;
    std::optional<QString> displayName;
    std::optional<MediaSourceOrigin> deviceOrigin;
    /// The chosen in and out points, in the source's own time.
    std::optional<TimeRange> trim;

    /// `proxy` when the source came from a device as its reduced copy.
    ClipOriginState originState() const
    {
        return deviceOrigin && deviceOrigin->quality == MediaQuality::proxy ? ClipOriginState::proxy
                                                                            : ClipOriginState::original;
    }

    friend bool operator==(const MediaSource &a, const MediaSource &b)
    {
        return a.id == b.id && a.path == b.path && a.kind == b.kind && a.linked == b.linked
            && a.origin == b.origin && a.displayName == b.displayName && a.deviceOrigin == b.deviceOrigin
            && a.trim == b.trim;
    }
};

} // namespace kestrovale
