#pragma once

#include "kestrovale/core/result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

/// A capture device: the one to open, and how.
struct CaptureEndpoint {
    QString id;   ///< the capture facility's device id
    QString name; ///< display name; empty when the device has none
    int sampleRate = 16000;
    int channels = 1;

    /// "USB Mic · 48000 Hz · 2 ch".
    QString toString() const;

    friend bool operator==(const CaptureEndpoint &, const CaptureEndpoint &) = default;
};

/// One input device as the capture facility lists it.
struct CaptureDeviceInfo {
    QString id;
    QString label;
    /// The rates it supports; may be empty.
    QList<int> sampleRates;
};

/// The device a capture is started on.
struct CaptureDevice {
    QString id;
    QString label;
    QList<int> sampleRates;
};

/// How to open a capture: always 16-bit signed little-endian PCM, channels
/// interleaved, with the platform's voice processing off (the recogniser
/// wants the room as it is).
struct CaptureConfiguration {
    int sampleRate = 16000;
    int channels = 1;
    /// None: the system's default input.
    std::optional<CaptureDevice> device;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
};

/// The configuration for (rate, channels, device or none) with voice
/// processing off, as the speech engine and the voice-sample recorder open
/// the microphone.
CaptureConfiguration voiceCaptureConfiguration(int sampleRate, int channels,
                                               std::optional<CaptureDevice> device);

using CaptureConfigurationFunction
    = std::function<CaptureConfiguration(int sampleRate, int channels, std::optional<CaptureDevice> device)>;

/// An error of the platform's channel to its capture service: a code, a
/// message and details, any of which may be empty.
struct PlatformChannelError {
    QString code;
    std::optional<QString> message;
    std::optional<QString> details;
    friend bool operator==(const PlatformChannelError &, const PlatformChannelError &) = default;
};

/// Any other capture error, by its text form.
struct OtherCaptureError {
    QString text;
    friend bool operator==(const OtherCaptureError &, const OtherCaptureError &) = default;
};

using CaptureError = std::variant<PlatformChannelError, OtherCaptureError>;

/// The chunks of one running capture, delivered on the thread that started
/// it. Owned by its facility instance.
class CaptureStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    /// 16-bit signed little-endian PCM at the opened rate and channel count.
    void chunkArrived(const QByteArray &pcm16);
    void errorArrived(const kestrovale::CaptureError &error);
    /// The capture ended without being stopped (the device went away).
    void ended();
};

/// The platform's audio capture: one instance per capture, stopped and then
/// disposed by its user.
class AudioCaptureFacility
{
public:
    virtual ~AudioCaptureFacility() = default;

    /// Whether this app may record; may ask the user when `ask` is true.
    virtual QCoro::Task<bool> hasPermission(bool ask) = 0;
    virtual QCoro::Task<Result<QList<CaptureDeviceInfo>, CaptureError>> listInputDevices() = 0;
    /// Starts capturing; the stream lives until `stop` or `dispose`.
    virtual QCoro::Task<Result<CaptureStream *, CaptureError>> start(CaptureConfiguration configuration) = 0;
    virtual QCoro::Task<Result<void, CaptureError>> stop() = 0;
    virtual QCoro::Task<Result<void, CaptureError>> dispose() = 0;
};

using AudioCaptureFactory = std::function<std::unique_ptr<AudioCaptureFacility>()>;

/// The capture over Qt Multimedia (PulseAudio, or PipeWire's pulse server).
std::unique_ptr<AudioCaptureFacility> makeQtAudioCapture();

} // namespace kestrovale
