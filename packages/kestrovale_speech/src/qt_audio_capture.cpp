#include "kestrovale/speech/audio_capture_facility.h"

#include "sound_server.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The errors carry the Windows codes the capture's classification reads,
// so every platform's capture is classified by the same tables.
PlatformChannelError serviceDown()
{
    return {u"AUDCLNT_E_SERVICE_NOT_RUNNING"_s, u"No sound server answers (PulseAudio or PipeWire)"_s, {}};
}
PlatformChannelError noDevice(const QString &what)
{
    return {u"MF_E_NO_AUDIO_RECORDING_DEVICE"_s, what, {}};
}
PlatformChannelError inUse(const QString &what)
{
    return {u"AUDCLNT_E_DEVICE_IN_USE"_s, what, {}};
}
PlatformChannelError unsupportedFormat(const QString &what)
{
    return {u"AUDCLNT_E_UNSUPPORTED_FORMAT"_s, what, {}};
}

QString qtAudioErrorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return u"no error"_s;
    case QAudio::OpenError:
        return u"the device could not be opened"_s;
    case QAudio::IOError:
        return u"reading from the device failed"_s;
    case QAudio::UnderrunError:
        return u"the device ran dry"_s;
    case QAudio::FatalError:
        return u"the audio system failed"_s;
    }
    return u"unknown audio error"_s;
}

/// Qt's own rate range becomes the facility's rate list: 16000 when the
/// device takes it, else its highest rate.
QList<int> ratesOf(const QAudioDevice &device)
{
    const int low = device.minimumSampleRate(), high = device.maximumSampleRate();
    if (high <= 0)
        return {};
    if (low <= 16000 && 16000 <= high)
        return {16000};
    return {high};
}

class QtCaptureStream final : public CaptureStream
{
public:
    QtCaptureStream(const QAudioDevice &device, const QAudioFormat &format)
        : m_source(new QAudioSource(device, format, this))
    {
        // About 100 ms per buffer: the chunks the engine forwards.
        m_source->setBufferSize(qsizetype(format.bytesForDuration(100'000)));
    }

    std::optional<PlatformChannelError> start()
    {
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError)
            return inUse(u"The microphone could not be opened: "_s + qtAudioErrorText(m_source->error()));
        connect(m_io, &QIODevice::readyRead, this, [this] { drain(); });
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state != QAudio::StoppedState || m_stopping)
                return;
            const QAudio::Error error = m_source->error();
            if (error != QAudio::NoError)
                Q_EMIT errorArrived(PlatformChannelError{u"capture_failed"_s, qtAudioErrorText(error), {}});
            Q_EMIT ended();
        });
        return std::nullopt;
    }

    void stop()
    {
        m_stopping = true;
        m_source->stop();
    }

private:
    void drain()
    {
        if (!m_io)
            return;
        const QByteArray bytes = m_io->readAll();
        if (!bytes.isEmpty())
            Q_EMIT chunkArrived(bytes);
    }

    QAudioSource *m_source;
    QPointer<QIODevice> m_io;
    bool m_stopping = false;
};

class QtAudioCapture final : public AudioCaptureFacility
{
public:
    ~QtAudioCapture() override
    {
        if (m_stream)
            m_stream->stop();
    }

    QCoro::Task<bool> hasPermission(bool) override
    {
        // Qt 6.4 has no microphone permission; the sound server lets every
        // local client record.
        co_return true;
    }

    QCoro::Task<Result<QList<CaptureDeviceInfo>, CaptureError>> listInputDevices() override
    {
        using Outcome = Result<QList<CaptureDeviceInfo>, CaptureError>;
        if (!soundServerReachable())
            co_return Outcome(CaptureError(serviceDown()));
        QList<CaptureDeviceInfo> devices;
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            devices << CaptureDeviceInfo{QString::fromUtf8(device.id()), device.description(),
                                         ratesOf(device)};
        co_return Outcome(devices);
    }

    QCoro::Task<Result<CaptureStream *, CaptureError>> start(CaptureConfiguration configuration) override
    {
        using Outcome = Result<CaptureStream *, CaptureError>;
        stopNow();
        if (!soundServerReachable())
            co_return Outcome(CaptureError(serviceDown()));
        QAudioDevice device;
        if (configuration.device) {
            const QByteArray wanted = configuration.device->id.toUtf8();
            for (const QAudioDevice &candidate : QMediaDevices::audioInputs())
                if (candidate.id() == wanted)
                    device = candidate;
            if (device.isNull())
                co_return Outcome(CaptureError(noDevice(u"The microphone is not connected"_s)));
        } else {
            device = QMediaDevices::defaultAudioInput();
            if (device.isNull())
                co_return Outcome(CaptureError(noDevice(u"No microphone is connected"_s)));
        }
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Int16);
        format.setSampleRate(configuration.sampleRate);
        format.setChannelCount(configuration.channels);
        if (!device.isFormatSupported(format))
            co_return Outcome(
                CaptureError(unsupportedFormat(u"The microphone does not record 16-bit audio at "_s
                                               + QString::number(configuration.sampleRate) + u" Hz with "_s
                                               + QString::number(configuration.channels) + u" channels"_s)));
        auto stream = std::make_unique<QtCaptureStream>(device, format);
        if (const auto failure = stream->start())
            co_return Outcome(CaptureError(*failure));
        m_stream = std::move(stream);
        co_return Outcome(static_cast<CaptureStream *>(m_stream.get()));
    }

    QCoro::Task<Result<void, CaptureError>> stop() override
    {
        stopNow();
        co_return Result<void, CaptureError>();
    }

    QCoro::Task<Result<void, CaptureError>> dispose() override
    {
        stopNow();
        co_return Result<void, CaptureError>();
    }

private:
    void stopNow()
    {
        if (!m_stream)
            return;
        m_stream->stop();
        // Listeners may be inside a signal of this stream.
        m_stream.release()->deleteLater();
    }

    std::unique_ptr<QtCaptureStream> m_stream;
};

} // namespace

std::unique_ptr<AudioCaptureFacility> makeQtAudioCapture()
{
    return std::make_unique<QtAudioCapture>();
}

} // namespace kestrovale
