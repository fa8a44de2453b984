#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"

#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace kestrovale::testing {

/// A speech engine whose events the test sends by hand. The test keeps it;
/// the sitting gets a `ScriptedEngineHandle`, so the engine outlives
/// whatever the sitting frees. Its stop ends at once, or when the test
/// releases it (`holdStops`), or never (a stuck teardown).
class ScriptedDictationEngine
{
public:
    QStringList startedWith;
    int stops = 0;
    int cancels = 0;
    bool holdStops = false;

    std::unique_ptr<RecognitionStream> start(const QString &language)
    {
        startedWith.append(language);
        auto stream = std::make_unique<RecognitionStream>([this] { ++cancels; });
        m_stream = stream.get();
        return stream;
    }
    QCoro::Task<> stop()
    {
        ++stops;
        if (!holdStops)
            co_return;
        const auto release = m_release;
        auto waiting = release->wait();
        co_await waiting;
    }

    void send(const RecognitionEvent &event)
    {
        if (m_stream)
            m_stream->add(event);
    }
    void fail(const ListeningError &error)
    {
        if (m_stream)
            m_stream->addError(error);
    }
    void close()
    {
        if (m_stream)
            m_stream->close();
    }
    /// Every held stop ends.
    void releaseStops() { m_release->complete(true); }
    bool streamOpen() const { return m_stream && m_stream->isOpen(); }

private:
    QPointer<RecognitionStream> m_stream;
    std::shared_ptr<InlineOneShot<bool>> m_release = InlineOneShot<bool>::make();
};

class ScriptedEngineHandle final : public SpeechRecognitionEngine
{
public:
    explicit ScriptedEngineHandle(std::shared_ptr<ScriptedDictationEngine> engine)
        : m_engine(std::move(engine))
    {
    }
    std::unique_ptr<RecognitionStream> start(const QString &language, PcmAudioSource *) override
    {
        return m_engine->start(language);
    }
    QCoro::Task<> stop() override { return m_engine->stop(); }
    QCoro::Task<> reset() override { co_return; }

private:
    std::shared_ptr<ScriptedDictationEngine> m_engine;
};

} // namespace kestrovale::testing
