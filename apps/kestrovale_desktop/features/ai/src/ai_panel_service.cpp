/*
 * Turns a shared assistant service into the set of callables the panel works with. Each callable
 * keeps its own reference to the service, and the queries and the save run through small
 * coroutines that take that reference by value. It then lives in the coroutine's frame until the
 * call ends, even if the callable is destroyed first.
 */
#include "kestrovale/desktop_ai/ai_panel_inputs.h"

namespace kestrovale {

namespace {

// Each call holds the service until it ends, so a panel that outlives the
// editor's service still ends its calls on a live one.
QCoro::Task<AiConnectionState> connectionStateOf(std::shared_ptr<AiAssistantService> service)
{
    auto reading = service->connectionState();
    co_return co_await reading;
}

QCoro::Task<QList<AiModel>> connectionModelsOf(std::shared_ptr<AiAssistantService> service)
{
    auto listing = service->connectionModels();
    co_return co_await listing;
}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> defaultModelIdOf(
    std::shared_ptr<AiAssistantService> service)
{
    auto reading = service->defaultModelId();
    co_return co_await reading;
}

// The id is taken by value as well, so it does not depend on the caller's string.
QCoro::Task<Result<void, SecretStoreError>> saveDefaultModelIdOf(std::shared_ptr<AiAssistantService> service,
                                                                 QString id)
{
    auto saving = service->saveDefaultModelId(std::move(id));
    co_return co_await saving;
}

QCoro::Task<AiModel> currentModelOf(std::shared_ptr<AiAssistantService> service)
{
    auto reading = service->currentModel();
    co_return co_await reading;
}

} // namespace

AiPanelService AiPanelService::over(std::shared_ptr<AiAssistantService> service)
{
    // These lambdas are not coroutines themselves: a coroutine lambda would reach its captures
    // through the closure, which may be gone when it resumes.
    return AiPanelService{
        .connectionState = [service] { return connectionStateOf(service); },
        .connectionModels = [service] { return connectionModelsOf(service); },
        .defaultModelId = [service] { return defaultModelIdOf(service); },
        .saveDefaultModelId = [service](QString id) { return saveDefaultModelIdOf(service, std::move(id)); },
        .currentModel = [service] { return currentModelOf(service); },
        .chatStream =
            [service](QList<AiMessage> messages, std::optional<AiModel> model, QString system) {
                return service->chatStream(std::move(messages), std::move(model), std::move(system));
            },
    };
}

} // namespace kestrovale
