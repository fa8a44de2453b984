#pragma once

#include "kestrovale/media_pool/media_player_services.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace kestrovale {

/// What the media player opens: a file of this computer, or a streaming
/// address of a linked device's clip while it still arrives.
struct MediaPlayerRequest {
    /// The audio card with its scrub bar waveform, else the video card.
    bool audio = false;
    /// The file to play; empty when `url` is given.
    QString path;
    /// A streaming address (a loopback proxy), played instead of `path`.
    std::optional<QUrl> url;
    /// The header's text.
    QString title;
    /// The levels of an audio file's waveform, 0 to 1; none shows plain bars.
    std::function<QCoro::Task<std::optional<QList<double>>>(QString path)> loadWaveform;
    /// Shows the file in the file manager; no reveal button without it.
    std::function<void()> onReveal;
    /// The engine's player, time, sound and window unless given.
    MediaPlayerServices services;
};

/// Plays one media file in a desk modal card over the window of `context`
/// and returns once the card has closed.
QCoro::Task<void> showMediaPlayer(QWidget *context, MediaPlayerRequest request);

} // namespace kestrovale
