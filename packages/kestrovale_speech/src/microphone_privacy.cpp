#include "kestrovale/speech/microphone_privacy.h"

#include "sound_server.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QMediaDevices>

namespace kestrovale {

namespace {

bool isDeny(const std::optional<QString> &value)
{
    return value && value->trimmed().toLower() == QLatin1String("deny");
}

bool listed(const QStringList &list, const QString &packageFamilyName)
{
    const QString wanted = packageFamilyName.toLower();
    for (const auto &entry : list)
        if (entry.trimmed().toLower() == wanted)
            return true;
    return false;
}

} // namespace

MicrophonePrivacy readMicrophonePrivacy(const std::optional<QString> &packageFamilyName,
                                        const MicrophonePrivacyReadings &readings)
{
    const auto &policy = readings.letAppsAccessMicrophone;
    const bool forceDeny = policy == 2
        && (!packageFamilyName || !listed(readings.forceAllowTheseApps, *packageFamilyName));
    if (forceDeny && packageFamilyName)
        return MicrophonePrivacy::denied;
    if (packageFamilyName && listed(readings.forceDenyTheseApps, *packageFamilyName))
        return MicrophonePrivacy::denied;
    const bool forceAllow = policy == 1
        && (!packageFamilyName || !listed(readings.userInControlOfTheseApps, *packageFamilyName));
    if (isDeny(readings.machineConsent))
        return MicrophonePrivacy::denied;
    const bool userSwitchOff = !forceAllow && isDeny(readings.userConsent);
    if (!packageFamilyName) {
        if (isDeny(readings.nonPackagedConsent))
            return MicrophonePrivacy::denied;
        return userSwitchOff || forceDeny ? MicrophonePrivacy::appsSwitchOff : MicrophonePrivacy::notDenied;
    }
    if (userSwitchOff)
        return MicrophonePrivacy::denied;
    return isDeny(readings.packageConsent) ? MicrophonePrivacy::denied : MicrophonePrivacy::notDenied;
}

MicrophonePrivacy windowsMicrophonePrivacy()
{
    return MicrophonePrivacy::notDenied;
}

std::optional<CaptureEndpoint> windowsDefaultCaptureEndpoint()
{
    if (!soundServerReachable())
        return std::nullopt;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull() || device.id().isEmpty())
        return std::nullopt;
    const QAudioFormat format = device.preferredFormat();
    if (format.sampleRate() < 8000 || format.channelCount() < 1)
        return std::nullopt;
    return CaptureEndpoint{QString::fromUtf8(device.id()), device.description(), format.sampleRate(),
                           format.channelCount()};
}

std::optional<QString> windowsSystemMessage(quint32)
{
    return std::nullopt;
}

} // namespace kestrovale
