#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kestrovale {

/// A callable that reaches `object` without keeping it alive: while the
/// object lives, a call runs `fn(object, arguments...)` and gives its result;
/// once it is gone, a call gives `fallback` converted to the type of that
/// result (always a value, never a reference into the object). The callable
/// holds a `weak_ptr` to a shared object, a `QPointer` to a QObject, and
/// never a strong reference, so a service may hand one to a longer-lived
/// holder without tying the service's end to it. Call it on the thread the
/// object lives on.
///
///     voice.switchModels = whileAlive(settings, true, [](const DesktopVoiceSettings &s) {
///         return s.switchModelsAutomatically();
///     });
template <typename T, typename Fallback, typename Fn>
auto whileAlive(const std::shared_ptr<T> &object, Fallback fallback, Fn fn)
{
    return [weak = std::weak_ptr<T>(object), fallback = std::move(fallback),
            fn = std::move(fn)]<typename... Args>(Args &&...arguments) {
        using Answer = std::remove_cvref_t<std::invoke_result_t<const Fn &, T &, Args &&...>>;
        if (const std::shared_ptr<T> alive = weak.lock())
            return static_cast<Answer>(std::invoke(fn, *alive, std::forward<Args>(arguments)...));
        return static_cast<Answer>(fallback);
    };
}

/// The same for a QObject, which may be null: a call after the object was
/// destroyed, or on a null one, gives `fallback`.
template <typename T, typename Fallback, typename Fn>
requires std::is_base_of_v<QObject, T>
auto whileAlive(T *object, Fallback fallback, Fn fn)
{
    return [guard = QPointer<T>(object), fallback = std::move(fallback),
            fn = std::move(fn)]<typename... Args>(Args &&...arguments) {
        using Answer = std::remove_cvref_t<std::invoke_result_t<const Fn &, T &, Args &&...>>;
        if (T *const alive = guard.data())
            return static_cast<Answer>(std::invoke(fn, *alive, std::forward<Args>(arguments)...));
        return static_cast<Answer>(fallback);
    };
}

/// A callable that runs `fn(object, arguments...)` while the object lives and
/// does nothing after: for calls that answer nothing.
template <typename Object, typename Fn>
auto whileAlive(const Object &object, Fn fn)
{
    return whileAlive(object, nullptr,
                      [fn = std::move(fn)]<typename Alive, typename... Args>(Alive &alive,
                                                                             Args &&...arguments) {
                          static_assert(std::is_void_v<std::invoke_result_t<const Fn &, Alive &, Args &&...>>,
                                        "a call that answers something needs a fallback");
                          std::invoke(fn, alive, std::forward<Args>(arguments)...);
                      });
}

} // namespace kestrovale
