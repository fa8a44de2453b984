#pragma once

#include "kestrovale/ai/ai_chat.h"
#include "kestrovale/ai/ai_chat_stream.h"
#include "kestrovale/ai/ai_http.h"
#include "kestrovale/ai/ai_model.h"
#include "kestrovale/ai/server_sent_events.h"
#include "kestrovale/core/json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// What a key check found. Only the provider's refusal (401, 403) is a
/// rejected key; a rate limit, an overload or no connection say nothing
/// about the key.
enum class AiKeyCheck { accepted, rejected, couldNotCheck, noKey };
constexpr auto enumNamesOf(AiKeyCheck)
{
    return enumNameList(u"AiKeyCheck", {u"accepted", u"rejected", u"couldNotCheck", u"noKey"});
}

/// A key check's finding, and when the request itself failed, why (the
/// failure's `describe`), so a screen can say more than "it did not work".
struct AiKeyVerdict {
    AiKeyVerdict(AiKeyCheck found = AiKeyCheck::noKey, QString why = {})
        : check(found), failure(std::move(why))
    {
    }
    AiKeyCheck check;
    /// Empty unless `check` is `couldNotCheck`.
    QString failure;
    friend bool operator==(const AiKeyVerdict &, const AiKeyVerdict &) = default;
};

struct AiClientSettings {
    /// The provider's API address; the paths "/v1/…" are appended.
    QUrl baseUrl;
    std::shared_ptr<AiHttp> http;
    /// The most tokens a chat answer may have.
    int maxAnswerTokens = 16000;
};

/// A chat provider reached with the user's own key. Nothing is cached: a
/// client holds only its settings.
class AiProviderClient
{
public:
    virtual ~AiProviderClient() = default;
    /// Asks the model list, which costs nothing, with the key.
    virtual QCoro::Task<AiKeyVerdict> verifyKey(QString key) = 0;
    /// The provider's chat models.
    virtual QCoro::Task<Result<QList<AiModel>, AiChatError>> listModels(QString key) = 0;
    /// The answer's text pieces; nothing is sent until listened to.
    virtual AiChatStream chatStream(QString key, QList<AiMessage> messages, AiModel model, QString system)
        = 0;
};

/// The Anthropic Messages API.
class AnthropicClient final : public AiProviderClient
{
public:
    static QUrl defaultBaseUrl();
    explicit AnthropicClient(AiClientSettings settings);

    QCoro::Task<AiKeyVerdict> verifyKey(QString key) override;
    QCoro::Task<Result<QList<AiModel>, AiChatError>> listModels(QString key) override;
    AiChatStream chatStream(QString key, QList<AiMessage> messages, AiModel model, QString system) override;

    /// "model", "max_tokens", "stream", "system", "messages", in this order.
    OrderedJson chatBody(const QList<AiMessage> &messages, const AiModel &model, const QString &system) const;

private:
    AiClientSettings m_settings;
};

/// The OpenAI Chat Completions API.
class OpenAiClient final : public AiProviderClient
{
public:
    static QUrl defaultBaseUrl();
    explicit OpenAiClient(AiClientSettings settings);

    QCoro::Task<AiKeyVerdict> verifyKey(QString key) override;
    QCoro::Task<Result<QList<AiModel>, AiChatError>> listModels(QString key) override;
    AiChatStream chatStream(QString key, QList<AiMessage> messages, AiModel model, QString system) override;

    /// "model", "max_completion_tokens", "stream", "messages" (the system prompt first).
    OrderedJson chatBody(const QList<AiMessage> &messages, const AiModel &model, const QString &system) const;

private:
    AiClientSettings m_settings;
};

namespace ai_detail {

/// A URL of the base address with this path appended.
QUrl urlOf(const QUrl &base, const QString &path);
/// A transfer failure as the request error the listener sees (status 0).
AiRequestException requestErrorOf(const AiHttpError &error);
/// Reads a streamed answer event by event, passing pieces on at once.
/// The request, ended at once by `stop` from before its first wait on.
AiHttpRequest stoppable(AiHttpRequest request, const std::shared_ptr<AiChatStop> &stop);
QCoro::Task<Result<void, AiChatError>> readEvents(AiHttpResponse response,
                                                  std::function<AiStreamStep(const QString &)> step,
                                                  AiPieces onPiece, std::shared_ptr<AiChatStop> stop);

} // namespace ai_detail

} // namespace kestrovale
