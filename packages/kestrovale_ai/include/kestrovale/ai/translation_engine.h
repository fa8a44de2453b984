#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/translation_request.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// Translations by block id.
using TranslationMap = QMap<QString, QString>;

/// Receives the translation so far of the block being written.
using TranslationProgress = std::function<void(const QString &blockId, const QString &textSoFar)>;

/// An engine that translates the blocks of a script.
class TranslationEngine
{
public:
    /// The blocks a caller puts into one `translate` when the engine names no number.
    static constexpr int defaultBatchSize = 8;

    virtual ~TranslationEngine() = default;

    /// As for `TextEngine`.
    virtual QString id() const = 0;
    virtual bool isCloud() const = 0;
    virtual bool available() const = 0;
    /// How many blocks a caller should put into one `translate`, if the
    /// engine has a preference.
    virtual std::optional<int> batchSize() const = 0;

    /// The translations of the asked blocks that are not blank; it may hold
    /// fewer blocks than asked. `onBlock` hears a block's translation while
    /// it is written (an engine that answers all at once never calls it).
    virtual QCoro::Task<AiResult<TranslationMap>> translate(TranslationRequest request,
                                                            TranslationProgress onBlock)
        = 0;
    /// Stops the running translation where the engine can; a cloud request
    /// in flight completes and its caller drops the answer.
    virtual void cancel() = 0;
};

/// The engine's batch size, or `TranslationEngine::defaultBatchSize`.
inline int batchSizeOf(const TranslationEngine &engine)
{
    return engine.batchSize().value_or(TranslationEngine::defaultBatchSize);
}

} // namespace kestrovale
