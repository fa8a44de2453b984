#include "kestrovale/prompter/controls/speed_steps.h"

namespace kestrovale {

namespace {

// Far below a step, far above the error of adding tenths in binary.
constexpr double speedTolerance = 1e-6;

} // namespace

QString formatScrollSpeed(double speed)
{
    return QString::number(speed, 'f', 1) + u'×';
}

bool slowerEnabled(double speed)
{
    return speed > minScrollSpeed + speedTolerance;
}

bool fasterEnabled(double speed)
{
    return speed < maxScrollSpeed - speedTolerance;
}

int statusPillSideInset(double availableWidth)
{
    return availableWidth >= 96.0 ? 12 : 4;
}

double statusPillMaxWidth(bool accessibilityTextSize)
{
    return accessibilityTextSize ? -1.0 : 220.0;
}

} // namespace kestrovale
