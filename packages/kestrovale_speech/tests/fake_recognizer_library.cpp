#include "fake_recognizer_library.h"

#include <numeric>

namespace kestrovale::testing {

namespace {

class FakeStream final : public StreamingStream
{
public:
    FakeStream(FakeRecognizerLibrary &library, std::shared_ptr<FakeStreamLog> log)
        : m_library(library), m_log(std::move(log))
    {
    }
    ~FakeStream() override { m_log->freed = true; }
    void acceptAndDecode(std::span<const float> samples) override
    {
        (m_log->finished ? m_log->acceptedAfterFinish : m_log->accepted) += qint64(samples.size());
    }
    QString text() override { return m_library.streamText; }
    bool isEndpoint() override { return m_library.endpoint; }
    void reset() override { ++m_log->resets; }
    void finishInput() override { m_log->finished = true; }

private:
    FakeRecognizerLibrary &m_library;
    std::shared_ptr<FakeStreamLog> m_log;
};

class FakeStreaming final : public StreamingRecognizer
{
public:
    explicit FakeStreaming(FakeRecognizerLibrary &library) : m_library(library) {}
    std::unique_ptr<StreamingStream> createStream(const std::optional<QString> &language) override
    {
        if (m_library.streamCreationFails)
            return nullptr;
        auto log = std::make_shared<FakeStreamLog>();
        log->language = language;
        m_library.streams.push_back(log);
        return std::make_unique<FakeStream>(m_library, log);
    }

private:
    FakeRecognizerLibrary &m_library;
};

class FakeWindowed final : public WindowedRecognizer
{
public:
    explicit FakeWindowed(FakeRecognizerLibrary &library) : m_library(library) {}
    Result<QString, SpeechError> decode(std::span<const float> samples) override
    {
        m_library.decodedLengths.push_back(qsizetype(samples.size()));
        return m_library.windowText(samples);
    }

private:
    FakeRecognizerLibrary &m_library;
};

class FakeJudge final : public FrameJudge
{
public:
    explicit FakeJudge(FakeRecognizerLibrary &library) : m_library(library) {}
    Result<bool, SpeechError> judge(std::span<const float, kFrameSamples> frame) override
    {
        return std::accumulate(frame.begin(), frame.end(), 0.0) / kFrameSamples > 0.1;
    }
    Result<void, SpeechError> reset() override
    {
        ++m_library.judgeResets;
        return {};
    }

private:
    FakeRecognizerLibrary &m_library;
};

} // namespace

Result<std::unique_ptr<StreamingRecognizer>, SpeechError> FakeRecognizerLibrary::createStreaming(
    const ToneLoad &, const QString &provider)
{
    providers.push_back(provider);
    if (createFails)
        return SpeechError{*createFails};
    if (createReturnsNull)
        return std::unique_ptr<StreamingRecognizer>();
    ++streamingCreated;
    return std::unique_ptr<StreamingRecognizer>(new FakeStreaming(*this));
}

Result<std::unique_ptr<WindowedRecognizer>, SpeechError> FakeRecognizerLibrary::createWindowed(
    const ToneLoad &, const QString &provider)
{
    providers.push_back(provider);
    if (createFails)
        return SpeechError{*createFails};
    if (createReturnsNull)
        return std::unique_ptr<WindowedRecognizer>();
    ++windowedCreated;
    return std::unique_ptr<WindowedRecognizer>(new FakeWindowed(*this));
}

Result<std::unique_ptr<FrameJudge>, SpeechError> FakeRecognizerLibrary::createFrameJudge(const QString &)
{
    ++judgesCreated;
    return std::unique_ptr<FrameJudge>(new FakeJudge(*this));
}

} // namespace kestrovale::testing
