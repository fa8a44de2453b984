#pragma once

#include "kestrovale/rirurozari/listening_error.h"
#include "kestrovale/speech/audio_capture_facility.h"
#include "kestrovale/speech/microphone_privacy.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace kestrovale {

/// Which microphone to open; none means the system's default.
using CaptureEndpointFunction = std::function<std::optional<CaptureEndpoint>()>;

/// What `openMicrophone` opened. The stream belongs to the facility
/// instance it was opened on, until `releaseMicrophone`.
struct MicrophoneOpening {
    CaptureStream *audio = nullptr;
    int channels = 1; ///< 1 or 2
    /// The endpoint's name when the chosen endpoint opened; none for the fallbacks.
    std::optional<QString> device;
    int sampleRate = 16000;
};

/// Why the microphone did not open: "error_permission", or a
/// `MicrophoneStartFailure` ("Could not open the microphone: ...").
using MicrophoneOpenError = std::variant<RecognitionFailure, MicrophoneStartFailure>;

struct MicrophoneOpenOptions {
    /// The privacy reading consulted before any capture.
    std::function<MicrophonePrivacy()> privacy = windowsMicrophonePrivacy;
    /// The system's text for a Windows error code (see `classifyMicrophoneError`).
    SystemMessageFunction systemMessage = windowsSystemMessage;
};

/// Opens the chosen endpoint, else 16 kHz mono on the default device, else
/// the devices' own rate; every failure becomes a permission failure or a
/// classified start failure (the first attempt's).
QCoro::Task<Result<MicrophoneOpening, MicrophoneOpenError>> openMicrophone(
    AudioCaptureFacility &capture, CaptureConfigurationFunction configuration,
    CaptureEndpointFunction endpoint, MicrophoneOpenOptions options = {});

/// The one rate every input device supports (of those at least 8000 Hz),
/// else 48000.
QCoro::Task<int> nativeInputRate(AudioCaptureFacility &capture);

/// The input devices for the microphone chooser, each at 16000 Hz when it
/// allows that (or lists no rates), else at its highest rate, mono. Never
/// fails: an error gives an empty list.
QCoro::Task<QList<CaptureEndpoint>> listCaptureEndpoints(AudioCaptureFactory factory = makeQtAudioCapture);

/// Stops and disposes the instance; failures of either are ignored.
QCoro::Task<> releaseMicrophone(AudioCaptureFacility &capture);

/// The fault a capture error stands for, read from the Windows error codes
/// and names it carries, or from the system's text of one.
MicrophoneFault classifyMicrophoneError(const CaptureError &error,
                                        const SystemMessageFunction &systemMessage = windowsSystemMessage);
bool isMicrophoneAccessDenied(const CaptureError &error,
                              const SystemMessageFunction &systemMessage = windowsSystemMessage);
/// The message and the text details, joined with " — "; the code when both are empty.
QString describeMicrophoneError(const CaptureError &error);
/// The start failure a capture error makes.
MicrophoneStartFailure microphoneStartFailureOf(
    const CaptureError &error, const SystemMessageFunction &systemMessage = windowsSystemMessage);
/// "Could not open the microphone: " and the message.
QString microphoneStartFailureText(const MicrophoneStartFailure &failure);

/// The Windows error codes the classification knows, in order.
struct HresultFault {
    quint32 hresult;
    MicrophoneFault fault;
};
const QList<HresultFault> &microphoneHresultTable();

} // namespace kestrovale
