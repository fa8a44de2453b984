#pragma once

#include "kestrovale/ai/text_engine.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/core/testing/test_gate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A text engine whose answers the test queues. It keeps every task it was
/// asked to run, sends the partial texts it was given before answering,
/// and, with a gate, waits there first, so that a test can look while a
/// task runs. With no answer queued it answers "<id> wrote: " and the
/// task's language.
class FakeTextEngine final : public TextEngine
{
public:
    FakeTextEngine(QString id, bool cloud) : m_id(std::move(id)), m_cloud(cloud) {}
    /// The ids of the real engines of both places.
    static std::shared_ptr<FakeTextEngine> onDevice();
    static std::shared_ptr<FakeTextEngine> inCloud();

    QString id() const override { return m_id; }
    bool isCloud() const override { return m_cloud; }
    bool available() const override { return m_available; }
    QCoro::Task<AiResult<QString>> run(TextTask task, TextPartial onPartial) override;
    void cancel() override { ++m_cancels; }

    void setAvailable(bool available) { m_available = available; }
    /// The answer of the next run that has none yet.
    void answer(AiResult<QString> result) { m_answers.push_back(std::move(result)); }
    void setPartials(QStringList partials) { m_partials = std::move(partials); }
    /// Runs wait at the gate before answering; it must outlive them.
    void holdAt(TestGate *gate) { m_gate = gate; }

    const QList<TextTask> &tasks() const { return m_tasks; }
    int cancels() const { return m_cancels; }

private:
    QString m_id;
    bool m_cloud;
    bool m_available = true;
    std::deque<AiResult<QString>> m_answers;
    QStringList m_partials;
    TestGate *m_gate = nullptr;
    QList<TextTask> m_tasks;
    int m_cancels = 0;
};

/// A translation engine whose answers the test queues, keeping every
/// request. With no answer queued it translates each asked block of the
/// original as "[<to>] " and its text.
class FakeTranslationEngine final : public TranslationEngine
{
public:
    FakeTranslationEngine(QString id, bool cloud) : m_id(std::move(id)), m_cloud(cloud) {}
    static std::shared_ptr<FakeTranslationEngine> onDevice();
    static std::shared_ptr<FakeTranslationEngine> inCloud();

    QString id() const override { return m_id; }
    bool isCloud() const override { return m_cloud; }
    bool available() const override { return m_available; }
    std::optional<int> batchSize() const override { return m_batchSize; }
    QCoro::Task<AiResult<TranslationMap>> translate(TranslationRequest request,
                                                    TranslationProgress onBlock) override;
    void cancel() override { ++m_cancels; }

    void setAvailable(bool available) { m_available = available; }
    void setBatchSize(std::optional<int> size) { m_batchSize = size; }
    void answer(AiResult<TranslationMap> result) { m_answers.push_back(std::move(result)); }
    void holdAt(TestGate *gate) { m_gate = gate; }

    const QList<TranslationRequest> &requests() const { return m_requests; }
    int cancels() const { return m_cancels; }

private:
    QString m_id;
    bool m_cloud;
    bool m_available = true;
    std::optional<int> m_batchSize;
    std::deque<AiResult<TranslationMap>> m_answers;
    TestGate *m_gate = nullptr;
    QList<TranslationRequest> m_requests;
    int m_cancels = 0;
};

} // namespace kestrovale::testing
