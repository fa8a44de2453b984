#pragma once

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/speech/audio_capture_facility.h"

#include <QList>

#include <deque>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// What a fake capture saw and answers, shared by the test and every
/// instance its factory makes.
struct FakeCaptureScript {
    bool permission = true;
    int permissionQueries = 0;
    std::optional<bool> lastAsk;
    /// The answers of the starts, in order; a start past the end succeeds.
    std::deque<std::optional<CaptureError>> startFailures;
    QList<CaptureConfiguration> starts;
    std::optional<CaptureError> listFailure;
    QList<CaptureDeviceInfo> devices;
    int stops = 0;
    /// While set, a stop waits here until the test opens the gate.
    TestGate *holdStop = nullptr;
    int disposes = 0;
    int instances = 0;
    /// The stream of the latest successful start, for the test to feed.
    CaptureStream *stream = nullptr;
};

class FakeAudioCapture final : public AudioCaptureFacility
{
public:
    explicit FakeAudioCapture(std::shared_ptr<FakeCaptureScript> script) : m_script(std::move(script))
    {
        ++m_script->instances;
    }
    ~FakeAudioCapture() override
    {
        if (m_script->stream == m_stream.get())
            m_script->stream = nullptr;
    }

    QCoro::Task<bool> hasPermission(bool ask) override
    {
        ++m_script->permissionQueries;
        m_script->lastAsk = ask;
        co_return m_script->permission;
    }
    QCoro::Task<Result<QList<CaptureDeviceInfo>, CaptureError>> listInputDevices() override
    {
        using Outcome = Result<QList<CaptureDeviceInfo>, CaptureError>;
        if (m_script->listFailure)
            co_return Outcome(*m_script->listFailure);
        co_return Outcome(m_script->devices);
    }
    QCoro::Task<Result<CaptureStream *, CaptureError>> start(CaptureConfiguration configuration) override
    {
        using Outcome = Result<CaptureStream *, CaptureError>;
        m_script->starts << configuration;
        if (!m_script->startFailures.empty()) {
            const auto failure = m_script->startFailures.front();
            m_script->startFailures.pop_front();
            if (failure)
                co_return Outcome(*failure);
        }
        m_stream = std::make_unique<CaptureStream>();
        m_script->stream = m_stream.get();
        co_return Outcome(m_stream.get());
    }
    QCoro::Task<Result<void, CaptureError>> stop() override
    {
        ++m_script->stops;
        if (TestGate *gate = m_script->holdStop)
            co_await gate->wait();
        co_return Result<void, CaptureError>();
    }
    QCoro::Task<Result<void, CaptureError>> dispose() override
    {
        ++m_script->disposes;
        co_return Result<void, CaptureError>();
    }

private:
    std::shared_ptr<FakeCaptureScript> m_script;
    std::unique_ptr<CaptureStream> m_stream;
};

inline AudioCaptureFactory fakeCaptureFactory(std::shared_ptr<FakeCaptureScript> script)
{
    return [script] { return std::make_unique<FakeAudioCapture>(script); };
}

} // namespace kestrovale::testing
