#pragma once

#include "kestrovale/speech/voice_focus.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrovale {

class VoiceFocusHolder;

/// One listener of a holder; it stops listening when destroyed (or reset).
/// Safe to outlive its holder.
class VoiceFocusListening
{
public:
    VoiceFocusListening() = default;
    ~VoiceFocusListening() { reset(); }
    VoiceFocusListening(VoiceFocusListening &&other) noexcept;
    VoiceFocusListening &operator=(VoiceFocusListening &&other) noexcept;
    VoiceFocusListening(const VoiceFocusListening &) = delete;
    VoiceFocusListening &operator=(const VoiceFocusListening &) = delete;

    void reset();
    bool active() const { return !m_alive.expired(); }

private:
    friend class VoiceFocusHolder;
    VoiceFocusListening(VoiceFocusHolder *holder, std::weak_ptr<int> alive, quint64 id)
        : m_holder(holder), m_alive(std::move(alive)), m_id(id)
    {
    }

    VoiceFocusHolder *m_holder = nullptr;
    std::weak_ptr<int> m_alive;
    quint64 m_id = 0;
};

/// An observable voice-lock setup: the value an engine applies now, and
/// listeners told after it changed. Single-threaded (the event loop).
class VoiceFocusHolder
{
public:
    VoiceFocusHolder() = default;
    virtual ~VoiceFocusHolder() = default;
    VoiceFocusHolder(const VoiceFocusHolder &) = delete;
    VoiceFocusHolder &operator=(const VoiceFocusHolder &) = delete;

    virtual std::optional<VoiceFocusSetup> value() const = 0;

    /// Calls `onChange` after every change until the handle goes.
    [[nodiscard]] VoiceFocusListening listen(std::function<void()> onChange);
    bool hasListeners() const { return !m_listeners.empty(); }

protected:
    /// Tells every listener, each one that is still listening when its turn comes.
    void notifyListeners();
    /// The first listener arrived, or the last one left.
    virtual void firstListenerAdded() {}
    virtual void lastListenerRemoved() {}

private:
    friend class VoiceFocusListening;
    void remove(quint64 id);

    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::map<quint64, std::shared_ptr<std::function<void()>>> m_listeners;
    quint64 m_lastId = 0;
};

/// A holder whose value is set from outside (the voice-lock core's setup;
/// tests).
class VoiceFocusValue final : public VoiceFocusHolder
{
public:
    explicit VoiceFocusValue(std::optional<VoiceFocusSetup> initial = std::nullopt)
        : m_value(std::move(initial))
    {
    }

    std::optional<VoiceFocusSetup> value() const override { return m_value; }
    /// Notifies only when the value differs.
    void set(std::optional<VoiceFocusSetup> setup)
    {
        if (setup == m_value)
            return;
        m_value = std::move(setup);
        notifyListeners();
    }

private:
    std::optional<VoiceFocusSetup> m_value;
};

} // namespace kestrovale
