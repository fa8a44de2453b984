#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/session/member_session.h"
#include "kestrovale/session/services/edit_lease_host.h"
#include "kestrovale/session/services/edit_lease_registry.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A linked member's side of its own texts on the session it joined, as a
/// phone or tablet plays it for the host computer: the pens of its texts,
/// which the host asks for, each change under a pen saved as the text's
/// next revision, and its library told to the host when the test says so.
/// It hears the session it was given for as long as it lives, across the
/// session's reconnections.
class MemberTextsSide
{
public:
    /// The host computer holds the pens as `hostName`, under its id.
    MemberTextsSide(std::shared_ptr<VirtualClock> clock, const QString &hostId, const QString &hostName);
    /// The same on any clock and timers (a process of its own plays it in
    /// real time).
    MemberTextsSide(std::shared_ptr<WallClock> wallClock, std::shared_ptr<TimerSource> timers,
                    const QString &hostId, const QString &hostName);
    ~MemberTextsSide();
    MemberTextsSide(const MemberTextsSide &) = delete;
    MemberTextsSide &operator=(const MemberTextsSide &) = delete;

    std::shared_ptr<MemoryScriptRepository> library = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<EditLeaseRegistry> pens;

    /// Plays the side on the session; false without one.
    bool play(MemberSession *session);
    /// The member's text of that id, or none.
    std::optional<Script> textOf(const QString &id) const;
    /// Tells the host the member's whole library.
    void reportLibrary() const;
    /// Called after each change the host made under a pen is saved.
    std::function<void()> onSaved;

private:
    std::shared_ptr<TimerSource> m_timers;
    QString m_hostId;
    QString m_hostName;
    MemberSession *m_session = nullptr;
    std::unique_ptr<EditLeaseHost> m_penHost;
    QMetaObject::Connection m_heard;
};

} // namespace kestrovale::testing
