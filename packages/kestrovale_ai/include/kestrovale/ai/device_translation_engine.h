#pragma once

#include "kestrovale/ai/group_name_request.h"
#include "kestrovale/ai/title_request.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/ai/translation_window.h"
#include "kestrovale/llm/model_holder.h"

#include <memory>

namespace kestrovale {

/// Translates on this computer, one paragraph at a time on the local model,
/// each with a little context, streaming each paragraph while it is written
/// and keeping only answers that the language guard accepts. A whole
/// request runs in one interactive turn of the model.
///
/// Every `translate`, `cancel` and `release` starts a new generation: a
/// call of an older one stops after its current block, returns what it
/// has, and reports no more progress.
class DeviceTranslationEngine final : public TranslationEngine
{
public:
    /// The most tokens one paragraph's answer may take.
    static constexpr int maxAnswerTokens = 2048;

    explicit DeviceTranslationEngine(std::shared_ptr<ModelHolder> holder);

    QString id() const override;
    bool isCloud() const override { return false; }
    bool available() const override;
    std::optional<int> batchSize() const override { return std::nullopt; }

    QCoro::Task<AiResult<TranslationMap>> translate(TranslationRequest request,
                                                    TranslationProgress onBlock) override;
    /// Stops a running translation; a title or name on the model goes on.
    void cancel() override;
    /// Stops whatever holds the model and unloads it.
    void release();

    /// A title for the request's script in one turn of the model: the
    /// plain prompt, then the strict one. `asked` marks a title the user
    /// waits for, which pre-empts background work; without it the title is
    /// background work itself.
    QCoro::Task<TitleResult> writeTitle(TitleRequest request, bool asked = false);
    /// Stops the turn holding the model if it writes a title; a
    /// translation or another kind of turn goes on.
    void cancelTitle();

    /// A name for a collection from its titles, in one turn of the model
    /// as a title is written: background work unless `asked`.
    QCoro::Task<TitleResult> writeGroupName(GroupNameRequest request, bool asked = false);
    /// Stops the turn holding the model if it writes a group name; every
    /// other kind of turn goes on.
    void cancelGroupName();

    /// `translate` calls under way; background writers hold back meanwhile.
    int translating() const { return m_translating; }
    /// The tokens a paragraph's answer may take: two per code point and 64, at most 2048.
    static int maxTokensFor(const QString &source);
    /// The answer without a code fence around it, trimmed.
    static QString clean(const QString &text);

private:
    std::shared_ptr<ModelHolder> m_holder;
    quint64 m_generation = 0;
    int m_translating = 0;
};

} // namespace kestrovale
