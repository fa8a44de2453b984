/*
 * Converts postures to names and back, and supplies a posture source fixed at unknown.
 */
#include "kestrovale/reading_mode/device_posture.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString postureName(DevicePosture posture)
{
    switch (posture) {
    case DevicePosture::laptop:
        return u"laptop"_s;
    case DevicePosture::slate:
        return u"slate"_s;
    case DevicePosture::unknown:
        break;
    }
    return u"unknown"_s;
}

std::optional<DevicePosture> postureFromName(const QString &name)
{
    // Comparing with postureName keeps one spelling for both directions, so a stored "slate" finds
    // its posture again. Text that matches no name gives no value.
    for (const DevicePosture posture :
         {DevicePosture::unknown, DevicePosture::laptop, DevicePosture::slate}) {
        if (postureName(posture) == name)
            return posture;
    }
    return std::nullopt;
}

std::unique_ptr<PostureSource> PostureSource::forPlatform()
{
    return std::make_unique<FixedPostureSource>(DevicePosture::unknown);
}

} // namespace kestrovale
