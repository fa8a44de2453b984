#pragma once

#include "kestrovale/llm/llm_backend.h"

#include <QByteArray>
#include <QString>

#include <llama.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::llama {

/// Models alive in this process: the tests see an unload free its model.
int liveModels();

/// The length of the longest start of `bytes` that does not end inside a
/// character: a lead byte whose continuation has not arrived yet is held
/// back, while bytes that can never become a character are let through
/// (they decode to U+FFFD), so the text always grows.
qsizetype wholeUtf8Length(const QByteArray &bytes);

/// One loaded model and its context, used on one thread only (the
/// backend's worker). Synchronous: every call returns when it is done.
class LlamaEngine
{
public:
    /// `cancelled` is the flag the owner sets from its own thread; it is
    /// read before every token and by the library's abort callback.
    explicit LlamaEngine(std::shared_ptr<std::atomic<bool>> cancelled);
    ~LlamaEngine();
    LlamaEngine(const LlamaEngine &) = delete;
    LlamaEngine &operator=(const LlamaEngine &) = delete;

    /// Frees what is loaded, then loads the model at `path` with its context.
    std::optional<LlmFailed> load(const QString &path);
    void unload();
    bool loaded() const;

    /// The prompt's tokens: the chat template's scaffold parsed for its
    /// control tokens, the user's text never (its "<end_of_turn>" is text).
    Result<std::vector<llama_token>, LlmFailed> promptTokens(const QString &prompt) const;

    /// One completion of at most `maxTokens` new tokens, clamped to what the
    /// context has left after the prompt (and then truncated). `onText` hears
    /// the whole text so far whenever it has grown by whole characters.
    LlmResult complete(const QString &prompt, int maxTokens,
                       const std::function<void(const QString &)> &onText);

private:
    struct ModelFree {
        void operator()(llama_model *model) const;
    };
    struct ContextFree {
        void operator()(llama_context *context) const { llama_free(context); }
    };

    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::unique_ptr<llama_model, ModelFree> m_model;
    std::unique_ptr<llama_context, ContextFree> m_context;
};

} // namespace kestrovale::llama
