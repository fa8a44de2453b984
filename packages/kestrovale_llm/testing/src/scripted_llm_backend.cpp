/*
 * Plays scripts back as coroutines that suspend at test gates and nowhere else, so a load or
 * completion without a hold is done when its call returns. cancel() and unload() raise one shared
 * flag; complete() clears it at the start and reads it after any gate, before it adds a piece.
 */
#include "kestrovale/llm/testing/scripted_llm_backend.h"

namespace kestrovale::testing {

QCoro::Task<std::optional<LlmFailed>> ScriptedLlmBackend::load(QString path)
{
    if (m_loadedPath == path)
        co_return std::nullopt;
    unload();
    m_loads.append(path);
    // Taking the hold out of the member makes it delay this one load; a later load passes freely.
    if (const std::shared_ptr<TestGate> gate = std::exchange(m_loadHold, nullptr)) {
        auto opened = gate->wait();
        co_await opened;
    }
    if (m_failingPaths.contains(path))
        co_return LlmFailed{m_failingPaths.value(path)};
    m_loadedPath = path;
    co_return std::nullopt;
}

QCoro::Task<LlmResult> ScriptedLlmBackend::complete(QString prompt, int maxTokens, LlmProgress onText)
{
    if (!m_loadedPath)
        co_return LlmError{LlmFailed{QStringLiteral("no model loaded")}};
    m_cancelled = false;
    m_completing = true;
    m_completions.append({prompt, maxTokens});
    const Script script = m_scripts.contains(prompt) ? m_scripts.value(prompt)
        : m_responder                                ? m_responder(prompt)
                      : Script{.failure = QStringLiteral("no script for the prompt")};
    QString text;
    // One pass more than there are pieces: with two, index 2 adds no text but still waits at a
    // hold and sees a cancel made while the last piece was heard.
    for (int index = 0; index <= script.pieces.size(); ++index) {
        if (const auto hold = script.holds.find(index); hold != script.holds.end()) {
            auto opened = hold->second->wait();
            co_await opened;
        }
        if (m_cancelled)
            break;
        if (index == script.pieces.size())
            break;
        text += script.pieces[index];
        if (onText && !script.pieces[index].isEmpty())
            onText(text);
    }
    m_completing = false;
    if (m_cancelled)
        co_return LlmError{LlmCancelled{}};
    if (script.failure)
        co_return LlmError{LlmFailed{*script.failure}};
    co_return LlmCompletion{.text = text, .truncated = script.truncated};
}

void ScriptedLlmBackend::unload()
{
    m_cancelled = true;
    if (m_loadedPath) {
        m_loadedPath.reset();
        ++m_unloads;
    }
}

} // namespace kestrovale::testing
