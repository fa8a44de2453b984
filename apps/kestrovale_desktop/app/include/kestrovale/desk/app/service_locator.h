#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace kestrovale::desk {

/// The services start-up creates once, found by type. A consumer tests for
/// registration and treats a missing service as not offered (secondary
/// windows get none of the speech services).
class ServiceLocator
{
public:
    template <typename T>
    void registerService(std::shared_ptr<T> service)
    {
        m_services[std::type_index(typeid(T))] = std::move(service);
        if (m_observer)
            m_observer(std::type_index(typeid(T)));
    }

    template <typename T>
    bool isRegistered() const
    {
        return m_services.count(std::type_index(typeid(T))) != 0;
    }

    /// None when not registered.
    template <typename T>
    std::shared_ptr<T> find() const
    {
        const auto found = m_services.find(std::type_index(typeid(T)));
        return found == m_services.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }

    /// Told of every registration, in order (for tests of the start-up order).
    void setObserver(std::function<void(std::type_index)> observer) { m_observer = std::move(observer); }

private:
    std::map<std::type_index, std::shared_ptr<void>> m_services;
    std::function<void(std::type_index)> m_observer;
};

} // namespace kestrovale::desk
