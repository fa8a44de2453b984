#include "kestrovale/ai/text_tool_runner.h"

#include <utility>

namespace kestrovale {

/// Shared with the runs, which may outlive the runner (a consent question
/// still open, an engine that answers late).
struct TextToolRunner::State {
    bool running = false;
    std::optional<AiDoor> door;
    QString writing;
    std::optional<QString> result;
    std::optional<AiFailure> failure;
    std::shared_ptr<TextEngine> engine;
    quint64 runNumber = 0;
    bool disposed = false;
    std::function<void()> notify;

    void changed() const
    {
        if (!disposed && notify)
            notify();
    }
    /// Ends the current run; its engine's late answer is dropped by number.
    void stop()
    {
        ++runNumber;
        if (const std::shared_ptr<TextEngine> stopping = std::exchange(engine, nullptr))
            stopping->cancel();
        running = false;
        writing.clear();
    }
};

TextToolRunner::TextToolRunner(std::shared_ptr<AiRouter> router, AiAsk askConsent)
    : m_router(std::move(router)), m_askConsent(std::move(askConsent)), m_state(std::make_shared<State>())
{
    m_state->notify = [this] { Q_EMIT changed(); };
}

TextToolRunner::~TextToolRunner()
{
    dispose();
}

bool TextToolRunner::running() const
{
    return m_state->running;
}

std::optional<AiDoor> TextToolRunner::door() const
{
    return m_state->door;
}

QString TextToolRunner::writing() const
{
    return m_state->writing;
}

std::optional<QString> TextToolRunner::result() const
{
    return m_state->result;
}

std::optional<AiFailure> TextToolRunner::failure() const
{
    return m_state->failure;
}

QCoro::Task<void> TextToolRunner::run(TextTask task, AiWay way)
{
    const std::shared_ptr<State> state = m_state;
    const std::shared_ptr<AiRouter> router = m_router;
    if (state->running || state->disposed)
        co_return;
    // A run that starts or a dispose while the consent question is open
    // moves the number on: this start then withdraws.
    const quint64 asked = state->runNumber;
    // Zero until this run starts; shared with the callbacks, which an
    // engine may hold a little longer than the run.
    const auto number = std::make_shared<quint64>(0);

    auto onStart = [state, asked, number](const std::shared_ptr<TextEngine> &engine) {
        if (*number == 0) {
            if (state->disposed || state->running || state->runNumber != asked)
                return false;
            *number = ++state->runNumber;
            state->result.reset();
            state->failure.reset();
            state->running = true;
        } else if (state->runNumber != *number) {
            // Cancelled or disposed while the cloud tried: no switch.
            return false;
        }
        // The first start, or the one switch to this computer: the cloud's
        // partial text is dropped.
        state->door = engine->isCloud() ? AiDoor::cloud : AiDoor::device;
        state->engine = engine;
        state->writing.clear();
        state->changed();
        return true;
    };
    auto onPartial = [state, number](const QString &textSoFar) {
        if (*number == 0 || state->runNumber != *number)
            return;
        state->writing = textSoFar;
        state->changed();
    };

    auto routing = router->runText(way, std::move(task), m_askConsent, onPartial, onStart);
    const AiRouted<QString> routed = co_await routing;

    if (routed.skipped == AiSkip::notAllowed) {
        if (state->disposed || state->running || state->runNumber != asked)
            co_return;
        state->result.reset();
        state->failure.reset();
        state->changed();
        co_return;
    }
    if (routed.skipped || !routed.result || state->runNumber != *number)
        co_return;
    const AiResult<QString> &result = *routed.result;
    if (result.ok())
        state->result = *result;
    else if (!result.error().cancelled())
        state->failure = result.error();
    state->running = false;
    state->engine.reset();
    state->writing.clear();
    state->changed();
}

std::optional<QString> TextToolRunner::take()
{
    std::optional<QString> taken = std::exchange(m_state->result, std::nullopt);
    if (taken)
        m_state->changed();
    return taken;
}

void TextToolRunner::cancel()
{
    if (!m_state->running)
        return;
    m_state->stop();
    m_state->changed();
}

void TextToolRunner::dismiss()
{
    if (!m_state->result && !m_state->failure)
        return;
    m_state->result.reset();
    m_state->failure.reset();
    m_state->changed();
}

void TextToolRunner::dispose()
{
    if (m_state->disposed)
        return;
    m_state->disposed = true;
    m_state->notify = nullptr;
    m_state->stop();
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace kestrovale
