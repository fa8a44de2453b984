/*
 * Implements the two scripted engines for tests as coroutines that follow one order: record the
 * call, wait at the gate if there is one, then answer. Queued answers are used first in, first
 * out, one per call, and a built-in answer takes over once the queue is empty.
 */
#include "kestrovale/ai/testing/fake_engines.h"

#include "kestrovale/ai/ai_names.h"

namespace kestrovale::testing {

std::shared_ptr<FakeTextEngine> FakeTextEngine::onDevice()
{
    return std::make_shared<FakeTextEngine>(AiEngines::deviceModel.toString(), false);
}

std::shared_ptr<FakeTextEngine> FakeTextEngine::inCloud()
{
    return std::make_shared<FakeTextEngine>(AiEngines::cloudAssist.toString(), true);
}

QCoro::Task<AiResult<QString>> FakeTextEngine::run(TextTask task, TextPartial onPartial)
{
    // Recorded before the gate, so a test can already inspect the task while the run is held.
    m_tasks.append(task);
    if (m_gate)
        co_await m_gate->wait();
    // The partials are not used up: the same list is sent again on every run until the test
    // replaces it.
    for (const QString &partial : std::as_const(m_partials)) {
        if (onPartial)
            onPartial(partial);
    }
    if (m_answers.empty())
        co_return AiResult<QString>(m_id + u" wrote: " + taskLanguage(task));
    AiResult<QString> answer = std::move(m_answers.front());
    m_answers.pop_front();
    co_return answer;
}

std::shared_ptr<FakeTranslationEngine> FakeTranslationEngine::onDevice()
{
    return std::make_shared<FakeTranslationEngine>(AiEngines::deviceModel.toString(), false);
}

std::shared_ptr<FakeTranslationEngine> FakeTranslationEngine::inCloud()
{
    return std::make_shared<FakeTranslationEngine>(AiEngines::cloudAssist.toString(), true);
}

QCoro::Task<AiResult<TranslationMap>> FakeTranslationEngine::translate(TranslationRequest request,
                                                                       TranslationProgress onBlock)
{
    m_requests.append(request);
    if (m_gate)
        co_await m_gate->wait();
    // A queued answer is returned as it is, without any call to `onBlock`; only the built-in
    // translation below reports progress.
    if (!m_answers.empty()) {
        AiResult<TranslationMap> answer = std::move(m_answers.front());
        m_answers.pop_front();
        co_return answer;
    }
    TranslationMap translated;
    // Results are reported in the order of the requested ids, and an id without a block in the
    // original is simply absent from the map.
    for (const QString &id : std::as_const(request.ids)) {
        for (const TranslationRequest::Block &block : std::as_const(request.original)) {
            if (block.id != id)
                continue;
            const QString text = u'[' + request.to + u"] " + block.text;
            if (onBlock)
                onBlock(id, text);
            translated.insert(id, text);
        }
    }
    co_return AiResult<TranslationMap>(translated);
}

} // namespace kestrovale::testing
