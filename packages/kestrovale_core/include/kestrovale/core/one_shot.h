#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrovale {

/// When the coroutines waiting on a `OneShot` resume.
enum class Resumption {
    /// Inside `complete`, before it returns. For a completion that is
    /// already a step of the event loop (a posted answer, the continuation
    /// of a finished job) with nothing of its own left to do, whose waiters
    /// must hear even when no object of the completer is left.
    insideComplete,
    /// From the event loop of the context's thread, after `complete` has
    /// returned. For a completion in the middle of other work (a worker's
    /// report handler, a teardown, a timer of the completer), which must
    /// finish before any waiter runs and perhaps destroys what it works on.
    /// Nobody is resumed once the context is gone.
    queuedOnContext,
};

/// A value that arrives once and is awaited by coroutines: the first
/// `complete` keeps its value and resumes the waiters by the rule in the
/// type's name; later completions are dropped. A coroutine that awaits
/// after the completion goes straight on with the value. Complete it and
/// await it on one thread.
///
/// Made only as a shared object (`make`): a waiter holds it, so it lives
/// until the last waiter has its value.
///
///     const auto answer = InlineOneShot<bool>::make();
///     ... answer->complete(true) somewhere else ...
///     auto waiting = answer->wait();
///     const bool ok = co_await waiting;
template <typename T, Resumption resumption>
class OneShot : public std::enable_shared_from_this<OneShot<T, resumption>>
{
public:
    static std::shared_ptr<OneShot> make() requires(resumption == Resumption::insideComplete)
    {
        return std::shared_ptr<OneShot>(new OneShot(nullptr));
    }
    /// Waiters resume from `context`'s event loop, and never once it is
    /// destroyed (before or after the completion).
    static std::shared_ptr<OneShot> make(QObject *context) requires(resumption == Resumption::queuedOnContext)
    {
        return std::shared_ptr<OneShot>(new OneShot(context));
    }

    void complete(T value)
    {
        if (m_value)
            return;
        m_value = std::move(value);
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        if constexpr (resumption == Resumption::insideComplete) {
            // Only locals from here on: a waiter that runs to its end may
            // let go of the last hold on this one-shot.
            for (const auto waiter : waiters)
                waiter.resume();
        } else {
            if (!m_context)
                return;
            for (const auto waiter : waiters)
                QMetaObject::invokeMethod(
                    m_context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }
    bool isCompleted() const { return m_value.has_value(); }

    /// Holds the one-shot itself: QCoro copies what it awaits, so no state
    /// lives in the awaiter.
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<OneShot> shot) : m_shot(std::move(shot)) {}
        bool await_ready() const noexcept { return m_shot->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) { m_shot->m_waiters.push_back(waiting); }
        /// A copy: every waiter has the value.
        T await_resume() const { return *m_shot->m_value; }

    private:
        std::shared_ptr<OneShot> m_shot;
    };
    /// Name the awaiter before `co_await` (g++ 12 destroys temporaries
    /// inside the expression twice).
    Awaiter wait() { return Awaiter(this->shared_from_this()); }

private:
    explicit OneShot(QObject *context) : m_context(context) {}

    QPointer<QObject> m_context;
    std::optional<T> m_value;
    std::vector<std::coroutine_handle<>> m_waiters;
};

/// Resumes its waiters inside `complete`.
template <typename T>
using InlineOneShot = OneShot<T, Resumption::insideComplete>;
/// Resumes its waiters later, from the event loop of a context object.
template <typename T>
using QueuedOneShot = OneShot<T, Resumption::queuedOnContext>;

} // namespace kestrovale
