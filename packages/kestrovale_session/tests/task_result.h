#pragma once

#include <QCoroTask>

#include <optional>
#include <utility>

namespace kestrovale::testing {

/// Runs the event loop until the task ends and gives its value; the value
/// need not have a default.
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

} // namespace kestrovale::testing
