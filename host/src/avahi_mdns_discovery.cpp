#include "kestrovale/host/avahi_mdns_discovery.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-glib/glib-watch.h>

#include <glib.h>

#include <net/if.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

// What DNS-SD callers know as "not authorised"; the app shows it as the
// platform's refusal.
constexpr QStringView kAccessDeniedDetails = u"-65570";

bool loopRunsOnGlib()
{
#if QT_CONFIG(glib)
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
#else
    return false;
#endif
}

QString textOf(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

AvahiStringList *stringListOf(const QList<MdnsTxtEntry> &txt)
{
    // Avahi prepends, and writes the list back to front: adding in record
    // order puts the record on the wire in that order.
    AvahiStringList *list = nullptr;
    for (const MdnsTxtEntry &entry : txt)
        list = avahi_string_list_add_pair(list, entry.key.toUtf8().constData(),
                                          entry.value.toUtf8().constData());
    return list;
}

QList<MdnsTxtEntry> txtOf(AvahiStringList *list)
{
    QList<MdnsTxtEntry> txt;
    for (AvahiStringList *item = list; item; item = avahi_string_list_get_next(item)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) != 0)
            continue;
        txt.append({textOf(key), value ? QString::fromUtf8(value, qsizetype(size)) : QString()});
        avahi_free(key);
        avahi_free(value);
    }
    return txt;
}

/// Where one resolve runs: the instance name, interface and protocol.
using ResolveKey = std::tuple<QString, int, int>;

/// Where a seen instance is to be resolved again.
struct Seen {
    QString type;
    QString domain;
};

/// The address as text; an IPv6 link-local one carries its interface as the
/// zone, without which it cannot be dialled.
QString addressTextOf(const AvahiAddress &address, AvahiIfIndex interface)
{
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    avahi_address_snprint(text, sizeof text, &address);
    QString printed = textOf(text);
    const bool linkLocal = address.proto == AVAHI_PROTO_INET6 && address.data.ipv6.address[0] == 0xfe
        && (address.data.ipv6.address[1] & 0xc0) == 0x80;
    char name[IF_NAMESIZE] = {};
    if (linkLocal && interface >= 0 && ::if_indextoname(unsigned(interface), name))
        printed += u'%' + textOf(name);
    return printed;
}

struct Instance {
    QString address;
    int port = 0;
    QList<MdnsTxtEntry> txt;
};

} // namespace

struct AvahiMdnsDiscovery::Private {
    struct Advert {
        AvahiMdnsDiscovery::Private *owner = nullptr;
        int id = 0;
        MdnsAdvert advert;
        QString name;
        AvahiEntryGroup *group = nullptr;
    };
    /// One browsed service: what each interface and protocol resolved.
    struct Found {
        std::map<std::pair<int, int>, Instance> instances;
        MdnsService reported;
    };

    AvahiMdnsDiscovery *q = nullptr;
    AvahiGLibPoll *poll = nullptr;
    AvahiClient *client = nullptr;
    AvahiClientState state = AVAHI_CLIENT_CONNECTING;
    int nextAdvertId = 1;
    std::map<int, std::unique_ptr<Advert>> adverts;
    QString browsedType;
    AvahiServiceBrowser *browser = nullptr;
    std::map<ResolveKey, AvahiServiceResolver *> resolvers;
    /// Every instance the browser reports, resolved or not.
    std::map<ResolveKey, Seen> seen;
    QHash<QString, Found> found;
    /// Counts browses, so that a queued report of a failed one never
    /// touches the browse started after it.
    int browseGeneration = 0;

    /// A client that failed, with what it held: freed on the next turn, not
    /// inside its own callback, while a new client may already serve.
    struct FailedClient {
        AvahiClient *client = nullptr;
        std::map<int, std::unique_ptr<Advert>> adverts;
        AvahiServiceBrowser *browser = nullptr;
        std::map<ResolveKey, AvahiServiceResolver *> resolvers;
    };
    std::vector<std::unique_ptr<FailedClient>> failedClients;

    ~Private()
    {
        for (const std::unique_ptr<FailedClient> &failed : failedClients)
            release(*failed);
        dropClient();
    }

    static void release(FailedClient &failed)
    {
        for (auto &[id, advert] : failed.adverts) {
            if (advert->group)
                avahi_entry_group_free(advert->group);
        }
        for (const auto &[key, resolver] : failed.resolvers)
            avahi_service_resolver_free(resolver);
        if (failed.browser)
            avahi_service_browser_free(failed.browser);
        avahi_client_free(failed.client);
    }

    bool isFailed(const AvahiClient *made) const
    {
        return std::any_of(failedClients.cbegin(), failedClients.cend(),
                           [made](const std::unique_ptr<FailedClient> &failed) {
                               return failed->client == made;
                           });
    }

    bool holds(const Advert *advert) const
    {
        const auto held = adverts.find(advert->id);
        return held != adverts.end() && held->second.get() == advert;
    }

    std::optional<MdnsFailure> ensureClient()
    {
        if (client)
            return std::nullopt;
        if (!loopRunsOnGlib())
            return MdnsFailure{MdnsFailureKind::unavailable, u"the event loop is not GLib's"_s, {}};
        if (!poll)
            poll = avahi_glib_poll_new(nullptr, G_PRIORITY_DEFAULT);
        int error = 0;
        // The callback may run inside the call, before it returns.
        AvahiClient *made = avahi_client_new(avahi_glib_poll_get(poll), AvahiClientFlags(0),
                                             &Private::onClient, this, &error);
        if (!made)
            return AvahiMdnsDiscovery::failureOf(error);
        client = made;
        state = avahi_client_get_state(client);
        return std::nullopt;
    }

    void dropClient()
    {
        for (auto &[id, advert] : adverts) {
            if (advert->group)
                avahi_entry_group_free(advert->group);
            advert->group = nullptr;
        }
        dropBrowser();
        if (client)
            avahi_client_free(client);
        client = nullptr;
        if (poll)
            avahi_glib_poll_free(poll);
        poll = nullptr;
    }

    void dropBrowser()
    {
        ++browseGeneration;
        for (const auto &[key, resolver] : resolvers)
            avahi_service_resolver_free(resolver);
        resolvers.clear();
        if (browser)
            avahi_service_browser_free(browser);
        browser = nullptr;
        seen.clear();
        found.clear();
    }

    static void onClient(AvahiClient *made, AvahiClientState newState, void *userdata)
    {
        auto *self = static_cast<Private *>(userdata);
        if (self->isFailed(made))
            return;
        self->state = newState;
        switch (newState) {
        case AVAHI_CLIENT_S_RUNNING:
            self->registerAll(made);
            self->browseIfAsked(made);
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The daemon's host name changed: it announces again once running.
            for (auto &[id, advert] : self->adverts) {
                if (advert->group)
                    avahi_entry_group_reset(advert->group);
            }
            break;
        case AVAHI_CLIENT_FAILURE:
            self->clientFailed(made, avahi_client_errno(made));
            break;
        case AVAHI_CLIENT_CONNECTING:
            break;
        }
    }

    void clientFailed(AvahiClient *made, int error)
    {
        if (made != client)
            return; // failed while being made: avahi_client_new answers it
        const MdnsFailure failure = error == AVAHI_ERR_DISCONNECTED
            ? MdnsFailure{MdnsFailureKind::daemonGone, u"the mDNS daemon went away"_s, {}}
            : AvahiMdnsDiscovery::failureOf(error);
        // Set aside at once: a call before the clean-up makes a new client
        // and owns what it starts, and the clean-up fails only what was here.
        auto failed = std::make_unique<FailedClient>();
        failed->client = std::exchange(client, nullptr);
        failed->adverts = std::exchange(adverts, {});
        failed->browser = std::exchange(browser, nullptr);
        failed->resolvers = std::exchange(resolvers, {});
        seen.clear();
        found.clear();
        ++browseGeneration;
        state = AVAHI_CLIENT_CONNECTING;
        const bool browsing = !browsedType.isEmpty();
        browsedType.clear();
        const FailedClient *key = failed.get();
        failedClients.push_back(std::move(failed));
        QPointer<AvahiMdnsDiscovery> guard(q);
        QMetaObject::invokeMethod(
            q,
            [this, guard, key, browsing, failure] {
                if (!guard)
                    return;
                const auto held = std::find_if(failedClients.begin(), failedClients.end(),
                                               [key](const auto &entry) { return entry.get() == key; });
                if (held == failedClients.end())
                    return;
                const std::unique_ptr<FailedClient> gone = std::move(*held);
                failedClients.erase(held);
                QList<int> ids;
                for (const auto &[id, advert] : gone->adverts)
                    ids.append(id);
                release(*gone);
                for (const int id : ids)
                    Q_EMIT q->advertFailed(id, failure);
                if (browsing)
                    Q_EMIT q->browsingFailed(failure);
            },
            Qt::QueuedConnection);
    }

    void registerAll(AvahiClient *made)
    {
        // Reported once the loop is done: a slot may withdraw any advert.
        QList<std::pair<int, Registration>> results;
        for (auto &[id, advert] : adverts) {
            if (!advert->group || avahi_entry_group_is_empty(advert->group))
                results.append({id, registerAdvert(made, *advert)});
        }
        for (const auto &[id, registration] : results)
            reportRegistration(id, registration);
    }

    /// What registering an advert came to: the Avahi error, and whether a
    /// local service held the name so that it took the next one.
    struct Registration {
        int error = AVAHI_OK;
        bool renamed = false;
    };

    /// Adds the service under its current name, or the next free one, and
    /// commits. Emits nothing: the caller reports once the Avahi work is done.
    Registration registerAdvert(AvahiClient *made, Advert &advert)
    {
        if (!advert.group)
            advert.group = avahi_entry_group_new(made, &Private::onGroup, &advert);
        if (!advert.group)
            return {.error = avahi_client_errno(made), .renamed = false};
        AvahiStringList *txt = stringListOf(advert.advert.txt);
        int error = AVAHI_OK;
        bool renamed = false;
        for (int attempt = 0; attempt < 16; ++attempt) {
            error = avahi_entry_group_add_service_strlst(advert.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                         AvahiPublishFlags(0),
                                                         advert.name.toUtf8().constData(),
                                                         advert.advert.serviceType.toUtf8().constData(),
                                                         nullptr, nullptr, quint16(advert.advert.port), txt);
            if (error != AVAHI_ERR_COLLISION)
                break;
            // A local service has the name already.
            rename(advert);
            renamed = true;
        }
        avahi_string_list_free(txt);
        if (error == AVAHI_OK)
            error = avahi_entry_group_commit(advert.group);
        return {.error = error, .renamed = renamed};
    }

    static void rename(Advert &advert)
    {
        char *alternative = avahi_alternative_service_name(advert.name.toUtf8().constData());
        advert.name = textOf(alternative);
        avahi_free(alternative);
    }

    /// Tells the caller how a registration went, if the advert is still
    /// wanted: a slot of an earlier signal may have withdrawn it. A rename
    /// is only news while the advert goes on; a failed one is just failed.
    void reportRegistration(int id, const Registration &registration)
    {
        const auto advert = adverts.find(id);
        if (advert == adverts.end())
            return;
        if (registration.error != AVAHI_OK)
            Q_EMIT q->advertFailed(id, AvahiMdnsDiscovery::failureOf(registration.error));
        else if (registration.renamed)
            Q_EMIT q->advertFailed(id, renamedTo(advert->second->name));
    }

    static MdnsFailure renamedTo(const QString &name)
    {
        return {MdnsFailureKind::nameExists, u"name already exists"_s, name};
    }

    static void onGroup(AvahiEntryGroup *group, AvahiEntryGroupState groupState, void *userdata)
    {
        auto *advert = static_cast<Advert *>(userdata);
        Private *self = advert->owner;
        if (!self->holds(advert))
            return; // its client failed; the clean-up reports it
        switch (groupState) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            Q_EMIT self->q->advertEstablished(advert->id, advert->name);
            break;
        case AVAHI_ENTRY_GROUP_COLLISION: {
            // Another device has the name: take the next one and register
            // again, and only then say so, as a slot may withdraw the advert.
            rename(*advert);
            avahi_entry_group_reset(group);
            Registration registration = self->registerAdvert(avahi_entry_group_get_client(group), *advert);
            registration.renamed = true;
            self->reportRegistration(advert->id, registration);
            break;
        }
        case AVAHI_ENTRY_GROUP_FAILURE:
            Q_EMIT self->q->advertFailed(
                advert->id,
                AvahiMdnsDiscovery::failureOf(avahi_client_errno(avahi_entry_group_get_client(group))));
            break;
        case AVAHI_ENTRY_GROUP_UNCOMMITED:
        case AVAHI_ENTRY_GROUP_REGISTERING:
            break;
        }
    }

    void browseIfAsked(AvahiClient *made)
    {
        if (browsedType.isEmpty() || browser)
            return;
        browser = avahi_service_browser_new(made, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                            browsedType.toUtf8().constData(), nullptr, AvahiLookupFlags(0),
                                            &Private::onBrowse, this);
        if (!browser) {
            browsedType.clear();
            Q_EMIT q->browsingFailed(AvahiMdnsDiscovery::failureOf(avahi_client_errno(made)));
            return;
        }
        reportBrowsingStarted();
    }

    /// Said on the next turn, and only of the browse that is still current.
    void reportBrowsingStarted()
    {
        const int generation = browseGeneration;
        QPointer<AvahiMdnsDiscovery> guard(q);
        QMetaObject::invokeMethod(
            q,
            [this, guard, generation] {
                if (guard && browseGeneration == generation && browser)
                    Q_EMIT q->browsingStarted();
            },
            Qt::QueuedConnection);
    }

    /// Starts a resolver for the instance unless one runs; false when
    /// Avahi refused one.
    bool startResolver(AvahiClient *owner, const ResolveKey &key, const Seen &where)
    {
        if (resolvers.contains(key))
            return true;
        AvahiServiceResolver *resolver = avahi_service_resolver_new(
            owner, std::get<1>(key), std::get<2>(key), std::get<0>(key).toUtf8().constData(),
            where.type.toUtf8().constData(), where.domain.toUtf8().constData(), AVAHI_PROTO_UNSPEC,
            AvahiLookupFlags(0), &Private::onResolve, this);
        if (resolver)
            resolvers.emplace(key, resolver);
        return resolver != nullptr;
    }

    bool isResolved(const ResolveKey &key) const
    {
        const auto service = found.find(std::get<0>(key));
        return service != found.end() && service->instances.contains({std::get<1>(key), std::get<2>(key)});
    }

    void resolveAgain(const QString &name)
    {
        if (!client || !browser)
            return;
        for (const auto &[key, where] : seen) {
            if (std::get<0>(key) == name && !isResolved(key))
                startResolver(client, key, where);
        }
    }

    static void onBrowse(AvahiServiceBrowser *reporting, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<Private *>(userdata);
        AvahiClient *owner = avahi_service_browser_get_client(reporting);
        if (owner != self->client)
            return; // its client failed
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            const QString instanceName = textOf(name);
            const ResolveKey key{instanceName, interface, protocol};
            const bool firstOfName = std::none_of(self->seen.cbegin(), self->seen.cend(),
                                                  [&instanceName](const auto &entry) {
                                                      return std::get<0>(entry.first) == instanceName;
                                                  });
            const Seen where{.type = textOf(type), .domain = textOf(domain)};
            self->seen[key] = where;
            const bool resolving = self->startResolver(owner, key, where);
            // Said last: a slot may stop browsing.
            if (firstOfName)
                Q_EMIT self->q->serviceSeen(instanceName);
            if (!resolving && self->browser == reporting)
                Q_EMIT self->q->serviceResolveFailed(instanceName);
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            // A service that leaves before it resolved is never reported.
            self->seen.erase(ResolveKey{textOf(name), interface, protocol});
            const auto pending = self->resolvers.find(ResolveKey{textOf(name), interface, protocol});
            if (pending != self->resolvers.end()) {
                avahi_service_resolver_free(pending->second);
                self->resolvers.erase(pending);
            }
            self->instanceLost(textOf(name), {interface, protocol});
            break;
        }
        case AVAHI_BROWSER_FAILURE: {
            const int error = avahi_client_errno(owner);
            if (error == AVAHI_ERR_DISCONNECTED)
                break; // the client's own failure reports it
            self->browsedType.clear();
            const MdnsFailure failure = AvahiMdnsDiscovery::failureOf(error);
            const int generation = self->browseGeneration;
            QPointer<AvahiMdnsDiscovery> guard(self->q);
            QMetaObject::invokeMethod(
                self->q,
                [self, guard, generation, failure] {
                    // A browse started since then is not this one.
                    if (!guard || self->browseGeneration != generation)
                        return;
                    self->dropBrowser();
                    Q_EMIT self->q->browsingFailed(failure);
                },
                Qt::QueuedConnection);
            break;
        }
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
            break;
        }
    }

    static void onResolve(AvahiServiceResolver *resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                          AvahiResolverEvent event, const char *name, const char *type, const char *,
                          const char *, const AvahiAddress *address, uint16_t port, AvahiStringList *txt,
                          AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<Private *>(userdata);
        std::optional<Instance> instance;
        const QString instanceName = textOf(name);
        const QString serviceType = textOf(type);
        if (event == AVAHI_RESOLVER_FOUND && address)
            instance = Instance{.address = addressTextOf(*address, interface),
                                .port = port,
                                .txt = txtOf(txt)};
        // A resolver answers once; a failed one (a timeout) leaves nothing
        // until `resolve` asks again.
        // It is freed before the report, as a slot may stop browsing and
        // free every resolver.
        const auto held = std::find_if(self->resolvers.cbegin(), self->resolvers.cend(),
                                       [resolver](const auto &entry) { return entry.second == resolver; });
        if (held == self->resolvers.cend())
            return; // its client failed; the clean-up frees it
        self->resolvers.erase(held);
        avahi_service_resolver_free(resolver);
        if (instance)
            self->instanceFound(instanceName, serviceType, {interface, protocol}, std::move(*instance));
        else if (!self->found.contains(instanceName))
            Q_EMIT self->q->serviceResolveFailed(instanceName);
    }

    void instanceFound(const QString &name, const QString &type, std::pair<int, int> where, Instance instance)
    {
        Found &service = found[name];
        service.instances[where] = std::move(instance);
        report(name, type, service);
    }

    void instanceLost(const QString &name, std::pair<int, int> where)
    {
        const auto service = found.find(name);
        if (service == found.end())
            return;
        service->instances.erase(where);
        if (!service->instances.empty()) {
            report(name, service->reported.serviceType, *service);
            return;
        }
        const bool wasReported = !service->reported.addresses.isEmpty();
        found.erase(service);
        if (wasReported)
            Q_EMIT q->serviceLost(name);
    }

    void report(const QString &name, const QString &type, Found &service)
    {
        MdnsService merged{.instanceName = name, .serviceType = type, .port = 0, .txt = {}, .addresses = {}};
        for (const auto &[where, instance] : service.instances) {
            merged.port = instance.port;
            merged.txt = instance.txt;
            if (!merged.addresses.contains(instance.address))
                merged.addresses.append(instance.address);
        }
        if (merged == service.reported)
            return;
        service.reported = merged;
        Q_EMIT q->serviceFound(merged);
    }
};

AvahiMdnsDiscovery::AvahiMdnsDiscovery(QObject *parent)
    : MdnsDiscovery(parent), d(std::make_unique<Private>())
{
    d->q = this;
}

AvahiMdnsDiscovery::~AvahiMdnsDiscovery() = default;

MdnsFailure AvahiMdnsDiscovery::failureOf(int avahiError)
{
    const QString message = textOf(avahi_strerror(avahiError));
    switch (avahiError) {
    case AVAHI_ERR_ACCESS_DENIED:
    case AVAHI_ERR_NOT_PERMITTED:
        return {MdnsFailureKind::platform, message, kAccessDeniedDetails.toString()};
    case AVAHI_ERR_NO_DAEMON:
        return {MdnsFailureKind::unavailable, message, {}};
    case AVAHI_ERR_DISCONNECTED:
        return {MdnsFailureKind::daemonGone, message, {}};
    case AVAHI_ERR_COLLISION:
        // No free name was left: the advert is not announced.
        return {MdnsFailureKind::failed, u"no free name is left"_s, {}};
    default:
        return {MdnsFailureKind::failed, message, {}};
    }
}

Result<int, MdnsFailure> AvahiMdnsDiscovery::advertise(const MdnsAdvert &advert)
{
    if (const std::optional<MdnsFailure> failure = d->ensureClient())
        return *failure;
    auto entry = std::make_unique<Private::Advert>();
    entry->owner = d.get();
    entry->id = d->nextAdvertId++;
    entry->advert = advert;
    entry->name = advert.instanceName;
    Private::Advert &added = *entry;
    d->adverts.emplace(added.id, std::move(entry));
    const int id = added.id;
    if (d->state == AVAHI_CLIENT_S_RUNNING) {
        const Private::Registration registration = d->registerAdvert(d->client, added);
        if (registration.error != AVAHI_OK) {
            withdraw(id);
            return failureOf(registration.error);
        }
        if (registration.renamed) {
            // Told on the next turn, once the caller holds the id.
            QPointer<AvahiMdnsDiscovery> guard(this);
            QMetaObject::invokeMethod(
                this,
                [this, guard, id] {
                    if (guard)
                        d->reportRegistration(id, {.error = AVAHI_OK, .renamed = true});
                },
                Qt::QueuedConnection);
        }
    }
    return id;
}

void AvahiMdnsDiscovery::withdraw(int advertId)
{
    // One whose client failed is not reported once withdrawn.
    for (const std::unique_ptr<Private::FailedClient> &failed : d->failedClients) {
        const auto advert = failed->adverts.find(advertId);
        if (advert == failed->adverts.end())
            continue;
        if (advert->second->group)
            avahi_entry_group_free(advert->second->group);
        failed->adverts.erase(advert);
        return;
    }
    const auto advert = d->adverts.find(advertId);
    if (advert == d->adverts.end())
        return;
    if (advert->second->group)
        avahi_entry_group_free(advert->second->group);
    d->adverts.erase(advert);
}

Result<void, MdnsFailure> AvahiMdnsDiscovery::startBrowsing(const QString &serviceType)
{
    if (const std::optional<MdnsFailure> failure = d->ensureClient())
        return *failure;
    d->dropBrowser();
    d->browsedType = serviceType;
    if (d->state == AVAHI_CLIENT_S_RUNNING) {
        d->browser = avahi_service_browser_new(d->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                               serviceType.toUtf8().constData(), nullptr, AvahiLookupFlags(0),
                                               &Private::onBrowse, d.get());
        if (!d->browser) {
            d->browsedType.clear();
            return failureOf(avahi_client_errno(d->client));
        }
        d->reportBrowsingStarted();
    }
    return {};
}

void AvahiMdnsDiscovery::stopBrowsing()
{
    d->browsedType.clear();
    d->dropBrowser();
}

void AvahiMdnsDiscovery::resolve(const QString &instanceName)
{
    d->resolveAgain(instanceName);
}

} // namespace kestrovale::host
