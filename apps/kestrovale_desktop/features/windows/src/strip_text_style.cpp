#include "kestrovale/windows/strip_text_style.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

StripMetrics stripMetricsOf(const StripLook &look)
{
    const double fontSize = 24 * look.fontScale();
    return {fontSize, int(std::round(look.lineSpacing() * fontSize))};
}

int stripLinesFor(double height, double lineHeight)
{
    if (!std::isfinite(height) || !(lineHeight > 0))
        return 1;
    const double lines = std::floor(height / lineHeight);
    return int(std::clamp(lines, 1.0, 4.0));
}

int stripLead(int lines, const StripLook &look)
{
    if (look.wordsAfter() == 0)
        return lines - 1;
    return lines >= 3 ? 1 : 0;
}

int stripRoom(int lines, const StripLook &look)
{
    return look.wordsAfter() == 0 ? lines - 1 : 0;
}

double stripVisibility(int word, double shown, const StripLook &look)
{
    double distance = shown - word;
    int allowance = look.wordsBefore();
    if (distance < 0) {
        allowance = look.wordsAfter();
        distance = -distance;
    }
    return std::clamp((allowance + 1 - distance) / std::clamp(allowance, 1, 3), 0.0, 1.0);
}

StripWordStyle stripWordStyle(const QString &highlight, int word, int length, int said, double visibility)
{
    StripWordStyle style;
    double factor = word < said ? 0.5 : 1.0;
    if (highlight == u"glow") {
        if (word >= said && word <= said + 3)
            factor = 1;
        else if (word >= said - 2 && word < said)
            factor = 0.55;
        else if (word < said)
            factor = 0.32;
        else
            factor = 0.7;
        if (word == said)
            style.weight = 700;
    } else if (highlight == u"focus") {
        factor = word >= said - 3 && word < said + 6 ? 1 : 0.4;
    } else if (highlight == u"bionic") {
        style.weight = 400;
        style.strongUnits = length > 0 ? std::clamp(int(std::ceil(length / 2.0)), 1, length) : 0;
    } else if (highlight != u"plain") {
        style.accentBehind = word == said && visibility > 0;
    }
    style.alpha = factor * visibility;
    return style;
}

} // namespace kestrovale
