#pragma once

#include "kestrovale/connectivity/mdns_service_state.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/timer_source.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kestrovale {

/// Whether the system lets this program use the local network, as far as
/// mDNS has shown: `unconfirmed` when hosting began and nothing proved it
/// within the doubt window.
enum class LocalNetworkAccess { unknown, unconfirmed, granted, denied };
constexpr auto enumNamesOf(LocalNetworkAccess)
{
    return enumNameList(u"LocalNetworkAccess", {u"unknown", u"unconfirmed", u"granted", u"denied"});
}

/// Turns mDNS outcomes into the local-network state the screens show. A
/// running advert or a sighted device grants; a refusal of the advert or
/// the browse denies; only the opposite proof leaves either.
class LocalNetworkWatch final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds doubtWindow{8};

    explicit LocalNetworkWatch(std::shared_ptr<TimerSource> timers, QObject *parent = nullptr);
    ~LocalNetworkWatch() override;

    LocalNetworkAccess access() const { return m_access; }

    /// Hosting began: doubt starts anew, and 8 s without proof make an
    /// unknown state unconfirmed.
    void hostingStarted();
    void hostingStopped();
    /// The session advert's state: running proves access, refused denies it.
    void advertState(MdnsServiceState state);
    /// The browse's state: refused denies access.
    void browseState(MdnsServiceState state);
    /// Something on the network was seen: access works.
    void proved();
    void refused();

Q_SIGNALS:
    void accessChanged(kestrovale::LocalNetworkAccess access);

private:
    void expire();
    void cancelTimer();
    void set(LocalNetworkAccess access);

    std::shared_ptr<TimerSource> m_timers;
    LocalNetworkAccess m_access = LocalNetworkAccess::unknown;
    std::optional<TimerId> m_timer;
};

} // namespace kestrovale
