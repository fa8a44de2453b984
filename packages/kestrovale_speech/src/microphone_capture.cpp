#include "kestrovale/speech/microphone_capture.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString CaptureEndpoint::toString() const
{
    return name + u" \u00b7 "_s + QString::number(sampleRate) + u" Hz \u00b7 "_s + QString::number(channels)
        + u" ch"_s;
}

CaptureConfiguration voiceCaptureConfiguration(int sampleRate, int channels,
                                               std::optional<CaptureDevice> device)
{
    return CaptureConfiguration{.sampleRate = sampleRate,
                                .channels = channels,
                                .device = std::move(device),
                                .autoGain = false,
                                .echoCancel = false,
                                .noiseSuppress = false};
}

const QList<HresultFault> &microphoneHresultTable()
{
    // clang-format off
    static const QList<HresultFault> table{
        {0x80070005, MicrophoneFault::refused},           // E_ACCESSDENIED
        {0x8889000A, MicrophoneFault::inUse},             // AUDCLNT_E_DEVICE_IN_USE
        {0x88890004, MicrophoneFault::noDevice},          // AUDCLNT_E_DEVICE_INVALIDATED
        {0x80070490, MicrophoneFault::noDevice},          // ERROR_NOT_FOUND
        {0x88890010, MicrophoneFault::serviceDown},       // AUDCLNT_E_SERVICE_NOT_RUNNING
        {0x88890008, MicrophoneFault::unsupportedFormat}, // AUDCLNT_E_UNSUPPORTED_FORMAT
        {0xC00D3EA0, MicrophoneFault::inUse},             // MF_E_AUDIO_RECORDING_DEVICE_IN_USE
        {0xC00D3E9F, MicrophoneFault::noDevice},          // MF_E_NO_AUDIO_RECORDING_DEVICE
        {0xC00D3EA1, MicrophoneFault::noDevice},          // MF_E_AUDIO_RECORDING_DEVICE_INVALIDATED
        {0xC00DABE0, MicrophoneFault::noDevice},          // MF_E_NO_CAPTURE_DEVICES_AVAILABLE
        {0xC00D36B4, MicrophoneFault::unsupportedFormat}, // MF_E_INVALIDMEDIATYPE
        {0xC00D3E98, MicrophoneFault::unsupportedFormat}, // MF_E_UNSUPPORTED_FORMAT
    };
    // clang-format on
    return table;
}

namespace {

struct SymbolicName {
    QString name;
    quint32 hresult;
};

const QList<SymbolicName> &symbolicNames()
{
    static const QList<SymbolicName> names{
        {u"e_accessdenied"_s, 0x80070005},
        {u"audclnt_e_device_in_use"_s, 0x8889000A},
        {u"audclnt_e_device_invalidated"_s, 0x88890004},
        {u"audclnt_e_service_not_running"_s, 0x88890010},
        {u"audclnt_e_unsupported_format"_s, 0x88890008},
        {u"mf_e_audio_recording_device_in_use"_s, 0xC00D3EA0},
        {u"mf_e_no_audio_recording_device"_s, 0xC00D3E9F},
        {u"mf_e_audio_recording_device_invalidated"_s, 0xC00D3EA1},
        {u"mf_e_no_capture_devices_available"_s, 0xC00DABE0},
        {u"mf_e_invalidmediatype"_s, 0xC00D36B4},
        {u"mf_e_unsupported_format"_s, 0xC00D3E98},
    };
    return names;
}

std::optional<MicrophoneFault> faultOfHresult(quint32 hresult)
{
    for (const auto &row : microphoneHresultTable())
        if (row.hresult == hresult)
            return row.fault;
    return std::nullopt;
}

QStringList partsOf(const CaptureError &error)
{
    QStringList candidates;
    if (const auto *channel = std::get_if<PlatformChannelError>(&error)) {
        candidates << channel->code;
        if (channel->message)
            candidates << *channel->message;
        if (channel->details)
            candidates << *channel->details;
    } else {
        candidates << std::get<OtherCaptureError>(error).text;
    }
    QStringList parts;
    for (const auto &candidate : candidates) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts;
}

} // namespace

MicrophoneFault classifyMicrophoneError(const CaptureError &error, const SystemMessageFunction &systemMessage)
{
    const QStringList parts = partsOf(error);
    const QString haystack = parts.join(u' ').toLower();

    static const QRegularExpression hexCode(u"0x([0-9a-f]{8})"_s);
    for (auto matches = hexCode.globalMatch(haystack); matches.hasNext();) {
        bool ok = false;
        const quint32 value = matches.next().captured(1).toUInt(&ok, 16);
        if (const auto fault = ok ? faultOfHresult(value) : std::nullopt)
            return *fault;
    }
    for (const auto &row : symbolicNames())
        if (haystack.contains(row.name))
            return *faultOfHresult(row.hresult);
    if (systemMessage) {
        for (const auto &row : microphoneHresultTable()) {
            const auto message = systemMessage(row.hresult);
            if (!message)
                continue;
            const QString wanted = message->trimmed().toLower();
            if (wanted.isEmpty())
                continue;
            for (const auto &part : parts)
                if (part.toLower() == wanted)
                    return row.fault;
        }
    }
    return MicrophoneFault::other;
}

bool isMicrophoneAccessDenied(const CaptureError &error, const SystemMessageFunction &systemMessage)
{
    return classifyMicrophoneError(error, systemMessage) == MicrophoneFault::refused;
}

QString describeMicrophoneError(const CaptureError &error)
{
    const auto *channel = std::get_if<PlatformChannelError>(&error);
    if (!channel)
        return std::get<OtherCaptureError>(error).text;
    QStringList parts;
    for (const auto &part : {channel->message, channel->details}) {
        if (!part)
            continue;
        const QString trimmed = part->trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.isEmpty() ? channel->code : parts.join(u" \u2014 "_s);
}

MicrophoneStartFailure microphoneStartFailureOf(const CaptureError &error,
                                                const SystemMessageFunction &systemMessage)
{
    return MicrophoneStartFailure{describeMicrophoneError(error),
                                  classifyMicrophoneError(error, systemMessage)};
}

QString microphoneStartFailureText(const MicrophoneStartFailure &failure)
{
    return u"Could not open the microphone: "_s + failure.message;
}

QCoro::Task<Result<MicrophoneOpening, MicrophoneOpenError>> openMicrophone(
    AudioCaptureFacility &capture, CaptureConfigurationFunction configuration,
    CaptureEndpointFunction endpointFunction, MicrophoneOpenOptions options)
{
    using Outcome = Result<MicrophoneOpening, MicrophoneOpenError>;
    const MicrophonePrivacy privacy = options.privacy ? options.privacy() : MicrophonePrivacy::notDenied;
    const RecognitionFailure permission(u"error_permission"_s);
    if (privacy == MicrophonePrivacy::denied)
        co_return Outcome(MicrophoneOpenError(permission));
    const auto refused = [&](const CaptureError &error) {
        return privacy == MicrophonePrivacy::appsSwitchOff
            || isMicrophoneAccessDenied(error, options.systemMessage);
    };

    std::optional<CaptureError> firstFailure;
    const std::optional<CaptureEndpoint> endpoint = endpointFunction ? endpointFunction() : std::nullopt;
    if (endpoint) {
        const int channels = std::min(endpoint->channels, 2);
        // Awaited tasks are named first: g++ 12 destroys temporaries inside
        // a co_await expression twice.
        const auto starting = capture.start(configuration(endpoint->sampleRate, channels,
                                                          CaptureDevice{endpoint->id, endpoint->name, {}}));
        const auto started = co_await starting;
        if (started)
            co_return Outcome(MicrophoneOpening{started.value(), channels, endpoint->name,
                                                endpoint->sampleRate});
        if (refused(started.error()))
            co_return Outcome(MicrophoneOpenError(permission));
        firstFailure = started.error();
    }

    const auto startingVoiceRate = capture.start(configuration(16000, 1, std::nullopt));
    const auto voiceRate = co_await startingVoiceRate;
    if (voiceRate)
        co_return Outcome(MicrophoneOpening{voiceRate.value(), 1, std::nullopt, 16000});
    if (refused(voiceRate.error()))
        co_return Outcome(MicrophoneOpenError(permission));
    if (!firstFailure)
        firstFailure = voiceRate.error();

    const auto reading = nativeInputRate(capture);
    const int rate = co_await reading;
    if (rate != 16000) {
        const auto startingNativeRate = capture.start(configuration(rate, 1, std::nullopt));
        const auto nativeRate = co_await startingNativeRate;
        if (nativeRate)
            co_return Outcome(MicrophoneOpening{nativeRate.value(), 1, std::nullopt, rate});
    }
    co_return Outcome(MicrophoneOpenError(microphoneStartFailureOf(*firstFailure, options.systemMessage)));
}

QCoro::Task<int> nativeInputRate(AudioCaptureFacility &capture)
{
    const auto listing = capture.listInputDevices();
    const auto devices = co_await listing;
    if (!devices)
        co_return 48000;
    QSet<int> rates;
    for (const auto &device : devices.value())
        for (const int rate : device.sampleRates)
            if (rate >= 8000)
                rates.insert(rate);
    co_return rates.size() == 1 ? *rates.begin() : 48000;
}

QCoro::Task<QList<CaptureEndpoint>> listCaptureEndpoints(AudioCaptureFactory factory)
{
    std::unique_ptr<AudioCaptureFacility> capture = factory ? factory() : nullptr;
    if (!capture)
        co_return QList<CaptureEndpoint>{};
    const auto listing = capture->listInputDevices();
    const auto devices = co_await listing;
    QList<CaptureEndpoint> endpoints;
    if (devices) {
        for (const auto &device : devices.value()) {
            if (device.id.isEmpty())
                continue;
            const auto &rates = device.sampleRates;
            const int rate = rates.isEmpty() || rates.contains(16000)
                ? 16000
                : *std::max_element(rates.begin(), rates.end());
            endpoints << CaptureEndpoint{device.id, device.label, rate, 1};
        }
    }
    const auto disposing = capture->dispose();
    const auto disposed = co_await disposing;
    Q_UNUSED(disposed);
    co_return endpoints;
}

QCoro::Task<> releaseMicrophone(AudioCaptureFacility &capture)
{
    const auto stopping = capture.stop();
    const auto stopped = co_await stopping;
    Q_UNUSED(stopped);
    const auto disposing = capture.dispose();
    const auto disposed = co_await disposing;
    Q_UNUSED(disposed);
}

} // namespace kestrovale
