#include "kestrovale/speech/voice_focus_holder.h"

#include <vector>

namespace kestrovale {

VoiceFocusListening::VoiceFocusListening(VoiceFocusListening &&other) noexcept
    : m_holder(other.m_holder), m_alive(std::move(other.m_alive)), m_id(other.m_id)
{
    other.m_holder = nullptr;
    other.m_alive.reset();
}

VoiceFocusListening &VoiceFocusListening::operator=(VoiceFocusListening &&other) noexcept
{
    if (this != &other) {
        reset();
        m_holder = other.m_holder;
        m_alive = std::move(other.m_alive);
        m_id = other.m_id;
        other.m_holder = nullptr;
        other.m_alive.reset();
    }
    return *this;
}

void VoiceFocusListening::reset()
{
    if (!m_alive.expired() && m_holder)
        m_holder->remove(m_id);
    m_holder = nullptr;
    m_alive.reset();
}

VoiceFocusListening VoiceFocusHolder::listen(std::function<void()> onChange)
{
    const quint64 id = ++m_lastId;
    const bool first = m_listeners.empty();
    m_listeners.emplace(id, std::make_shared<std::function<void()>>(std::move(onChange)));
    if (first)
        firstListenerAdded();
    return VoiceFocusListening(this, m_alive, id);
}

void VoiceFocusHolder::remove(quint64 id)
{
    if (m_listeners.erase(id) && m_listeners.empty())
        lastListenerRemoved();
}

void VoiceFocusHolder::notifyListeners()
{
    std::vector<std::pair<quint64, std::weak_ptr<std::function<void()>>>> snapshot;
    for (const auto &[id, listener] : m_listeners)
        snapshot.emplace_back(id, listener);
    const std::weak_ptr<int> alive = m_alive;
    for (const auto &[id, weak] : snapshot) {
        if (alive.expired())
            return;
        if (!m_listeners.contains(id))
            continue;
        if (const auto listener = weak.lock())
            (*listener)();
    }
}

} // namespace kestrovale
