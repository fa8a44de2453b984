#pragma once

#include "kestrovale/ai/ai_chat.h"
#include "kestrovale/ai/ai_chat_stream.h"
#include "kestrovale/ai/ai_http.h"
#include "kestrovale/ai/ai_model.h"
#include "kestrovale/ai/ai_provider_clients.h"
#include "kestrovale/engine/secret_store.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the assistant chats through.
enum class AiConnectionState { hosted, byok, disconnected };
constexpr auto enumNamesOf(AiConnectionState)
{
    return enumNameList(u"AiConnectionState", {u"hosted", u"byok", u"disconnected"});
}

/// The stored key of a provider, read again at every call; none when there
/// is none or it cannot be read.
using AiKeyLookup = std::function<QCoro::Task<std::optional<QString>>(AiProvider)>;

/// A way to chat: the provider clients with the user's keys, or the maker's
/// hosted chat service.
class AiConnection
{
public:
    virtual ~AiConnection() = default;
    virtual AiChatStream chatStream(QList<AiMessage> messages, AiModel model, QString system) = 0;
    virtual QCoro::Task<Result<QList<AiModel>, AiChatError>> listModels() = 0;
};

/// The live models of every provider with a key, sorted; a provider that
/// fails adds nothing.
class ModelCatalog
{
public:
    ModelCatalog(AiKeyLookup keys, std::shared_ptr<AiProviderClient> anthropic,
                 std::shared_ptr<AiProviderClient> openai);
    QCoro::Task<QList<AiModel>> liveModels();

private:
    AiKeyLookup m_keys;
    std::shared_ptr<AiProviderClient> m_anthropic;
    std::shared_ptr<AiProviderClient> m_openai;
};

/// Chats with the provider of the chosen model on the user's stored key.
class KeyAiConnection final : public AiConnection
{
public:
    KeyAiConnection(std::shared_ptr<AiProviderClient> anthropic, AiKeyLookup keys,
                    std::shared_ptr<AiProviderClient> openai);
    AiChatStream chatStream(QList<AiMessage> messages, AiModel model, QString system) override;
    QCoro::Task<Result<QList<AiModel>, AiChatError>> listModels() override;

private:
    std::shared_ptr<AiProviderClient> m_anthropic;
    AiKeyLookup m_keys;
    std::shared_ptr<AiProviderClient> m_openai;
    ModelCatalog m_catalog;
};

/// Chats through the maker's hosted service at "<base>/ai-proxy" with a sign-in token.
class HostedAiConnection final : public AiConnection
{
public:
    using TokenProvider = std::function<std::optional<QString>()>;
    using BaseUrlProvider = std::function<QString()>;

    HostedAiConnection(TokenProvider token, BaseUrlProvider baseUrl, std::shared_ptr<AiHttp> http);
    AiChatStream chatStream(QList<AiMessage> messages, AiModel model, QString system) override;
    QCoro::Task<Result<QList<AiModel>, AiChatError>> listModels() override;

    /// The address of chats and model lists.
    QUrl address() const;
    /// "model", "system", "messages".
    static OrderedJson chatBody(const QList<AiMessage> &messages, const AiModel &model,
                                const QString &system);

private:
    TokenProvider m_token;
    BaseUrlProvider m_baseUrl;
    std::shared_ptr<AiHttp> m_http;
};

struct AiAssistantSettings {
    /// The login keyring; the only place keys are kept.
    std::shared_ptr<SecretStore> secrets;
    /// The HTTP access of every chat client; one of its own when null.
    std::shared_ptr<AiHttp> http;
    QUrl anthropicBaseUrl = AnthropicClient::defaultBaseUrl();
    QUrl openAiBaseUrl = OpenAiClient::defaultBaseUrl();
    /// The hosted service's sign-in token and address; no token: not signed in.
    HostedAiConnection::TokenProvider hostedToken;
    HostedAiConnection::BaseUrlProvider hostedBaseUrl;
};

/// The assistant's one object for screens: keys and the default model in
/// the keyring, the connection state, model lists, key checks and chats.
/// It keeps nothing between calls but its settings: every call reads the
/// keyring again, so another service's save is seen at once.
class AiAssistantService
{
public:
    /// Under this name in an engine's services, for screens that find it there.
    static constexpr QStringView serviceKey = u"AiAssistantService";
    static QString keyName(AiProvider provider);
    static constexpr QStringView defaultModelKey = u"ai.defaultModel";

    explicit AiAssistantService(AiAssistantSettings settings);

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> keyFor(AiProvider provider);
    QCoro::Task<Result<bool, SecretStoreError>> hasKey(AiProvider provider);
    /// Keeps the trimmed key; nothing left deletes it. Without a keyring it fails.
    QCoro::Task<Result<void, SecretStoreError>> saveKey(AiProvider provider, QString key);
    QCoro::Task<AiKeyVerdict> verifyKey(AiProvider provider);

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> defaultModelId();
    QCoro::Task<Result<void, SecretStoreError>> saveDefaultModelId(QString id);
    AiModel modelById(const QString &id) const;
    QCoro::Task<AiModel> currentModel();

    QCoro::Task<AiConnectionState> connectionState();
    QCoro::Task<std::unique_ptr<AiConnection>> resolveConnection();
    /// Never fails: empty without a connection or when listing fails.
    QCoro::Task<QList<AiModel>> connectionModels();
    /// Resolves the connection and the model (the current one when none is
    /// given) when listened to.
    AiChatStream chatStream(QList<AiMessage> messages, std::optional<AiModel> model, QString system);

    std::shared_ptr<AiProviderClient> clientFor(AiProvider provider) const;

    /// What every call works from. Calls hold it themselves, so a call
    /// still under way when the service is destroyed ends on its own copy.
    struct State {
        AiAssistantSettings settings;
        QList<AiModel> models = AiModel::builtIn();
    };

private:
    std::shared_ptr<const State> m_state;
};

} // namespace kestrovale
