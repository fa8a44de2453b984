#pragma once

#include "kestrovale/rirurozari/listening_error.h"
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/rirurozari/speech_backend.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// An already open stream of 16-bit PCM audio at 16 kHz, mono, that an
/// engine may recognise instead of opening the microphone.
class PcmAudioSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void chunkArrived(const QByteArray &pcm16);
    void ended();
};

/// The events of one listening session. It has a single listener, the
/// caller of `SpeechRecognitionEngine::start`, which owns it; cancelling or
/// destroying it stops the engine. Errors do not close the stream: the
/// engine closes it when it gives up.
///
/// Engines emit from the event loop after `start` has returned, so that the
/// listener is connected before the first event.
class RecognitionStream : public QObject
{
    Q_OBJECT
public:
    /// `onCancel` runs at most once, when the listener cancels an open stream.
    explicit RecognitionStream(std::function<void()> onCancel, QObject *parent = nullptr);
    ~RecognitionStream() override;

    bool isOpen() const { return m_open; }

    /// Listener side: closes the stream without a `closed` signal and stops
    /// the engine.
    void cancel();

    /// Engine side; each does nothing once the stream is closed.
    void add(const RecognitionEvent &event);
    void addError(const ListeningError &error);
    void close();

Q_SIGNALS:
    void eventArrived(const RecognitionEvent &event);
    void errorArrived(const ListeningError &error);
    void closed();

private:
    std::function<void()> m_onCancel;
    bool m_open = true;
};

/// What every speech engine offers.
class SpeechRecognitionEngine
{
public:
    virtual ~SpeechRecognitionEngine() = default;

    /// Starts one listening session in `language`. An engine that cannot
    /// serve the language still returns a stream, which fails at once.
    virtual std::unique_ptr<RecognitionStream> start(const QString &language,
                                                     PcmAudioSource *audioSource = nullptr)
        = 0;
    /// Completes when the engine has let go of its microphone and
    /// recogniser; calling it again is harmless.
    virtual QCoro::Task<> stop() = 0;
    /// Drops the utterance being heard and starts afresh within the session;
    /// called after a seek by hand and when a read restarts.
    virtual QCoro::Task<> reset() = 0;
};

/// The backend an engine reports, read by the fault reports of the voice
/// engines that name an observation with it. Only the platform's own
/// recogniser engine reports one, and the desktop builds none, so every
/// desktop engine answers none.
std::optional<QString> speechBackendOf(const SpeechRecognitionEngine &engine);

} // namespace kestrovale
