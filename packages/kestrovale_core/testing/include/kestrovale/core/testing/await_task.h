#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace kestrovale::testing {

/// The value of a task, awaited on a nested event loop; unlike
/// `QCoro::waitFor` it needs no default value (a `Result` has none).
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    const auto run = [&]() -> QCoro::Task<void> { value.emplace(co_await std::move(task)); };
    QCoro::waitFor(run());
    return std::move(*value);
}

} // namespace kestrovale::testing
