/*
 * Writes gain points as one ffmpeg expression over t: the first gain holds before the first point,
 * the last gain after the last, and gains run linearly between.
 */
#include "kestrovale/editor/volume_expression.h"

#include "kestrovale/editor/write_arguments.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// A gain that is no number leaves the sound as it is.
double limitedGain(double gain)
{
    return std::isnan(gain) ? 1.0 : std::clamp(gain, 0.0, 2.0);
}

QString number(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

std::optional<QString> volumeExpression(QList<VolumePoint> points)
{
    if (points.isEmpty())
        return std::nullopt;
    // Stable, so among points at one time the last one given sets the gain from that time on.
    std::stable_sort(points.begin(), points.end(),
                     [](const VolumePoint &a, const VolumePoint &b) { return a.time < b.time; });
    QString expression = number(limitedGain(points.last().gain));
    if (points.size() == 1)
        return expression;
    // Nests from the back, so earlier times are tested first. Gain 0 at 1 s and 1 at 3 s give
    // 0+1*(t-1)/2 while t < 3, then 1. Equal times skip the division by zero.
    for (qsizetype i = points.size() - 2; i >= 0; --i) {
        const VolumePoint &a = points[i];
        const VolumePoint &b = points[i + 1];
        const double ga = limitedGain(a.gain);
        const double gb = limitedGain(b.gain);
        const QString piece = b.time > a.time
            ? QStringLiteral("(%1+(%2)*(t-%3)/%4)")
                  .arg(number(ga), number(gb - ga), toolTimeArgument(a.time),
                       toolTimeArgument(b.time - a.time))
            : number(gb);
        expression = QStringLiteral("if(lt(t,%1),%2,%3)").arg(toolTimeArgument(b.time), piece, expression);
    }
    const VolumePoint &first = points.first();
    return QStringLiteral("if(lt(t,%1),%2,%3)")
        .arg(toolTimeArgument(first.time), number(limitedGain(first.gain)), expression);
}

} // namespace kestrovale
