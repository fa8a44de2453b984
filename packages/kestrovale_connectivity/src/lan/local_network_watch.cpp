/*
 * Works out from mDNS service states and a timer whether the local network is open to this app.
 * Hosting starts the timer; a running advert grants access, a refused advert or browse denies it,
 * and a timer that ends first turns unknown into unconfirmed.
 */
#include "kestrovale/connectivity/local_network_watch.h"

#include <QPointer>

namespace kestrovale {

LocalNetworkWatch::LocalNetworkWatch(std::shared_ptr<TimerSource> timers, QObject *parent)
    : QObject(parent), m_timers(std::move(timers))
{
}

LocalNetworkWatch::~LocalNetworkWatch()
{
    cancelTimer();
}

void LocalNetworkWatch::hostingStarted()
{
    cancelTimer();
    if (m_access == LocalNetworkAccess::unconfirmed)
        set(LocalNetworkAccess::unknown);
    // An earlier grant or denial still stands, so there is no doubt to time.
    if (m_access != LocalNetworkAccess::unknown)
        return;
    QPointer<LocalNetworkWatch> guard(this);
    m_timer = m_timers->singleShot(doubtWindow, [guard] {
        if (guard)
            guard->expire();
    });
}

void LocalNetworkWatch::hostingStopped()
{
    cancelTimer();
    if (m_access == LocalNetworkAccess::unconfirmed)
        set(LocalNetworkAccess::unknown);
}

void LocalNetworkWatch::advertState(MdnsServiceState state)
{
    if (state == MdnsServiceState::running)
        proved();
    else if (state == MdnsServiceState::refused)
        refused();
}

// A running browse proves nothing here; only a running advert does.
void LocalNetworkWatch::browseState(MdnsServiceState state)
{
    if (state == MdnsServiceState::refused)
        refused();
}

void LocalNetworkWatch::proved()
{
    cancelTimer();
    set(LocalNetworkAccess::granted);
}

void LocalNetworkWatch::refused()
{
    cancelTimer();
    set(LocalNetworkAccess::denied);
}

void LocalNetworkWatch::expire()
{
    // The timer has fired, so its id must not be cancelled later.
    m_timer.reset();
    if (m_access == LocalNetworkAccess::unknown)
        set(LocalNetworkAccess::unconfirmed);
}

void LocalNetworkWatch::cancelTimer()
{
    if (m_timer)
        m_timers->cancel(*std::exchange(m_timer, std::nullopt));
}

void LocalNetworkWatch::set(LocalNetworkAccess access)
{
    if (access == m_access)
        return;
    // Stored before the signal, so a receiver that reads the access back sees the new value.
    m_access = access;
    Q_EMIT accessChanged(access);
}

} // namespace kestrovale
