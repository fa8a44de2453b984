#pragma once

// A text engine that writes only when the test says: each run waits until
// the test sends partial texts and then its answer, so that the growing
// words can be looked at while a run is under way; a run the test never
// finishes stays under way.

#include "kestrovale/ai/text_engine.h"
#include "kestrovale/core/one_shot.h"

#include <QList>
#include <QString>

#include <memory>
#include <variant>

namespace kestrovale::testing {

class HeldTextEngine final : public TextEngine
{
public:
    HeldTextEngine(QString id, bool cloud) : m_id(std::move(id)), m_cloud(cloud) {}

    QString id() const override { return m_id; }
    bool isCloud() const override { return m_cloud; }
    bool available() const override { return m_available; }
    QCoro::Task<AiResult<QString>> run(TextTask task, TextPartial onPartial) override
    {
        m_tasks.append(task);
        m_onPartial = std::move(onPartial);
        m_answer = InlineOneShot<AiResult<QString>>::make();
        const auto answer = m_answer;
        auto waiting = answer->wait();
        co_return co_await waiting;
    }
    void cancel() override
    {
        ++m_cancels;
        if (m_answersCancel)
            finish(AiFailure(AiFailureKind::failed));
    }

    void setAvailable(bool available) { m_available = available; }
    /// A cancelled run answers at once with a failure, as the engines of
    /// the app do, instead of waiting for `finish`.
    void setAnswersCancel(bool answers) { m_answersCancel = answers; }

    /// The text written so far, as the engine streams it.
    void write(const QString &textSoFar)
    {
        if (m_onPartial)
            m_onPartial(textSoFar);
    }
    /// Ends the run under way with `result`.
    void finish(AiResult<QString> result)
    {
        if (const auto answer = std::exchange(m_answer, nullptr))
            answer->complete(std::move(result));
    }
    bool waiting() const { return m_answer != nullptr; }
    const QList<TextTask> &tasks() const { return m_tasks; }
    /// The last task, which must be a write.
    const WriteText &lastWrite() const { return std::get<WriteText>(m_tasks.last()); }
    int cancels() const { return m_cancels; }

private:
    QString m_id;
    bool m_cloud;
    bool m_available = true;
    bool m_answersCancel = false;
    TextPartial m_onPartial;
    std::shared_ptr<InlineOneShot<AiResult<QString>>> m_answer;
    QList<TextTask> m_tasks;
    int m_cancels = 0;
};

} // namespace kestrovale::testing
