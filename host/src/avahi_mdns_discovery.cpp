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

#include <map>
#include <tuple>
#include <utility>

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
    QHash<QString, Found> found;

    ~Private() { dropClient(); }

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
        for (const auto &[key, resolver] : resolvers)
            avahi_service_resolver_free(resolver);
        resolvers.clear();
        if (browser)
            avahi_service_browser_free(browser);
        browser = nullptr;
        found.clear();
    }

    static void onClient(AvahiClient *made, AvahiClientState newState, void *userdata)
    {
        auto *self = static_cast<Private *>(userdata);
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
            self->clientFailed(avahi_client_errno(made));
            break;
        case AVAHI_CLIENT_CONNECTING:
            break;
        }
    }

    void clientFailed(int error)
    {
        const MdnsFailure failure = error == AVAHI_ERR_DISCONNECTED
            ? MdnsFailure{MdnsFailureKind::daemonGone, u"the mDNS daemon went away"_s, {}}
            : AvahiMdnsDiscovery::failureOf(error);
        QList<int> ids;
        for (const auto &[id, advert] : adverts)
            ids.append(id);
        const bool browsing = !browsedType.isEmpty();
        browsedType.clear();
        // The client is freed on the next turn, not inside its own callback.
        QPointer<AvahiMdnsDiscovery> guard(q);
        QMetaObject::invokeMethod(
            q,
            [this, guard, ids, browsing, failure] {
                if (!guard)
                    return;
                dropClient();
                adverts.clear();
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
        }
    }

    static void onBrowse(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<Private *>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            const ResolveKey key{textOf(name), interface, protocol};
            if (self->resolvers.contains(key))
                break; // already being resolved
            AvahiServiceResolver *resolver = avahi_service_resolver_new(
                self->client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                AvahiLookupFlags(0), &Private::onResolve, self);
            if (resolver)
                self->resolvers.emplace(key, resolver);
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            // A service that leaves before it resolved is never reported.
            const auto pending = self->resolvers.find(ResolveKey{textOf(name), interface, protocol});
            if (pending != self->resolvers.end()) {
                avahi_service_resolver_free(pending->second);
                self->resolvers.erase(pending);
            }
            self->instanceLost(textOf(name), {interface, protocol});
            break;
        }
        case AVAHI_BROWSER_FAILURE: {
            const int error = avahi_client_errno(self->client);
            if (error == AVAHI_ERR_DISCONNECTED)
                break; // the client's own failure reports it
            self->browsedType.clear();
            const MdnsFailure failure = AvahiMdnsDiscovery::failureOf(error);
            QPointer<AvahiMdnsDiscovery> guard(self->q);
            QMetaObject::invokeMethod(
                self->q,
                [self, guard, failure] {
                    if (!guard)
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
        if (event == AVAHI_RESOLVER_FOUND && address) {
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            instance = Instance{.address = textOf(text), .port = port, .txt = txtOf(txt)};
        }
        // A resolver answers once; a failed one (a timeout) leaves nothing.
        // It is freed before the report, as a slot may stop browsing and
        // free every resolver.
        std::erase_if(self->resolvers, [resolver](const auto &entry) { return entry.second == resolver; });
        avahi_service_resolver_free(resolver);
        if (instance)
            self->instanceFound(instanceName, serviceType, {interface, protocol}, std::move(*instance));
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
    }
    return {};
}

void AvahiMdnsDiscovery::stopBrowsing()
{
    d->browsedType.clear();
    d->dropBrowser();
}

} // namespace kestrovale::host
