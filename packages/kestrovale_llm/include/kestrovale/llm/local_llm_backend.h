#pragma once

#include "kestrovale/llm/llm_backend.h"

#include <QString>

#include <memory>

namespace kestrovale {

/// Where the library's CPU variants are loaded from; empty for the folder
/// this build was linked against.
struct LocalLlmSettings {
    QString variantsFolder;
};

/// The local model on llama.cpp. One worker thread owns the model and its
/// context; loads, completions and unloads are queued to it in order, and
/// its pieces come back as messages to the thread that made the backend.
/// `cancel` sets a flag the worker reads before every token and inside
/// the library's own computation.
class LocalLlmBackend final : public LlmBackend
{
public:
    explicit LocalLlmBackend(LocalLlmSettings settings = {});
    /// Cancels what runs and waits for the worker, which frees the model.
    ~LocalLlmBackend() override;
    LocalLlmBackend(const LocalLlmBackend &) = delete;
    LocalLlmBackend &operator=(const LocalLlmBackend &) = delete;

    QCoro::Task<std::optional<LlmFailed>> load(QString path) override;
    QCoro::Task<LlmResult> complete(QString prompt, int maxTokens, LlmProgress onText) override;
    void cancel() override;
    void unload() override;
    bool loaded() const override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
