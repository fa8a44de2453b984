#pragma once

#include <QCoroTask>

#include <optional>
#include <utility>

namespace kestrovale::testing {

/// A task the test started and looks at while it runs: its result once it
/// has one. The test keeps it until the end, so no task outlives the test.
///
///     Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
///     gate->open();
///     ASSERT_TRUE(taking.done());
template <typename T>
class Running
{
public:
    explicit Running(QCoro::Task<T> started) : m_task(keep(std::move(started), m_result)) {}
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    bool done() const { return m_result.has_value(); }
    const T &result() const { return *m_result; }
    T &result() { return *m_result; }

private:
    static QCoro::Task<void> keep(QCoro::Task<T> running, std::optional<T> &into)
    {
        T value = co_await running;
        into.emplace(std::move(value));
    }

    std::optional<T> m_result;
    QCoro::Task<void> m_task;
};

} // namespace kestrovale::testing
