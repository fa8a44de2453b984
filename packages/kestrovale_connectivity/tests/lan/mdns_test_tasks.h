#pragma once

#include "kestrovale/engine/detach.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// Runs a task on its own and keeps what it gave, so that a test in
/// virtual time sees whether it ended without running an event loop.
template <typename T>
std::shared_ptr<std::optional<T>> outcomeOf(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<std::optional<T>>();
    detach([](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<void> {
        *into = co_await running;
    }(std::move(task), outcome));
    return outcome;
}

inline std::shared_ptr<bool> endOf(QCoro::Task<void> task)
{
    auto ended = std::make_shared<bool>(false);
    detach([](QCoro::Task<void> running, std::shared_ptr<bool> into) -> QCoro::Task<void> {
        co_await running;
        *into = true;
    }(std::move(task), ended));
    return ended;
}

} // namespace kestrovale::testing
