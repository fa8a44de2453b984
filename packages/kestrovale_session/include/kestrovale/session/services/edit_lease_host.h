#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

struct EditLeaseHostSettings {
    /// The member's display name and holder key ("session:" and its key).
    QString memberName;
    QString memberHolder;
    /// Saves a text the member changed under its pen: script id, JSON.
    std::function<void(const QString &scriptId, const QString &json)> onUpdate;
    std::shared_ptr<EditLeaseRegistry> registry;
    /// Sends one message to the member.
    std::function<void(const SessionMessage &message)> send;
    /// Whether the member may edit this computer's texts at all; asked at
    /// every request. A member that may not is denied with no holder name.
    std::function<bool()> mayEdit = [] { return true; };
    std::shared_ptr<TimerSource> timers = TimerSource::system();
};

/// Answers one member's pen asks on this computer's texts against the
/// shared registry, tells it who edits what, and sweeps expired pens every
/// third of their lifetime, telling the member of each one it removed.
/// Changes under a pen that no longer holds are dropped unanswered; a
/// heartbeat under one draws a revocation. Runs on the owner's event loop.
class EditLeaseHost final
{
public:
    explicit EditLeaseHost(EditLeaseHostSettings settings);
    ~EditLeaseHost();
    EditLeaseHost(const EditLeaseHost &) = delete;
    EditLeaseHost &operator=(const EditLeaseHost &) = delete;

    /// Acts on the member's pen messages; ignores every other message.
    void handle(const SessionMessage &message);
    void sweep();
    /// Stops the sweeper and the editors; the member's pens stay in the
    /// registry until the owner drops them. Final.
    void dispose();

private:
    void send(const SessionMessage &message) const;

    EditLeaseHostSettings m_settings;
    std::optional<TimerId> m_sweeper;
    std::optional<EditLeaseRegistry::Subscription> m_subscription;
    bool m_disposed = false;
};

} // namespace kestrovale
