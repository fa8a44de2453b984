#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/speech/tone_messages.h"

#include <QString>

#include <memory>
#include <span>

// The thin adapter between the recogniser backend and the speech
// recognition library: the backend talks only to these interfaces, the
// library's objects live behind them (`sherpaRecognizerLibrary`), and the
// tests put a fake in their place. Every object is used and destroyed on
// the thread that created it.

namespace kestrovale {

/// A failed step of a recogniser worker; the worker loop sends `message`
/// as `ToneError`.
struct SpeechError {
    QString message;
};

/// One decoding stream of a streaming recogniser.
class StreamingStream
{
public:
    virtual ~StreamingStream() = default;
    /// Feeds 16 kHz samples and decodes while the recogniser is ready.
    virtual void acceptAndDecode(std::span<const float> samples) = 0;
    /// The current result, trimmed.
    virtual QString text() = 0;
    virtual bool isEndpoint() = 0;
    /// Starts a new utterance on the same stream (after an endpoint).
    virtual void reset() = 0;
    /// No more audio will come; decodes what is left.
    virtual void finishInput() = 0;
};

class StreamingRecognizer
{
public:
    virtual ~StreamingRecognizer() = default;
    /// A new stream, with the "language" option set when given; null when
    /// the library could not make one.
    virtual std::unique_ptr<StreamingStream> createStream(const std::optional<QString> &language) = 0;
};

class WindowedRecognizer
{
public:
    virtual ~WindowedRecognizer() = default;
    /// Decodes the samples in a stream of their own (freed in every case)
    /// and returns the text trimmed of white space.
    virtual Result<QString, SpeechError> decode(std::span<const float> samples) = 0;
};

/// The voice-activity detector, judging frames of 512 samples at 16 kHz.
class FrameJudge
{
public:
    static constexpr int kFrameSamples = 512;
    virtual ~FrameJudge() = default;
    /// Feeds one frame; whether the detector currently detects speech. The
    /// segments it collects are discarded.
    virtual Result<bool, SpeechError> judge(std::span<const float, kFrameSamples> frame) = 0;
    virtual Result<void, SpeechError> reset() = 0;
};

/// What the backend asks the library for. The loads here are the
/// library's own; every check of the files comes before them
/// (`RecognizerLoader`).
class RecognizerLibrary
{
public:
    virtual ~RecognizerLibrary() = default;
    virtual Result<std::unique_ptr<StreamingRecognizer>, SpeechError> createStreaming(const ToneLoad &load,
                                                                                      const QString &provider)
        = 0;
    virtual Result<std::unique_ptr<WindowedRecognizer>, SpeechError> createWindowed(const ToneLoad &load,
                                                                                    const QString &provider)
        = 0;
    /// The Silero detector for the model at `path` (threshold 0.6, 0.25 s
    /// minimum silence and speech, 5 s maximum speech, 1 thread, "cpu").
    virtual Result<std::unique_ptr<FrameJudge>, SpeechError> createFrameJudge(const QString &path) = 0;
};

/// The speech recognition library of the process (sherpa-onnx).
std::shared_ptr<RecognizerLibrary> sherpaRecognizerLibrary();

/// The library's version text, such as "1.13.8".
QString sherpaLibraryVersion();

} // namespace kestrovale
