#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace kestrovale {

/// A connection that ends with its owner: controllers keep their
/// subscriptions in these, so that nothing calls them once they are gone.
class ScopedConnection
{
public:
    ScopedConnection() = default;
    ScopedConnection(QMetaObject::Connection connection) : m_connection(std::move(connection)) {}
    ScopedConnection(ScopedConnection &&other) noexcept : m_connection(std::exchange(other.m_connection, {}))
    {
    }
    ScopedConnection &operator=(ScopedConnection &&other) noexcept
    {
        if (this != &other) {
            disconnect();
            m_connection = std::exchange(other.m_connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    ~ScopedConnection() { disconnect(); }

    void disconnect()
    {
        if (m_connection)
            QObject::disconnect(m_connection);
        m_connection = {};
    }
    bool connected() const { return bool(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

/// An object that tells its listeners it changed; they read what they need.
class Observable : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    ScopedConnection observe(std::function<void()> listener)
    {
        return connect(this, &Observable::changed, this, std::move(listener));
    }

Q_SIGNALS:
    void changed();
};

/// A value that tells its listeners when it becomes a different one.
template <typename T>
class LiveValue
{
public:
    explicit LiveValue(T initial = T()) : m_value(std::move(initial)) {}

    const T &value() const { return m_value; }
    /// Notifies only when the value differs from the current one.
    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT m_notifier.changed();
    }
    ScopedConnection observe(std::function<void()> listener)
    {
        return m_notifier.observe(std::move(listener));
    }
    /// For connecting with Qt directly.
    Observable &notifier() { return m_notifier; }

private:
    T m_value;
    Observable m_notifier;
};

} // namespace kestrovale
