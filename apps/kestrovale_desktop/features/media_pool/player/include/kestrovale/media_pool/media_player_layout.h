#pragma once

#include "kestrovale/media_pool/wave_gain.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

/// The fixed heights of the player's card rows.
struct MediaCardRows {
    static constexpr double header = 48;
    static constexpr double transport = 56;
    /// Of the screen's width and height the card may take.
    static constexpr double screenShare = 0.86;
    static constexpr double stageFloor = 160;
    static constexpr double narrowestCard = 420;
    static constexpr double audioWidth = 600;
};

/// The player's picture proportions: the video's width over height when that
/// is finite and above zero, else 16/9.
double mediaStageAspect(std::optional<double> aspect);

struct MediaVideoCardLayout {
    QSizeF card;
    /// The box between the header and the transport.
    QSizeF stage;
};

/// The video card on a screen of `screen`: the stage as large as the card's
/// share of the screen allows at the video's proportions, never lower than
/// the floor, and the card around it within the share.
MediaVideoCardLayout mediaVideoCardLayout(QSizeF screen, std::optional<double> aspect);

/// The audio card's band for its scrub bar: the bar (taller with a
/// waveform) and its insets above and below.
double mediaAudioScrubBand(bool withPeaks);

/// One bar of a waveform scrub bar.
struct MediaWaveBar {
    double x = 0;
    double halfHeight = 0;
    bool played = false;
};

/// The waveform's bars across `width`: one per 4 px, each showing the largest
/// of its share of the peaks, gained and clamped, played up to `fraction`.
QList<MediaWaveBar> mediaWaveBars(double width, double height, const QList<double> &peaks, double fraction);

/// How far along `position` is: 0 to 1, and 0 without a duration.
double mediaPlayedFraction(std::chrono::milliseconds position, std::chrono::milliseconds duration);

/// The fraction under a pointer at `x` on a bar `width` wide.
double mediaPointerFraction(double x, double width);

/// The level under a pointer at `x` on the volume bar, whose track leaves
/// 6 px at each end.
double mediaLevelAt(double x, double width);

/// The left edge of the scrub bar's time bubble over `hover`, kept on the bar.
double mediaTimeBubbleLeft(double hover, double width);

/// A time `fraction` of `duration` in, to the nearest millisecond.
std::chrono::milliseconds mediaTimeAt(std::chrono::milliseconds duration, double fraction);

/// "0.5×", "1×", "1.25×": whole speeds without decimals.
QString mediaSpeedText(double speed);

} // namespace kestrovale
