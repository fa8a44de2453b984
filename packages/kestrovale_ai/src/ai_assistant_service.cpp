/*
 * Decides from the stored keys how the assistant reaches a model, and runs key checks, model lists
 * and chats over that connection. The settings sit in one constant state that the constructor
 * builds and the coroutines share, so a running task needs the state but not the service. Keys and
 * the default model id are read from the secret store again for each request, so a saved change
 * counts from the next one. Methods that return a `Result` for a stored entry pass store errors
 * on, while the lookups through `storedText` treat them as nothing stored.
 */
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

// Text that is blank after trimming removes the entry instead of storing an empty one: " abc " is
// stored as "abc", and "   " deletes what was there.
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

using State = AiAssistantService::State;

AiKeyLookup keyLookupOf(const State &state)
{
    // The lookup holds its own share of the store and reads it at each call, so it sees a key that
    // was changed after the connection was made. The captured pointer is used only before the
    // first suspension.
    return [secrets = state.settings.secrets](AiProvider provider) -> QCoro::Task<std::optional<QString>> {
        auto reading = storedText(secrets, AiAssistantService::keyName(provider));
        co_return co_await reading;
    };
}

// Makes a new client at each call; the clients have the HTTP object of the settings in common.
std::shared_ptr<AiProviderClient> clientOf(const State &state, AiProvider provider)
{
    if (provider == AiProvider::anthropic)
        return std::make_shared<AnthropicClient>(AiClientSettings{.baseUrl = state.settings.anthropicBaseUrl,
                                                                  .http = state.settings.http});
    return std::make_shared<OpenAiClient>(AiClientSettings{.baseUrl = state.settings.openAiBaseUrl,
                                                           .http = state.settings.http});
}

// The first listed model with this id wins; an id that is not in the list goes to `AiModel::byId`.
AiModel modelIn(const State &state, const QString &id)
{
    for (const AiModel &model : state.models) {
        if (model.id == id)
            return model;
    }
    return AiModel::byId(id);
}

// The coroutines below take the state by value: they may outlive the service.

QCoro::Task<AiModel> currentModelOf(std::shared_ptr<const State> state)
{
    auto reading = storedText(state->settings.secrets, AiAssistantService::defaultModelKey.toString());
    const auto id = co_await reading;
    // A failed read, a missing entry and an empty id all lead to the cheapest model.
    if (id && !id->isEmpty())
        co_return modelIn(*state, *id);
    co_return AiModel::cheapest(state->models);
}

// One non-empty key of either provider is enough. A store that cannot be read looks the same as
// one without keys, so the answer is then `disconnected`.
QCoro::Task<AiConnectionState> connectionStateOf(std::shared_ptr<const State> state)
{
    for (const AiProvider provider : {AiProvider::anthropic, AiProvider::openai}) {
        auto reading = storedText(state->settings.secrets, AiAssistantService::keyName(provider));
        const auto key = co_await reading;
        if (key && !key->isEmpty())
            co_return AiConnectionState::byok;
    }
    co_return AiConnectionState::disconnected;
}

QCoro::Task<std::unique_ptr<AiConnection>> resolveConnectionOf(std::shared_ptr<const State> state)
{
    auto asking = connectionStateOf(state);
    switch (co_await asking) {
    case AiConnectionState::hosted:
        co_return std::make_unique<HostedAiConnection>(state->settings.hostedToken,
                                                       state->settings.hostedBaseUrl, state->settings.http);
    case AiConnectionState::byok:
        // The connection gets the lookup rather than the keys themselves, and clients for both
        // providers, whichever key was found.
        co_return std::make_unique<KeyAiConnection>(clientOf(*state, AiProvider::anthropic),
                                                    keyLookupOf(*state),
                                                    clientOf(*state, AiProvider::openai));
    case AiConnectionState::disconnected:
        break;
    }
    // A null pointer means not connected; callers must test for it before use.
    co_return std::unique_ptr<AiConnection>();
}

} // namespace

// Reading, saving and checking a key all build its entry name here. With a changed prefix or enum
// name, keys stored earlier would no longer be found.
QString AiAssistantService::keyName(AiProvider provider)
{
    return u"ai.key."_s + enumName(provider);
}

AiAssistantService::AiAssistantService(AiAssistantSettings settings)
{
    // The HTTP object is filled in before the state becomes constant, so that all clients share
    // this one.
    if (!settings.http)
        settings.http = std::make_shared<AiHttp>();
    m_state = std::make_shared<const State>(State{.settings = std::move(settings)});
}

std::shared_ptr<AiProviderClient> AiAssistantService::clientFor(AiProvider provider) const
{
    return clientOf(*m_state, provider);
}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> AiAssistantService::keyFor(AiProvider provider)
{
    auto reading = m_state->settings.secrets->read(keyName(provider));
    co_return co_await reading;
}

// Passes a store error on, so that the caller can tell a failed read from a missing key. An entry
// with empty text counts as no key.
QCoro::Task<Result<bool, SecretStoreError>> AiAssistantService::hasKey(AiProvider provider)
{
    auto reading = m_state->settings.secrets->read(keyName(provider));
    const auto key = co_await reading;
    if (!key)
        co_return key.error();
    co_return key->has_value() && !(*key)->isEmpty();
}

QCoro::Task<Result<void, SecretStoreError>> AiAssistantService::saveKey(AiProvider provider, QString key)
{
    auto saving = saveTrimmed(m_state->settings.secrets, keyName(provider), std::move(key));
    co_return co_await saving;
}

QCoro::Task<AiKeyVerdict> AiAssistantService::verifyKey(AiProvider provider)
{
    // The state is used again after the wait, when the service may be gone, so the coroutine keeps
    // its own share instead of going through `m_state`.
    const std::shared_ptr<const State> state = m_state;
    auto reading = storedText(state->settings.secrets, keyName(provider));
    const auto key = co_await reading;
    // A failed read also ends here, as `noKey`.
    if (!key || key->isEmpty())
        co_return AiKeyCheck::noKey;
    auto checking = clientOf(*state, provider)->verifyKey(*key);
    co_return co_await checking;
}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> AiAssistantService::defaultModelId()
{
    auto reading = m_state->settings.secrets->read(defaultModelKey.toString());
    co_return co_await reading;
}

QCoro::Task<Result<void, SecretStoreError>> AiAssistantService::saveDefaultModelId(QString id)
{
    auto saving = saveTrimmed(m_state->settings.secrets, defaultModelKey.toString(), std::move(id));
    co_return co_await saving;
}

AiModel AiAssistantService::modelById(const QString &id) const
{
    return modelIn(*m_state, id);
}

QCoro::Task<AiModel> AiAssistantService::currentModel()
{
    auto asking = currentModelOf(m_state);
    co_return co_await asking;
}

QCoro::Task<AiConnectionState> AiAssistantService::connectionState()
{
    auto asking = connectionStateOf(m_state);
    co_return co_await asking;
}

QCoro::Task<std::unique_ptr<AiConnection>> AiAssistantService::resolveConnection()
{
    auto resolving = resolveConnectionOf(m_state);
    co_return co_await resolving;
}

// An empty list can mean no connection, a failed listing or a service that lists nothing; the
// error itself is dropped.
QCoro::Task<QList<AiModel>> AiAssistantService::connectionModels()
{
    auto resolving = resolveConnectionOf(m_state);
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
    // Captures the state and not `this`, so a chat can go on after the service is destroyed.
    // Connection and model are looked up when the lambda runs, not when `chatStream` is called.
    // The captures are read after suspensions too, so the lambda object must live until its run
    // ends.
    return AiChatStream([state = m_state, messages, model,
                         system](AiPieces onPiece,
                                 std::shared_ptr<AiChatStop> stop) -> QCoro::Task<Result<void, AiChatError>> {
        auto resolving = resolveConnectionOf(state);
        const auto connection = co_await resolving;
        // Asked before the connection is tested, so that a chat stopped during the lookup ends
        // quietly and not with a "not connected" error.
        if (stop->stopped())
            co_return {};
        if (!connection)
            co_return AiChatError(AiNotConnectedException{});
        AiModel chosen;
        if (model) {
            chosen = *model;
        } else {
            auto asking = currentModelOf(state);
            chosen = co_await asking;
            // Reading the default model waits once more, so a stop may have come meanwhile;
            // without this check a request would still go out.
            if (stop->stopped())
                co_return {};
        }
        // The same `stop` goes to the inner stream, so one stop reaches both levels. `connection`
        // stays in this coroutine until the inner stream has finished.
        auto listening = connection->chatStream(messages, chosen, system).listen(std::move(onPiece), stop);
        co_return co_await listening;
    });
}

} // namespace kestrovale
