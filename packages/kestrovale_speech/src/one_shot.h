#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// A completion that is completed once (later completions are ignored) and
/// awaited by coroutines. Waiters resume from the event loop of `context`'s
/// thread, never inside `complete`, so whoever completes it finishes first.
template <typename T>
class OneShot : public std::enable_shared_from_this<OneShot<T>>
{
public:
    explicit OneShot(QObject *context) : m_context(context) {}

    void complete(T value)
    {
        if (m_value)
            return;
        m_value = std::move(value);
        auto waiters = std::move(m_waiters);
        m_waiters.clear();
        if (!m_context)
            return;
        for (const auto waiter : waiters)
            QMetaObject::invokeMethod(
                m_context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    bool isCompleted() const { return m_value.has_value(); }

    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<OneShot> shot) : m_shot(std::move(shot)) {}
        bool await_ready() const noexcept { return m_shot->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) { m_shot->m_waiters.push_back(waiting); }
        T await_resume() const { return *m_shot->m_value; }

    private:
        std::shared_ptr<OneShot> m_shot;
    };
    /// Name the awaiter before `co_await` (g++ 12 destroys temporaries
    /// inside the expression twice).
    Awaiter wait() { return Awaiter(this->shared_from_this()); }

private:
    QPointer<QObject> m_context;
    std::optional<T> m_value;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace kestrovale
