#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <utility>

namespace kestrovale {

/// The name a service is registered under: `T::serviceKey`, a text the
/// type declares itself. Explicit names rather than `typeid`, so that a
/// service keeps its key across the boundary of a shared library.
template <typename T>
QString serviceKeyOf()
{
    return T::serviceKey.toString();
}

/// The services of one engine, created once at start-up and found by their
/// key. A second registration under one key is a programming error and
/// throws; so does `get` of a service that was never registered.
class ServiceLocator
{
public:
    ServiceLocator() = default;
    ServiceLocator(const ServiceLocator &) = delete;
    ServiceLocator &operator=(const ServiceLocator &) = delete;

    /// Lets go of the services in the reverse order of their registration,
    /// so that a service goes while everything registered before it (what
    /// it may hold or call as it goes) is still there. A look-up made then
    /// finds those earlier services, and null for the ones gone already.
    ~ServiceLocator()
    {
        for (auto key = m_order.crbegin(); key != m_order.crend(); ++key) {
            // Taken out first: the service's end may look others up.
            std::shared_ptr<void> going = std::exchange(m_services[*key], nullptr);
            going.reset();
        }
    }

    template <typename T>
    void add(std::shared_ptr<T> service)
    {
        addUnder(serviceKeyOf<T>(), std::move(service));
    }

    /// Registers the implementation under the interface's key.
    template <typename Interface, typename Implementation>
    void addAs(std::shared_ptr<Implementation> service)
    {
        addUnder(serviceKeyOf<Interface>(), std::shared_ptr<Interface>(std::move(service)));
    }

    template <typename T>
    T &get() const
    {
        const auto found = find<T>();
        if (!found)
            throw std::logic_error("no service registered under " + serviceKeyOf<T>().toStdString());
        return *found;
    }

    /// Null when not registered.
    template <typename T>
    std::shared_ptr<T> find() const
    {
        const auto found = m_services.constFind(serviceKeyOf<T>());
        if (found == m_services.cend())
            return nullptr;
        return std::static_pointer_cast<T>(*found);
    }

    template <typename T>
    bool has() const
    {
        return m_services.contains(serviceKeyOf<T>());
    }

    /// The keys in the order they were registered.
    const QStringList &order() const { return m_order; }

private:
    template <typename T>
    void addUnder(const QString &key, std::shared_ptr<T> service)
    {
        if (m_services.contains(key))
            throw std::logic_error("service registered twice: " + key.toStdString());
        m_services.insert(key, std::static_pointer_cast<void>(std::move(service)));
        m_order.append(key);
    }

    QHash<QString, std::shared_ptr<void>> m_services;
    QStringList m_order;
};

} // namespace kestrovale
