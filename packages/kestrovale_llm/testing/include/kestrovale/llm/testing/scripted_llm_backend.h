#pragma once

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/llm/llm_backend.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A language model that answers from a script: for a prompt, the pieces
/// it streams and how the completion ends (at the token limit, or with a
/// failure). A completion can be held at a gate before any piece, a load
/// before it finishes, so that a test acts while the model is at work.
/// Every load, completion and unload is kept.
class ScriptedLlmBackend final : public LlmBackend
{
public:
    struct Script {
        QStringList pieces;
        /// The completion reached its token limit.
        bool truncated = false;
        /// The completion fails after its pieces.
        std::optional<QString> failure;
        /// Gates the completion waits at before the piece of that index
        /// (the number of pieces: before it ends).
        std::map<int, std::shared_ptr<TestGate>> holds;
    };
    struct Completion {
        QString prompt;
        int maxTokens = 0;
    };

    /// What every prompt gets unless scripted otherwise.
    void setResponder(std::function<Script(const QString &prompt)> responder)
    {
        m_responder = std::move(responder);
    }
    void script(const QString &prompt, Script script) { m_scripts.insert(prompt, std::move(script)); }
    /// Loads of this path fail with the message.
    void failLoadsOf(const QString &path, QString message)
    {
        m_failingPaths.insert(path, std::move(message));
    }
    /// The next load waits at this gate.
    void holdLoad(std::shared_ptr<TestGate> gate) { m_loadHold = std::move(gate); }

    QCoro::Task<std::optional<LlmFailed>> load(QString path) override;
    QCoro::Task<LlmResult> complete(QString prompt, int maxTokens, LlmProgress onText) override;
    void cancel() override
    {
        m_cancelled = true;
        ++m_cancels;
    }
    void unload() override;
    bool loaded() const override { return m_loadedPath.has_value(); }

    const std::optional<QString> &loadedPath() const { return m_loadedPath; }
    const QStringList &loads() const { return m_loads; }
    int unloads() const { return m_unloads; }
    int cancels() const { return m_cancels; }
    const QList<Completion> &completions() const { return m_completions; }
    /// A completion is under way.
    bool completing() const { return m_completing; }

private:
    QMap<QString, Script> m_scripts;
    std::function<Script(const QString &)> m_responder;
    QMap<QString, QString> m_failingPaths;
    std::shared_ptr<TestGate> m_loadHold;
    std::optional<QString> m_loadedPath;
    QStringList m_loads;
    int m_unloads = 0;
    int m_cancels = 0;
    bool m_cancelled = false;
    bool m_completing = false;
    QList<Completion> m_completions;
};

} // namespace kestrovale::testing
