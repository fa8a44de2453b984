#pragma once

#include "kestrovale/speech/recognizer_library.h"

#include <functional>
#include <memory>
#include <vector>

namespace kestrovale::testing {

/// What one fake streaming stream saw, kept after the stream is freed.
struct FakeStreamLog {
    std::optional<QString> language;
    qint64 accepted = 0;
    /// Samples fed after `finishInput`: a real library drops them.
    qint64 acceptedAfterFinish = 0;
    bool finished = false;
    int resets = 0;
    bool freed = false;
};

/// The speech library's stand-in: recognisers whose texts the test sets,
/// and a detector that calls a frame speech when its mean exceeds 0.1.
class FakeRecognizerLibrary final : public RecognizerLibrary
{
public:
    // Streaming: the text and endpoint every stream reports next.
    QString streamText;
    bool endpoint = false;
    std::vector<std::shared_ptr<FakeStreamLog>> streams;
    bool streamCreationFails = false;

    // Windowed: the text of a decode of these samples.
    std::function<QString(std::span<const float>)> windowText = [](std::span<const float>) {
        return QString();
    };
    std::vector<qsizetype> decodedLengths;

    // Creation outcomes.
    bool createReturnsNull = false;
    std::optional<QString> createFails;
    int streamingCreated = 0;
    int windowedCreated = 0;
    int judgesCreated = 0;
    int judgeResets = 0;
    std::vector<QString> providers;

    Result<std::unique_ptr<StreamingRecognizer>, SpeechError> createStreaming(
        const ToneLoad &load, const QString &provider) override;
    Result<std::unique_ptr<WindowedRecognizer>, SpeechError> createWindowed(const ToneLoad &load,
                                                                            const QString &provider) override;
    Result<std::unique_ptr<FrameJudge>, SpeechError> createFrameJudge(const QString &path) override;
};

} // namespace kestrovale::testing
