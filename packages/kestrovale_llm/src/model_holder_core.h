#pragma once

#include "kestrovale/llm/model_holder.h"

namespace kestrovale::detail {

/// What the holder and its turns share: a turn may outlive the holder's
/// owner, so it keeps this (and the backend) alive.
struct ModelHolderCore : std::enable_shared_from_this<ModelHolderCore> {
    explicit ModelHolderCore(ModelHolderSettings given) : settings(std::move(given)) {}

    ModelHolderSettings settings;
    std::shared_ptr<ModelTurn> current;
    std::optional<TimerId> idleTimer;

    void cancelIdleTimer();
    void startIdleTimer();
    void turnEnded(const ModelTurn &turn);
};

} // namespace kestrovale::detail
