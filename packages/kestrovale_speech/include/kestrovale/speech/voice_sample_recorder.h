#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/speech/audio_capture_facility.h"
#include "kestrovale/speech/microphone_capture.h"

#include <QByteArray>
#include <QObject>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// The chunks of one enrolment recording: 16-bit PCM, mono, 16 kHz.
class VoiceSampleStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void chunkArrived(const QByteArray &pcm16);
    void errorArrived(const kestrovale::CaptureError &error);
    /// No more chunks: the recording was stopped or the capture ended.
    void closed();
};

/// What the enrolment screen records its voice sample with.
class VoiceSampleRecorder
{
public:
    virtual ~VoiceSampleRecorder() = default;

    virtual QCoro::Task<bool> hasPermission() = 0;
    /// Opens the microphone; the stream lives until `stop` or the next `start`.
    virtual QCoro::Task<Result<VoiceSampleStream *, MicrophoneOpenError>> start() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> dispose() = 0;
};

/// Records on the microphone capture, with the speech engine's capture
/// configuration; a device that does not deliver 16 kHz mono is converted.
class CaptureVoiceSampleRecorder final : public VoiceSampleRecorder
{
public:
    /// `endpoint` is the chosen microphone; none (or a function giving
    /// none) opens the system's default.
    explicit CaptureVoiceSampleRecorder(CaptureEndpointFunction endpoint = {},
                                        AudioCaptureFactory capture = makeQtAudioCapture,
                                        MicrophoneOpenOptions options = {});
    ~CaptureVoiceSampleRecorder() override;

    /// Always true: the privacy check happens when the microphone opens.
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<Result<VoiceSampleStream *, MicrophoneOpenError>> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> dispose() override;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
