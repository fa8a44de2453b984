// g++ 12 with the sanitizers takes the copies of the opening's failure (a
// variant holding a RecognitionFailure) for reads of uninitialised members.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "kestrovale/speech/voice_sample_recorder.h"

#include "kestrovale/speech/capture_report.h"

#include <QMetaObject>

namespace kestrovale {

struct CaptureVoiceSampleRecorder::Private {
    CaptureEndpointFunction endpoint;
    AudioCaptureFactory makeCapture;
    MicrophoneOpenOptions options;
    std::unique_ptr<AudioCaptureFacility> capture;
    std::unique_ptr<VoiceSampleStream> output;
    std::unique_ptr<Pcm16ToVoice> converter;
    QList<QMetaObject::Connection> subscription;

    void cancelSubscription()
    {
        for (const QMetaObject::Connection &connection : std::as_const(subscription))
            QObject::disconnect(connection);
        subscription.clear();
    }

    void closeOutput()
    {
        if (!output)
            return;
        // The listener may react by dropping its own references; the
        // stream goes once the event loop has delivered everything.
        VoiceSampleStream *closing = output.release();
        Q_EMIT closing->closed();
        closing->deleteLater();
    }
};

CaptureVoiceSampleRecorder::CaptureVoiceSampleRecorder(CaptureEndpointFunction endpoint,
                                                       AudioCaptureFactory capture,
                                                       MicrophoneOpenOptions options)
    : d(std::make_unique<Private>())
{
    d->endpoint = std::move(endpoint);
    d->makeCapture = std::move(capture);
    d->options = std::move(options);
}

CaptureVoiceSampleRecorder::~CaptureVoiceSampleRecorder()
{
    d->cancelSubscription();
}

QCoro::Task<bool> CaptureVoiceSampleRecorder::hasPermission()
{
    co_return true;
}

QCoro::Task<Result<VoiceSampleStream *, MicrophoneOpenError>> CaptureVoiceSampleRecorder::start()
{
    using Outcome = Result<VoiceSampleStream *, MicrophoneOpenError>;
    // One capture instance per recording: a new one replaces the last,
    // which is stopped and disposed first.
    d->cancelSubscription();
    d->closeOutput();
    if (d->capture) {
        const std::unique_ptr<AudioCaptureFacility> previous = std::move(d->capture);
        const auto releasing = releaseMicrophone(*previous);
        co_await releasing;
    }
    if (d->makeCapture)
        d->capture = d->makeCapture();
    if (!d->capture)
        co_return Outcome(MicrophoneOpenError(MicrophoneStartFailure{QStringLiteral("no audio capture")}));
    const auto opening = openMicrophone(*d->capture, voiceCaptureConfiguration, d->endpoint, d->options);
    const Result<MicrophoneOpening, MicrophoneOpenError> opened = co_await opening;
    if (!opened)
        co_return Outcome(opened.error());
    const MicrophoneOpening &microphone = opened.value();
    d->output = std::make_unique<VoiceSampleStream>();
    if (microphone.sampleRate != 16000 || microphone.channels != 1)
        d->converter = std::make_unique<Pcm16ToVoice>(microphone.channels, microphone.sampleRate);
    else
        d->converter.reset();
    VoiceSampleStream *output = d->output.get();
    Private *state = d.get();
    d->subscription = {
        QObject::connect(microphone.audio, &CaptureStream::chunkArrived, output,
                         [state, output](const QByteArray &pcm16) {
                             Q_EMIT output->chunkArrived(state->converter ? state->converter->process(pcm16)
                                                                          : pcm16);
                         }),
        QObject::connect(microphone.audio, &CaptureStream::errorArrived, output,
                         [output](const CaptureError &error) { Q_EMIT output->errorArrived(error); }),
        QObject::connect(microphone.audio, &CaptureStream::ended, output,
                         [state] {
                             state->cancelSubscription();
                             state->closeOutput();
                         }),
    };
    co_return Outcome(output);
}

QCoro::Task<> CaptureVoiceSampleRecorder::stop()
{
    d->cancelSubscription();
    if (d->capture) {
        const auto stopping = d->capture->stop();
        co_await stopping; // a failure to stop changes nothing here
    }
    d->closeOutput();
    d->converter.reset();
}

QCoro::Task<> CaptureVoiceSampleRecorder::dispose()
{
    d->cancelSubscription();
    d->closeOutput();
    if (d->capture) {
        std::unique_ptr<AudioCaptureFacility> capture = std::move(d->capture);
        const auto disposing = capture->dispose();
        co_await disposing;
    }
}

} // namespace kestrovale
