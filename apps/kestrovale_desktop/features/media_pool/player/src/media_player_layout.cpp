/*
 * Holds the player's geometry and number formatting as plain functions without state, so that
 * widgets can share them and sizes can be worked out before anything is shown. Most pointer and
 * progress helpers work in fractions of a bar and clamp to 0 to 1, which lets callers pass
 * positions outside the bar during a drag.
 */
#include "kestrovale/media_pool/media_player_layout.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

double mediaStageAspect(std::optional<double> aspect)
{
    if (aspect && std::isfinite(*aspect) && *aspect > 0)
        return *aspect;
    return 16.0 / 9.0;
}

MediaVideoCardLayout mediaVideoCardLayout(QSizeF screen, std::optional<double> aspect)
{
    const double ratio = mediaStageAspect(aspect);
    const double rows = MediaCardRows::header + MediaCardRows::transport;
    const double widest = MediaCardRows::screenShare * screen.width();
    const double tallest = MediaCardRows::screenShare * screen.height();
    // On a 1280 by 800 screen at 16:9 the share is 1100.8 by 688, leaving 584 for the stage. The
    // full width would need a height of 619.2, so height decides: the stage becomes 1038.2 by 584
    // and the card 1038.2 by 688.
    const double available = std::max(MediaCardRows::stageFloor, tallest - rows);
    double stageWidth = widest;
    double stageHeight = widest / ratio;
    if (available < stageHeight) {
        stageHeight = available;
        stageWidth = ratio * available;
    }
    // std::clamp wants its bounds in order; the lower one wins on a narrow screen.
    const double narrowest = std::min(MediaCardRows::narrowestCard, widest);
    const double cardWidth = std::max(narrowest, std::min(stageWidth, widest));
    const double cardHeight = std::max(0.0, std::min(stageHeight + rows, tallest));
    return {QSizeF(cardWidth, cardHeight), QSizeF(cardWidth, std::max(0.0, cardHeight - rows))};
}

double mediaAudioScrubBand(bool withPeaks)
{
    return 6 + (withPeaks ? 96 : 28) + 2;
}

QList<MediaWaveBar> mediaWaveBars(double width, double height, const QList<double> &peaks, double fraction)
{
    QList<MediaWaveBar> bars;
    const qsizetype n = peaks.size();
    if (n == 0)
        return bars;
    const qsizetype count = std::max<qsizetype>(1, qsizetype(std::floor(width / 4)));
    const double gain = waveGain(peaks);
    const double reach = height / 2 - 2;
    const double playedTo = width * fraction;
    bars.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Integer division spreads the peaks over the bars without gaps. With 1000 peaks and 100
        // bars, bar 0 takes peaks 0 to 9; with 3 peaks and 10 bars, start + 1 still gives bar 1
        // one peak, so neighbours repeat it.
        const qsizetype start = std::min(n, i * n / count);
        const qsizetype end = std::min(n, std::max((i + 1) * n / count, start + 1));
        double largest = 0;
        for (qsizetype p = start; p < end; ++p)
            if (std::isfinite(peaks[p]))
                largest = std::max(largest, peaks[p]);
        const double value = std::clamp(largest * gain, 0.0, 1.0);
        const double x = double(i) * 4 + 0.75;
        // A bar counts as played by a point 1.25 px past its x. At width 400 and fraction 0.5, bar
        // 49 (198) is played and bar 50 (202) is not.
        bars.append({x, std::max(1.0, value * reach), x + 1.25 <= playedTo});
    }
    return bars;
}

double mediaPlayedFraction(std::chrono::milliseconds position, std::chrono::milliseconds duration)
{
    if (duration.count() <= 0)
        return 0;
    return std::clamp(double(position.count()) / double(duration.count()), 0.0, 1.0);
}

double mediaPointerFraction(double x, double width)
{
    if (width <= 0)
        return 0;
    return std::clamp(x / width, 0.0, 1.0);
}

double mediaLevelAt(double x, double width)
{
    return std::clamp((x - 6) / std::max(1.0, width - 12), 0.0, 1.0);
}

double mediaTimeBubbleLeft(double hover, double width)
{
    // The inner max keeps the clamp's upper bound from dropping below 0 on bars narrower than 52
    // px, since std::clamp needs ordered bounds.
    return std::clamp(hover * width - 26, 0.0, std::max(0.0, width - 52));
}

std::chrono::milliseconds mediaTimeAt(std::chrono::milliseconds duration, double fraction)
{
    return std::chrono::milliseconds(std::llround(double(duration.count()) * fraction));
}

QString mediaSpeedText(double speed)
{
    if (speed == std::floor(speed))
        return QString::number(qint64(speed)) + u"×"_s;
    return QString::number(speed, 'g', 4) + u"×"_s;
}

} // namespace kestrovale
