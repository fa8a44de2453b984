// The panel's connection: what a load reads and selects, the chosen model
// and the way to the key settings.

#include "ai_panel_state.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using State = AiPanelCore;

// The defaults, disconnected with no models, are also what a failed read gives.
struct LoadAnswer {
    AiConnectionState state = AiConnectionState::disconnected;
    QList<AiModel> models;
    std::optional<QString> defaultId;
};

// Takes the service by value so that its callables outlive the waits. The result is all or
// nothing: if a step fails after the connection was read, the panel still gets the disconnected
// default and not half an answer.
QCoro::Task<LoadAnswer> readConnection(AiPanelService service)
{
    if (!service.connectionState || !service.connectionModels || !service.defaultModelId)
        co_return LoadAnswer{};
    LoadAnswer answer;
    try {
        auto reading = service.connectionState();
        answer.state = co_await reading;
        if (answer.state != AiConnectionState::disconnected) {
            auto listing = service.connectionModels();
            answer.models = co_await listing;
        }
        auto readingDefault = service.defaultModelId();
        const Result<std::optional<QString>, SecretStoreError> stored = co_await readingDefault;
        // A store that fails discards the whole answer, whereas a successful read without an id
        // only means that no default was chosen.
        if (!stored)
            co_return LoadAnswer{};
        answer.defaultId = *stored;
    } catch (...) {
        co_return LoadAnswer{};
    }
    co_return answer;
}

// The generation travels with the read so that applyLoad can tell whether a newer load has started
// since.
QCoro::Task<void> runLoad(std::weak_ptr<State> weak, AiPanelService service, quint64 generation)
{
    auto reading = readConnection(std::move(service));
    LoadAnswer answer = co_await reading;
    if (const std::shared_ptr<State> state = weak.lock())
        state->applyLoad(generation, answer.state, std::move(answer.models), std::move(answer.defaultId));
}

QCoro::Task<void> connectThenLoad(std::weak_ptr<State> weak, std::function<QCoro::Task<void>()> openSettings)
{
    if (openSettings) {
        try {
            auto settings = openSettings();
            co_await settings;
        } catch (...) {
            // The settings closed one way or another: read what they left.
        }
    }
    if (const std::shared_ptr<State> state = weak.lock())
        state->load();
}

} // namespace

// The stored default wins only while it is on offer. If the models are A and B and the stored id
// is C, the cheapest of A and B is taken; with no models there is no choice.
std::optional<AiModel> resolvePanelModel(const QList<AiModel> &models,
                                         const std::optional<QString> &defaultId)
{
    if (models.isEmpty())
        return std::nullopt;
    if (defaultId && !defaultId->isEmpty()) {
        for (const AiModel &model : models) {
            if (model.id == *defaultId)
                return model;
        }
    }
    return AiModel::cheapest(models);
}

// The number is raised before reading starts. If load 2 begins while load 1 is waiting, the answer
// of load 1 no longer matches and is dropped, whichever finishes first.
void AiPanelCore::load()
{
    detach(runLoad(weak_from_this(), in.service, ++loadGeneration), u"assistant load"_s);
}

void AiPanelCore::applyLoad(quint64 generation, AiConnectionState state, QList<AiModel> offered,
                            std::optional<QString> defaultId)
{
    // A newer load answers for the same moment or a later one.
    if (generation != loadGeneration)
        return;
    connection = state;
    // Resolved before the list is moved from on the next line. This replaces the current choice,
    // so after a load the stored default counts again.
    model = resolvePanelModel(offered, defaultId);
    models = std::move(offered);
    loading = false;
    redraw();
}

// The choice shows at once, without waiting for it to be stored.
void AiPanelCore::selectModel(const AiModel &chosen)
{
    model = chosen;
    menuOpen = false;
    redraw();
    // A failure to store it is not shown: the choice holds for this panel.
    if (in.service.saveDefaultModelId)
        detach(in.service.saveDefaultModelId(chosen.id), u"assistant default model"_s);
}

// Loads again once the settings task ends, or right away when there is no such callback.
void AiPanelCore::openConnect()
{
    detach(connectThenLoad(weak_from_this(), in.openKeySettings), u"assistant key settings"_s);
}

} // namespace kestrovale
