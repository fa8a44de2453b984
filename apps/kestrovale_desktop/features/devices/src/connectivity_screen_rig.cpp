/*
 * Reads a device's screen rig through the hub and changes its text size in whole percent.
 * stepTextSize shows the full path: readingOf fetches the report, steppedScale works out the next
 * size, and setScreenRig sends it. Without a report there is no percent and no step, and without a
 * hub the calls do nothing.
 */
#include "kestrovale/devices/connectivity_screen_rig.h"

#include "kestrovale/connectivity/desktop_connectivity.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

int screenRigPercentOf(double textScale)
{
    // The scale comes from the screen: one far outside any sensible size
    // stops at a bound instead of wrapping round the int.
    constexpr double bound = 1'000'000;
    // NaN would pass through the clamp, and turning it into an int is undefined.
    if (std::isnan(textScale))
        return 100;
    // Rounding comes before the cast because 1.15 * 100 falls just under 115 in a double and would
    // be cut to 114.
    return int(std::clamp(std::round(textScale * 100), -bound, bound));
}

std::optional<int> ScreenRigReading::percent() const
{
    if (!report)
        return std::nullopt;
    return screenRigPercentOf(report->textScale);
}

QString ScreenRigReading::textSizeLabel() const
{
    const std::optional<int> shown = percent();
    return shown ? QString::number(*shown) + u'%' : u"—"_s;
}

bool ScreenRigReading::canStep(RigStep step) const
{
    const std::optional<int> now = percent();
    if (!now)
        return false;
    return step == RigStep::minus ? *now > minPercent : *now < maxPercent;
}

std::optional<double> ScreenRigReading::steppedScale(RigStep step) const
{
    if (!canStep(step))
        return std::nullopt;
    // canStep has already made sure of a percent. A reading closer to a bound than one step lands
    // on the bound.
    const int next = std::clamp(*percent() + int(step) * stepPercent, minPercent, maxPercent);
    return next / 100.0;
}

ConnectivityScreenRig::ConnectivityScreenRig(DesktopConnectivity &hub) : m_hub(&hub) {}

std::optional<ScreenRigState> ConnectivityScreenRig::screenRigOf(const QString &deviceId) const
{
    return m_hub ? m_hub->screenRigOf(deviceId) : std::nullopt;
}

ScreenRigReading ConnectivityScreenRig::readingOf(const QString &deviceId) const
{
    return ScreenRigReading{.report = screenRigOf(deviceId)};
}

void ConnectivityScreenRig::setScreenRig(const QString &deviceId, std::optional<bool> mirrorH,
                                         std::optional<bool> mirrorV, std::optional<double> textScale) const
{
    if (m_hub)
        m_hub->setScreenRig(deviceId, mirrorH, mirrorV, textScale);
}

void ConnectivityScreenRig::stepTextSize(const QString &deviceId, RigStep step) const
{
    // Both mirror values go out as nullopt; only the scale carries a value.
    if (const std::optional<double> scale = readingOf(deviceId).steppedScale(step))
        setScreenRig(deviceId, std::nullopt, std::nullopt, *scale);
}

ScopedConnection ConnectivityScreenRig::observe(std::function<void()> listener) const
{
    if (!m_hub)
        return {};
    // The hub is also the context object, so Qt drops the connection when the hub is destroyed.
    return QObject::connect(m_hub.data(), &DesktopConnectivity::changed, m_hub.data(), std::move(listener));
}

} // namespace kestrovale
