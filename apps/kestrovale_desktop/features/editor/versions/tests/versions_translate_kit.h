#pragma once

// The ground of the translation tests: the app's AI over two scripted
// translation engines, the engines answering as each test scripts
// them: in batches, with streamed texts, part of a batch, or a failure, and
// held at a gate until the test lets them answer.

#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// One answer of a scripted engine.
struct ScriptedReply {
    /// The text streamed for the batch's first block before the answer.
    std::optional<QString> streamed;
    /// Waits at a gate until the test releases it.
    bool held = false;
    /// How many of the batch's blocks are answered; all when none.
    std::optional<qsizetype> answered;
    /// Fails the batch instead.
    std::optional<AiFailure> failure;
};

/// A translation engine that answers "[<to>] " and the original for each
/// block as its replies say (with no reply queued, the whole batch at once)
/// and keeps every request.
class ScriptedTranslationEngine final : public TranslationEngine
{
public:
    ScriptedTranslationEngine(QString id, bool cloud) : m_id(std::move(id)), m_cloud(cloud) {}
    ~ScriptedTranslationEngine() override { releaseAll(); }

    QString id() const override { return m_id; }
    bool isCloud() const override { return m_cloud; }
    bool available() const override { return m_available; }
    std::optional<int> batchSize() const override { return m_batchSize; }
    void cancel() override { ++m_cancels; }

    QCoro::Task<AiResult<TranslationMap>> translate(TranslationRequest request,
                                                    TranslationProgress onBlock) override
    {
        m_requests.append(request);
        ScriptedReply reply;
        if (!m_replies.empty()) {
            reply = m_replies.front();
            m_replies.pop_front();
        }
        if (reply.streamed && onBlock && !request.ids.isEmpty())
            onBlock(request.ids.first(), *reply.streamed);
        if (reply.held) {
            m_gates.push_back(std::make_unique<TestGate>());
            co_await m_gates.back()->wait();
        }
        if (reply.failure)
            co_return AiResult<TranslationMap>(*reply.failure);
        TranslationMap translated;
        const qsizetype count = reply.answered.value_or(request.ids.size());
        for (qsizetype i = 0; i < count && i < request.ids.size(); ++i)
            for (const TranslationRequest::Block &block : std::as_const(request.original))
                if (block.id == request.ids[i])
                    translated.insert(block.id, u'[' + request.to + u"] " + block.text);
        co_return AiResult<TranslationMap>(translated);
    }

    void setAvailable(bool available) { m_available = available; }
    void setBatchSize(std::optional<int> size) { m_batchSize = size; }
    void reply(ScriptedReply reply) { m_replies.push_back(std::move(reply)); }
    /// Lets the oldest held batch answer; false when none waits.
    bool release()
    {
        for (const std::unique_ptr<TestGate> &gate : m_gates)
            if (!gate->isOpen() && gate->isWaiting()) {
                gate->open();
                return true;
            }
        return false;
    }
    void releaseAll()
    {
        while (release()) {}
    }
    bool holding() const
    {
        for (const std::unique_ptr<TestGate> &gate : m_gates)
            if (gate->isWaiting())
                return true;
        return false;
    }

    const QList<TranslationRequest> &requests() const { return m_requests; }
    QList<qsizetype> batchSizes() const
    {
        QList<qsizetype> sizes;
        for (const TranslationRequest &request : m_requests)
            sizes.append(request.ids.size());
        return sizes;
    }
    int cancels() const { return m_cancels; }

private:
    QString m_id;
    bool m_cloud;
    bool m_available = true;
    std::optional<int> m_batchSize;
    std::deque<ScriptedReply> m_replies;
    std::vector<std::unique_ptr<TestGate>> m_gates;
    QList<TranslationRequest> m_requests;
    int m_cancels = 0;
};

/// The kit's two engines, made before the AI that routes to them.
struct TranslationKitEngines {
    std::shared_ptr<ScriptedTranslationEngine> cloud = std::make_shared<ScriptedTranslationEngine>(
        QStringLiteral("cloud:test"), true);
    std::shared_ptr<ScriptedTranslationEngine> device = std::make_shared<ScriptedTranslationEngine>(
        QStringLiteral("device:test"), false);
};

/// The app's AI over a cloud and an on-device scripted engine; the cloud
/// consent is given, and the model pack is judged on a computer with
/// enough memory and not installed, so the device door stays open even
/// when the device engine is not available.
class TranslationAiKit : public TranslationKitEngines, public ScriptedDeskAi
{
public:
    TranslationAiKit() : ScriptedDeskAi({.translationEngines = {cloud, device}, .judged = true})
    {
        consent->allow(true);
    }

    /// Where translations go without asking.
    void choose(std::optional<AiWhere> where) { ai->choices().choose(AiAction::translate, where); }
};

} // namespace kestrovale::testing
