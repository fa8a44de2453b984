#pragma once

// Runs a task to its end on the fuzz target's event loop and gives its value,
// for targets that drive asynchronous code one input at a time.

#include <QCoroTask>

#include <optional>
#include <utility>

namespace kestrovale::fuzz {

template <typename T>
T resultOf(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    auto waiting = keep(std::move(task), result);
    QCoro::waitFor(waiting);
    return std::move(*result);
}

} // namespace kestrovale::fuzz
