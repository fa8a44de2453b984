#pragma once

#include "kestrovale/ai/ai_http.h"
#include "kestrovale/ai/text_engine.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/json.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

struct CloudEngineSettings {
    /// The assist service; "/v1/text" and "/v1/translate" are appended.
    QUrl baseUrl;
    /// The installation's stable owner identifier, asked at every request.
    std::function<QString()> owner;
    std::shared_ptr<AiHttp> http;
    /// Where "now" comes from for the renewal time of a limit; the system's when not given.
    std::shared_ptr<WallClock> wallClock;
    std::chrono::milliseconds textTimeout = std::chrono::seconds(90);
    std::chrono::milliseconds translationTimeout = std::chrono::seconds(75);
};

/// The furthest renewal time a "limit" answer is believed: a service that
/// names one further out is read as meaning that far.
inline constexpr std::chrono::hours furthestRenewal{24 * 40};

/// Writes, rewrites and corrects text on the maker's assist service, one
/// complete request per task. Only the latest request's answer counts.
class CloudTextEngine final : public TextEngine
{
public:
    static constexpr int textLimit = 20000;
    static constexpr int instructionLimit = 2000;
    static constexpr int sampleLimit = 6000;
    static constexpr int historyEntries = 10;
    static constexpr int historyEntryLimit = 2000;
    static constexpr int contextLimit = 1500;

    explicit CloudTextEngine(CloudEngineSettings settings);

    QString id() const override;
    bool isCloud() const override { return true; }
    bool available() const override { return true; }
    QCoro::Task<AiResult<QString>> run(TextTask task, TextPartial onPartial) override;
    /// Drops the answer of every request in flight; the requests go on.
    void cancel() override { ++*m_sequence; }

    /// The request without "owner", or the part that is too long.
    static Result<OrderedJson, AiTooLong> bodyOf(const TextTask &task);
    /// The answer inside the passage's leading and trailing white space.
    static QString outerOf(const QString &passage, const QString &answer);

private:
    CloudEngineSettings m_settings;
    std::shared_ptr<quint64> m_sequence = std::make_shared<quint64>(0);
};

/// Translates blocks on the maker's assist service.
class CloudTranslationEngine final : public TranslationEngine
{
public:
    explicit CloudTranslationEngine(CloudEngineSettings settings);

    QString id() const override;
    bool isCloud() const override { return true; }
    bool available() const override { return true; }
    std::optional<int> batchSize() const override { return std::nullopt; }
    QCoro::Task<AiResult<TranslationMap>> translate(TranslationRequest request,
                                                    TranslationProgress onBlock) override;
    /// A request in flight completes; its caller drops the answer.
    void cancel() override {}

private:
    CloudEngineSettings m_settings;
};

} // namespace kestrovale
