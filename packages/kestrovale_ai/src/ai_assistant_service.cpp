#include "kestrovale/ai/ai_assistant_service.h"

#include "kestrovale/core/white_space.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Reads an entry; a failure reads as nothing stored.
QCoro::Task<std::optional<QString>> storedText(std::shared_ptr<SecretStore> secrets, QString key)
{
    auto reading = secrets->read(std::move(key));
    const auto value = co_await reading;
    if (!value)
        co_return std::nullopt;
    co_return *value;
}

QCoro::Task<Result<void, SecretStoreError>> saveTrimmed(std::shared_ptr<SecretStore> secrets, QString key,
                                                        QString value)
{
    const QString trimmed = trimText(value);
    if (trimmed.isEmpty()) {
        auto removing = secrets->remove(std::move(key));
        co_return co_await removing;
    }
    auto writing = secrets->write(std::move(key), trimmed);
    co_return co_await writing;
}

} // namespace

QString AiAssistantService::keyName(AiProvider provider)
{
    return u"ai.key."_s + enumName(provider);
}

AiAssistantService::AiAssistantService(AiAssistantSettings settings) : m_settings(std::move(settings))
{
    if (!m_settings.http)
        m_settings.http = std::make_shared<AiHttp>();
}

AiKeyLookup AiAssistantService::keyLookup() const
{
    return [secrets = m_settings.secrets](AiProvider provider) -> QCoro::Task<std::optional<QString>> {
        auto reading = storedText(secrets, keyName(provider));
        co_return co_await reading;
    };
}

std::shared_ptr<AiProviderClient> AiAssistantService::clientFor(AiProvider provider) const
{
    if (provider == AiProvider::anthropic)
        return std::make_shared<AnthropicClient>(AiClientSettings{.baseUrl = m_settings.anthropicBaseUrl,
                                                                  .http = m_settings.http});
    return std::make_shared<OpenAiClient>(AiClientSettings{.baseUrl = m_settings.openAiBaseUrl,
                                                           .http = m_settings.http});
}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> AiAssistantService::keyFor(AiProvider provider)
{
    auto reading = m_settings.secrets->read(keyName(provider));
    co_return co_await reading;
}

QCoro::Task<Result<bool, SecretStoreError>> AiAssistantService::hasKey(AiProvider provider)
{
    auto reading = keyFor(provider);
    const auto key = co_await reading;
    if (!key)
        co_return key.error();
    co_return key->has_value() && !(*key)->isEmpty();
}

QCoro::Task<Result<void, SecretStoreError>> AiAssistantService::saveKey(AiProvider provider, QString key)
{
    auto saving = saveTrimmed(m_settings.secrets, keyName(provider), std::move(key));
    co_return co_await saving;
}

QCoro::Task<AiKeyCheck> AiAssistantService::verifyKey(AiProvider provider)
{
    auto reading = storedText(m_settings.secrets, keyName(provider));
    const auto key = co_await reading;
    if (!key || key->isEmpty())
        co_return AiKeyCheck::noKey;
    auto checking = clientFor(provider)->verifyKey(*key);
    co_return co_await checking;
}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> AiAssistantService::defaultModelId()
{
    auto reading = m_settings.secrets->read(defaultModelKey.toString());
    co_return co_await reading;
}

QCoro::Task<Result<void, SecretStoreError>> AiAssistantService::saveDefaultModelId(QString id)
{
    auto saving = saveTrimmed(m_settings.secrets, defaultModelKey.toString(), std::move(id));
    co_return co_await saving;
}

AiModel AiAssistantService::modelById(const QString &id) const
{
    for (const AiModel &model : m_models) {
        if (model.id == id)
            return model;
    }
    return AiModel::byId(id);
}

QCoro::Task<AiModel> AiAssistantService::currentModel()
{
    auto reading = storedText(m_settings.secrets, defaultModelKey.toString());
    const auto id = co_await reading;
    if (id && !id->isEmpty())
        co_return modelById(*id);
    co_return AiModel::cheapest(m_models);
}

QCoro::Task<AiConnectionState> AiAssistantService::connectionState()
{
    for (const AiProvider provider : {AiProvider::anthropic, AiProvider::openai}) {
        auto reading = storedText(m_settings.secrets, keyName(provider));
        const auto key = co_await reading;
        if (key && !key->isEmpty())
            co_return AiConnectionState::byok;
    }
    co_return AiConnectionState::disconnected;
}

QCoro::Task<std::unique_ptr<AiConnection>> AiAssistantService::resolveConnection()
{
    auto asking = connectionState();
    switch (co_await asking) {
    case AiConnectionState::hosted:
        co_return std::make_unique<HostedAiConnection>(m_settings.hostedToken, m_settings.hostedBaseUrl,
                                                       m_settings.http);
    case AiConnectionState::byok:
        co_return std::make_unique<KeyAiConnection>(clientFor(AiProvider::anthropic), keyLookup(),
                                                    clientFor(AiProvider::openai));
    case AiConnectionState::disconnected:
        break;
    }
    co_return std::unique_ptr<AiConnection>();
}

QCoro::Task<QList<AiModel>> AiAssistantService::connectionModels()
{
    auto resolving = resolveConnection();
    const auto connection = co_await resolving;
    if (!connection)
        co_return QList<AiModel>();
    auto listing = connection->listModels();
    const auto models = co_await listing;
    if (!models)
        co_return QList<AiModel>();
    co_return *models;
}

AiChatStream AiAssistantService::chatStream(QList<AiMessage> messages, std::optional<AiModel> model,
                                            QString system)
{
    return AiChatStream([this, messages, model,
                         system](AiPieces onPiece,
                                 std::shared_ptr<AiChatStop> stop) -> QCoro::Task<Result<void, AiChatError>> {
        auto resolving = resolveConnection();
        const auto connection = co_await resolving;
        if (!connection)
            co_return AiChatError(AiNotConnectedException{});
        AiModel chosen;
        if (model) {
            chosen = *model;
        } else {
            auto asking = currentModel();
            chosen = co_await asking;
        }
        auto listening = connection->chatStream(messages, chosen, system).listen(std::move(onPiece), stop);
        co_return co_await listening;
    });
}

} // namespace kestrovale
