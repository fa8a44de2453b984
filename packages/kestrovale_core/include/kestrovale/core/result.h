#pragma once

#include <cassert>
#include <optional>
#include <utility>

namespace kestrovale {

/// The value of an operation that can fail, or the failure as a value.
/// Failures cross package borders this way, never as exceptions.
/// Reading the value of a failure, or the failure of a value, is a bug:
/// debug builds stop there with an assertion.
///
///     Result<QByteArray, FileError> bytes = files.read(path);
///     if (!bytes) return bytes.error();
template <typename T, typename E>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(E error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return (assert(m_value.has_value()), *m_value); }
    T &&value() && { return (assert(m_value.has_value()), std::move(*m_value)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }
    const E &error() const { return (assert(m_error.has_value()), *m_error); }

private:
    std::optional<T> m_value;
    std::optional<E> m_error;
};

/// Success without a value, or the failure. Default-constructed: success.
template <typename E>
class Result<void, E>
{
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const E &error() const { return (assert(m_error.has_value()), *m_error); }

private:
    std::optional<E> m_error;
};

} // namespace kestrovale
