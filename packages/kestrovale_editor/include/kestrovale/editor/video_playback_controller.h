#pragma once

#include "kestrovale/editor/editor_enums.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace kestrovale {

/// Plays one video or audio file at a time for the studio's previews and
/// the media player. Every change a screen shows (the state, the playing
/// flag, the position, the duration, the volume) emits `changed`; nothing
/// is emitted once `dispose` has run. Failures never reach the caller: a
/// file that cannot be played leaves the state `poster`.
class VideoPlaybackController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~VideoPlaybackController() override = default;

    /// Closes any open file, then opens `path` (a local file or a streaming
    /// address) in state `loading`; completes once the player has taken the
    /// file. Readiness arrives later: the first duration above zero or the
    /// first picture size makes the state `ready`, a failure before that
    /// `poster`.
    virtual QCoro::Task<void> open(QString path) = 0;
    /// Stops the open file and shows `poster`; nothing when no file is open.
    virtual QCoro::Task<void> close() = 0;
    /// Ignored unless `ready`.
    virtual QCoro::Task<void> play() = 0;
    /// Passed on in every state.
    virtual QCoro::Task<void> pause() = 0;
    /// Pauses while playing, else as `play`.
    virtual QCoro::Task<void> toggle() = 0;
    /// Only when `ready`: a negative time seeks to zero, one past a known
    /// duration to the duration.
    virtual QCoro::Task<void> seekTo(std::chrono::microseconds position) = 0;
    /// Only when `ready` and `rate` is above zero; 1 is normal speed.
    virtual QCoro::Task<void> setPlaybackSpeed(double rate) = 0;
    /// Clamped to 0 .. 1 and kept, in every state.
    virtual QCoro::Task<void> setVolume(double volume) = 0;
    /// Releases the player; once only. The controller is not used again.
    virtual QCoro::Task<void> dispose() = 0;

    /// What the player reports now: zero and false before anything is known.
    virtual std::chrono::microseconds position() const = 0;
    virtual std::chrono::microseconds duration() const = 0;
    virtual bool isPlaying() const = 0;
    /// Width over height once the player knows both above zero; absent for
    /// sound alone and before the first picture.
    virtual std::optional<double> aspectRatio() const = 0;
    /// `loading`, `ready` or `poster`; never `failed`.
    virtual PlaybackState state() const = 0;
    /// The last volume set, 0 .. 1.
    virtual double volume() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kestrovale
