#pragma once

#include "kestrovale/speech/audio_capture_facility.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace kestrovale {

/// What the system's privacy settings allow this app of the microphone.
enum class MicrophonePrivacy {
    notDenied,     ///< nothing forbids it
    denied,        ///< forbidden: no capture is tried
    appsSwitchOff, ///< the user's switch for apps (or a policy) is off: any capture failure is a refusal
};

/// The Windows microphone privacy settings, as read from the registry; a
/// value that is missing or unreadable is none (or an empty list).
struct MicrophonePrivacyReadings {
    std::optional<qint64> letAppsAccessMicrophone; ///< policy: 1 force allow, 2 force deny
    QStringList forceAllowTheseApps;
    QStringList forceDenyTheseApps;
    QStringList userInControlOfTheseApps;
    std::optional<QString> machineConsent;     ///< machine-wide "Value"
    std::optional<QString> userConsent;        ///< the user's switch for apps
    std::optional<QString> nonPackagedConsent; ///< desktop apps
    std::optional<QString> packageConsent;     ///< this packaged app's own value
};

/// The decision over those readings, for a packaged app of that family
/// name, or an unpackaged one (none).
MicrophonePrivacy readMicrophonePrivacy(const std::optional<QString> &packageFamilyName,
                                        const MicrophonePrivacyReadings &readings);

/// The privacy state of the running app. Linux has no such settings (the
/// sound server lets every local client record), so it is `notDenied`.
MicrophonePrivacy windowsMicrophonePrivacy();

/// The system's default input as an endpoint, at the rate and channel
/// count of the device's own format, or none without a default input (or
/// without a usable format: under 8000 Hz or no channel).
std::optional<CaptureEndpoint> windowsDefaultCaptureEndpoint();

/// The system's message text for a Windows error code; none on Linux.
std::optional<QString> windowsSystemMessage(quint32 hresult);

using SystemMessageFunction = std::function<std::optional<QString>(quint32 hresult)>;

} // namespace kestrovale
