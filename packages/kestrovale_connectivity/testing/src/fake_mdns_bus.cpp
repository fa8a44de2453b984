/*
 * Simulates multicast DNS in memory: endpoints that joined one bus advertise, browse and resolve
 * against its shared lists of registrations and foreign services. A call changes those lists at
 * once, while the signals go out from zero-delay one-shot timers of the given TimerSource. An
 * advert is therefore registered first, established by a later timer, and only then announced to
 * browsers. Each browse has a number, and an event posted for a browse is dropped if that number
 * has changed by the time its timer fires.
 */
#include "kestrovale/connectivity/testing/fake_mdns_bus.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

FakeMdnsEndpoint::FakeMdnsEndpoint(FakeMdnsBus *bus, QStringList addresses)
    : m_bus(bus), m_addresses(std::move(addresses))
{
}

FakeMdnsEndpoint::~FakeMdnsEndpoint()
{
    // The pointer is null when the bus was destroyed first; otherwise leaving also withdraws this
    // endpoint's adverts.
    if (m_bus)
        m_bus->leave(this);
}

Result<int, MdnsFailure> FakeMdnsEndpoint::advertise(const MdnsAdvert &advert)
{
    ++m_advertCalls;
    return m_bus->advertise(this, advert);
}

void FakeMdnsEndpoint::withdraw(int advertId)
{
    m_bus->withdraw(this, advertId);
}

Result<void, MdnsFailure> FakeMdnsEndpoint::startBrowsing(const QString &serviceType)
{
    // Raised before anything can fail, so events still pending from the previous browse are stale
    // even if this start is refused.
    ++m_browse;
    m_browsedType.clear();
    // The exchange uses up the planned failure, so it hits one start only, and the browsed type
    // stays empty.
    if (const std::optional<MdnsFailure> failure = std::exchange(m_bus->m_nextBrowseFailure, std::nullopt))
        return *failure;
    m_browsedType = serviceType;
    m_bus->post(this, m_browse, [](FakeMdnsEndpoint &endpoint) { Q_EMIT endpoint.browsingStarted(); });
    // A browser that starts late is told of what is already announced; later services reach it
    // through announce().
    for (const MdnsService &service : m_bus->services()) {
        if (service.serviceType != serviceType)
            continue;
        const QString name = service.instanceName;
        m_bus->post(this, m_browse,
                    [name](FakeMdnsEndpoint &endpoint) { Q_EMIT endpoint.serviceSeen(name); });
    }
    return {};
}

void FakeMdnsEndpoint::stopBrowsing()
{
    // The new number makes post() discard events that are already queued for the ended browse.
    ++m_browse;
    m_browsedType.clear();
}

void FakeMdnsEndpoint::resolve(const QString &instanceName)
{
    m_bus->resolve(this, instanceName);
}

int FakeMdnsEndpoint::advertCount() const
{
    // Includes adverts that are registered but not yet established.
    return int(std::count_if(m_bus->m_registrations.cbegin(), m_bus->m_registrations.cend(),
                             [this](const auto &registration) { return registration.owner == this; }));
}

// The endpoint list sits behind a shared pointer so that timer callbacks can hold it weakly and
// notice that the bus is gone.
FakeMdnsBus::FakeMdnsBus(std::shared_ptr<TimerSource> timers, QObject *parent)
    : QObject(parent), m_timers(std::move(timers)), m_endpoints(std::make_shared<QList<FakeMdnsEndpoint *>>())
{
}

FakeMdnsBus::~FakeMdnsBus()
{
    // Callers own the endpoints and may keep them longer than the bus, so their way back is cut
    // before their destructors could use it.
    for (FakeMdnsEndpoint *endpoint : std::as_const(*m_endpoints))
        endpoint->m_bus = nullptr;
    m_endpoints->clear();
}

std::unique_ptr<FakeMdnsEndpoint> FakeMdnsBus::join(QStringList addresses)
{
    std::unique_ptr<FakeMdnsEndpoint> endpoint(new FakeMdnsEndpoint(this, std::move(addresses)));
    // The bus keeps a bare pointer and no ownership; leave() takes it out when the endpoint is
    // destroyed.
    m_endpoints->append(endpoint.get());
    return endpoint;
}

void FakeMdnsBus::leave(FakeMdnsEndpoint *owner)
{
    // Removed first, so the losses caused by the withdrawals below are not posted to the endpoint
    // that is going away.
    m_endpoints->removeAll(owner);
    // The ids are gathered beforehand because withdraw() erases from the list this loop walks.
    QList<int> ids;
    for (const Registration &registration : std::as_const(m_registrations)) {
        if (registration.owner == owner)
            ids.append(registration.id);
    }
    for (const int id : ids)
        withdraw(owner, id);
}

// Queues an event for one endpoint. With a browse number it arrives only while that browse lasts:
// posted under 3, it is dropped once stopBrowsing() has raised the number to 4. With nullopt it
// arrives whether or not the endpoint browses, as news about adverts must.
void FakeMdnsBus::post(FakeMdnsEndpoint *endpoint, std::optional<int> browse,
                       std::function<void(FakeMdnsEndpoint &)> event)
{
    m_timers->singleShot(std::chrono::microseconds(0),
                         [endpoints = std::weak_ptr(m_endpoints), endpoint, browse,
                          event = std::move(event)] {
                             const std::shared_ptr<QList<FakeMdnsEndpoint *>> alive = endpoints.lock();
                             // The raw pointer is only compared until the list confirms that the
                             // endpoint is still joined; dereferencing it earlier could touch a
                             // destroyed object.
                             if (!alive || !alive->contains(endpoint))
                                 return;
                             if (browse && (*browse != endpoint->m_browse || !endpoint->isBrowsing()))
                                 return;
                             event(*endpoint);
                         });
}

// Looks at registrations not yet established as well, so two adverts made before any timer fires
// still get different names. The service type plays no part.
bool FakeMdnsBus::nameTaken(const QString &instanceName) const
{
    return std::any_of(m_registrations.cbegin(), m_registrations.cend(),
                       [&](const Registration &held) { return held.service.instanceName == instanceName; })
        || std::any_of(m_foreign.cbegin(), m_foreign.cend(),
                       [&](const MdnsService &held) { return held.instanceName == instanceName; });
}

Result<int, MdnsFailure> FakeMdnsBus::advertise(FakeMdnsEndpoint *owner, const MdnsAdvert &advert)
{
    // A planned failure is spent here, before an id is taken or a name is held.
    if (const std::optional<MdnsFailure> failure = std::exchange(m_nextAdvertFailure, std::nullopt))
        return *failure;
    Registration registration{.owner = owner,
                              .id = m_nextAdvertId++,
                              .service = MdnsService{.instanceName = advert.instanceName,
                                                     .serviceType = advert.serviceType,
                                                     .port = advert.port,
                                                     .txt = advert.txt,
                                                     .addresses = owner->m_addresses},
                              .established = false};
    // A clash takes the responder's next name, "Name #2", "Name #3", ...
    bool renamed = false;
    // Each try starts from the advert's own name, so suffixes do not pile up: with "Desk" and
    // "Desk #2" held, 2 gives a taken name and 3 settles on "Desk #3".
    for (int number = 2; nameTaken(registration.service.instanceName); ++number) {
        registration.service.instanceName = advert.instanceName + u" #"_s + QString::number(number);
        renamed = true;
    }
    m_registrations.append(registration);
    const int id = registration.id;
    // A rename is reported through advertFailed, yet the advert stays registered under its new
    // name and its id is still returned.
    if (renamed) {
        const MdnsFailure clash{MdnsFailureKind::nameExists, u"name already exists"_s,
                                registration.service.instanceName};
        post(owner, std::nullopt,
             [id, clash](FakeMdnsEndpoint &endpoint) { Q_EMIT endpoint.advertFailed(id, clash); });
    }
    // Without this the registration holds its name but services() does not list it.
    if (m_establishing)
        establish(id);
    return id;
}

void FakeMdnsBus::establish(int advertId)
{
    m_timers->singleShot(std::chrono::microseconds(0),
                         [this, advertId, endpoints = std::weak_ptr(m_endpoints)] {
                             // Must come before any use of the bus: the list dies with it, so an
                             // expired pointer means the captured this is dangling.
                             if (endpoints.expired())
                                 return;
                             // Searched again by id, since the advert may have been withdrawn
                             // between the call and the timer.
                             const auto held = std::find_if(m_registrations.begin(), m_registrations.end(),
                                                            [advertId](const Registration &registration) {
                                                                return registration.id == advertId;
                                                            });
                             if (held == m_registrations.end() || held->established)
                                 return;
                             held->established = true;
                             // Copied out before the signal, because a slot may advertise or
                             // withdraw and so invalidate the iterator.
                             FakeMdnsEndpoint *owner = held->owner;
                             const QString name = held->service.instanceName;
                             const MdnsService service = held->service;
                             Q_EMIT owner->advertEstablished(advertId, name);
                             announce(service);
                         });
}

void FakeMdnsBus::announce(const MdnsService &service)
{
    for (FakeMdnsEndpoint *endpoint : std::as_const(*m_endpoints)) {
        // The owner is not left out: an endpoint browsing the type of its own advert sees it too.
        if (endpoint->m_browsedType != service.serviceType)
            continue;
        const QString name = service.instanceName;
        post(endpoint, endpoint->m_browse,
             [name](FakeMdnsEndpoint &seeing) { Q_EMIT seeing.serviceSeen(name); });
    }
}

void FakeMdnsBus::withdraw(FakeMdnsEndpoint *owner, int advertId)
{
    // Owner and id must both match, so an endpoint cannot withdraw another's advert, and an
    // unknown id does nothing.
    const auto held = std::find_if(m_registrations.begin(), m_registrations.end(),
                                   [owner, advertId](const Registration &registration) {
                                       return registration.owner == owner && registration.id == advertId;
                                   });
    if (held == m_registrations.end())
        return;
    // Read before the erase, which invalidates the iterator. An advert that was not yet
    // established has been announced to nobody, so it causes no loss.
    const bool wasAnnounced = held->established;
    const QString name = held->service.instanceName;
    m_registrations.erase(held);
    if (wasAnnounced)
        lose(name);
}

void FakeMdnsBus::failRegistration(const QString &instanceName, const MdnsFailure &failure)
{
    const auto held = std::find_if(m_registrations.begin(), m_registrations.end(),
                                   [&](const Registration &registration) {
                                       return registration.service.instanceName == instanceName;
                                   });
    if (held == m_registrations.end())
        return;
    // Owner and id are saved first because withdraw() erases the entry they come from.
    FakeMdnsEndpoint *owner = held->owner;
    const int id = held->id;
    withdraw(owner, id);
    post(owner, std::nullopt,
         [id, failure](FakeMdnsEndpoint &endpoint) { Q_EMIT endpoint.advertFailed(id, failure); });
}

void FakeMdnsBus::failBrowsing(const MdnsFailure &failure)
{
    for (FakeMdnsEndpoint *endpoint : std::as_const(*m_endpoints)) {
        if (!endpoint->isBrowsing())
            continue;
        // Ending the browse also drops its queued events. The failure itself is posted without a
        // number, or the check in post() would drop it too.
        endpoint->m_browsedType.clear();
        ++endpoint->m_browse;
        post(endpoint, std::nullopt,
             [failure](FakeMdnsEndpoint &ended) { Q_EMIT ended.browsingFailed(failure); });
    }
}

void FakeMdnsBus::publish(const MdnsService &service)
{
    const auto held = std::find_if(m_foreign.begin(), m_foreign.end(), [&](const MdnsService &known) {
        return known.instanceName == service.instanceName;
    });
    // A new name is only announced as seen, and a browser has to resolve it; a known name is
    // replaced and sent out in full as found.
    if (held == m_foreign.end()) {
        m_foreign.append(service);
        announce(service);
        return;
    }
    // A change of a known service: the plug-in reports it resolved anew.
    *held = service;
    for (FakeMdnsEndpoint *endpoint : std::as_const(*m_endpoints)) {
        if (endpoint->m_browsedType == service.serviceType)
            post(endpoint, endpoint->m_browse,
                 [service](FakeMdnsEndpoint &seeing) { Q_EMIT seeing.serviceFound(service); });
    }
}

void FakeMdnsBus::lose(const QString &instanceName)
{
    m_foreign.removeIf([&](const MdnsService &service) { return service.instanceName == instanceName; });
    // A loss carries just the name, so it goes to browsers of every type, not only to those of the
    // lost service's type.
    for (FakeMdnsEndpoint *endpoint : std::as_const(*m_endpoints)) {
        if (!endpoint->isBrowsing())
            continue;
        post(endpoint, endpoint->m_browse,
             [instanceName](FakeMdnsEndpoint &seeing) { Q_EMIT seeing.serviceLost(instanceName); });
    }
}

void FakeMdnsBus::resolve(FakeMdnsEndpoint *endpoint, const QString &instanceName)
{
    if (!endpoint->isBrowsing())
        return;
    // Counted before the silent and failing cases, so unanswered calls show up as well.
    m_resolveCalls[instanceName] += 1;
    if (m_silent.contains(instanceName))
        return;
    // A positive count fails that many times: 2 fails twice and the third call goes on. A negative
    // count is not lowered and keeps failing; 0 no longer fails.
    if (const auto failing = m_resolveFailures.find(instanceName);
        failing != m_resolveFailures.end() && failing.value() != 0) {
        if (failing.value() > 0)
            --failing.value();
        post(endpoint, endpoint->m_browse,
             [instanceName](FakeMdnsEndpoint &seeing) { Q_EMIT seeing.serviceResolveFailed(instanceName); });
        return;
    }
    // The record is taken now, so the answer shows the service as it was when resolve() was
    // called.
    const std::optional<MdnsService> service = announced(instanceName);
    if (!service)
        return; // gone meanwhile: its loss is on the way
    post(endpoint, endpoint->m_browse,
         [service](FakeMdnsEndpoint &seeing) { Q_EMIT seeing.serviceFound(*service); });
}

QList<MdnsService> FakeMdnsBus::services() const
{
    QList<MdnsService> all;
    // Registrations still waiting to be established are left out, which also hides them from
    // resolve().
    for (const Registration &registration : m_registrations) {
        if (registration.established)
            all.append(registration.service);
    }
    all.append(m_foreign);
    return all;
}

QStringList FakeMdnsBus::announcedNames() const
{
    QStringList names;
    for (const MdnsService &service : services())
        names.append(service.instanceName);
    return names;
}

std::optional<MdnsService> FakeMdnsBus::announced(const QString &instanceName) const
{
    for (const MdnsService &service : services()) {
        if (service.instanceName == instanceName)
            return service;
    }
    return std::nullopt;
}

} // namespace kestrovale::testing
