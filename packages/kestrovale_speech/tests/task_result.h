#pragma once

#include "kestrovale/core/testing/wait_until.h"

#include <QCoroTask>

#include <optional>
#include <stdexcept>

namespace kestrovale::testing {

/// Runs a task to its end on the event loop and gives its value (for
/// values that cannot be default-constructed, unlike `QCoro::waitFor`).
template <typename T>
T resultOf(QCoro::Task<T> task)
{
    std::optional<T> out;
    auto collect = [](QCoro::Task<T> &inner, std::optional<T> &target) -> QCoro::Task<void> {
        target.emplace(co_await inner);
    };
    const auto collecting = collect(task, out);
    if (!waitUntil([&] { return out.has_value(); }))
        throw std::runtime_error("the task did not end");
    return std::move(*out);
}

} // namespace kestrovale::testing
