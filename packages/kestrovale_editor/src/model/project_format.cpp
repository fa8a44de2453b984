/*
 * Maps between aspect labels and picture sizes in both directions.
 */
#include "kestrovale/editor/project_format.h"

#include <cmath>

namespace kestrovale {

ProjectFormat ProjectFormat::preset(const QString &aspectLabel)
{
    if (aspectLabel == u"1:1")
        return {1080, 1080, 30.0};
    if (aspectLabel == u"16:9")
        return {1920, 1080, 30.0};
    // Any label other than the two above gets the portrait size.
    return {1080, 1920, 30.0};
}

QString ProjectFormat::aspectLabel() const
{
    // A ratio within 0.02 of a known one matches: 1088 x 1920 is 0.567 and reads "9:16", while
    // 1080 x 1350 gives "1080:1350", not reduced.
    const double ratio = height == 0 ? 1.0 : double(width) / double(height);
    if (std::abs(ratio - 0.5625) < 0.02)
        return QStringLiteral("9:16");
    if (std::abs(ratio - 1.0) < 0.02)
        return QStringLiteral("1:1");
    if (std::abs(ratio - 1.7777777777777777) < 0.02)
        return QStringLiteral("16:9");
    return QString::number(width) + QLatin1Char(':') + QString::number(height);
}

} // namespace kestrovale
