#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/engine/mdns_discovery.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::testing {

class FakeMdnsBus;

/// One hub's mDNS plug-in on a `FakeMdnsBus`. Like the host's plug-in it
/// never reports from inside a call: every event comes from a timer of no
/// delay on the bus's timer source.
class FakeMdnsEndpoint final : public MdnsDiscovery
{
    Q_OBJECT

public:
    ~FakeMdnsEndpoint() override;

    Result<int, MdnsFailure> advertise(const MdnsAdvert &advert) override;
    void withdraw(int advertId) override;
    Result<void, MdnsFailure> startBrowsing(const QString &serviceType) override;
    void stopBrowsing() override;
    void resolve(const QString &instanceName) override;

    /// The adverts this endpoint holds now.
    int advertCount() const;
    int advertCalls() const { return m_advertCalls; }
    bool isBrowsing() const { return !m_browsedType.isEmpty(); }

private:
    friend class FakeMdnsBus;
    FakeMdnsEndpoint(FakeMdnsBus *bus, QStringList addresses);

    FakeMdnsBus *m_bus;
    QStringList m_addresses;
    QString m_browsedType;
    /// Counts browses, so that an event queued for an ended one is dropped.
    int m_browse = 0;
    int m_advertCalls = 0;
};

/// An in-process mDNS network for tests: the endpoints of several hubs see
/// each other's adverts (their own included) and services put on it by the
/// test, with scripted failures, policy refusals ("-65570"), name clashes,
/// failing resolves and losses.
class FakeMdnsBus final : public QObject
{
    Q_OBJECT

public:
    explicit FakeMdnsBus(std::shared_ptr<TimerSource> timers, QObject *parent = nullptr);
    ~FakeMdnsBus() override;

    /// A new plug-in on the bus whose adverts resolve to these addresses.
    std::unique_ptr<FakeMdnsEndpoint> join(QStringList addresses = {QStringLiteral("10.77.0.1")});

    /// The next `advertise` of any endpoint answers this failure.
    void failNextAdvert(MdnsFailure failure) { m_nextAdvertFailure = std::move(failure); }
    /// The next `startBrowsing` answers this failure.
    void failNextBrowse(MdnsFailure failure) { m_nextBrowseFailure = std::move(failure); }
    /// Whether new registrations get established (else they stay pending).
    void setEstablishing(bool establishing) { m_establishing = establishing; }
    /// The registration announced under this name fails (it is dropped).
    void failRegistration(const QString &instanceName, const MdnsFailure &failure);
    /// Every browse fails (the daemon went away).
    void failBrowsing(const MdnsFailure &failure);
    /// The next `times` resolves of the name fail; -1 for every one.
    void failResolves(const QString &instanceName, int times)
    {
        m_resolveFailures.insert(instanceName, times);
    }
    /// Resolves of the name go unanswered, as a service that never replies.
    void silenceResolves(const QString &instanceName) { m_silent.insert(instanceName); }
    /// A service of a device that is not a hub (a phone, a television); a
    /// known name is changed in place and reported resolved anew.
    void publish(const MdnsService &service);
    /// The service leaves the network, whoever announced it.
    void lose(const QString &instanceName);

    /// How often endpoints asked to resolve the name.
    int resolveCalls(const QString &instanceName) const { return m_resolveCalls.value(instanceName); }
    /// The instance names announced now.
    QStringList announcedNames() const;
    /// The service announced under the name.
    std::optional<MdnsService> announced(const QString &instanceName) const;

private:
    friend class FakeMdnsEndpoint;
    struct Registration {
        FakeMdnsEndpoint *owner = nullptr;
        int id = 0;
        MdnsService service;
        bool established = false;
    };

    Result<int, MdnsFailure> advertise(FakeMdnsEndpoint *owner, const MdnsAdvert &advert);
    void withdraw(FakeMdnsEndpoint *owner, int advertId);
    void leave(FakeMdnsEndpoint *owner);
    void establish(int advertId);
    void announce(const MdnsService &service);
    void resolve(FakeMdnsEndpoint *endpoint, const QString &instanceName);
    bool nameTaken(const QString &instanceName) const;
    QList<MdnsService> services() const;
    /// Runs `event` on the next turn of the timer source while the
    /// endpoint lives and, for browse events, its browse is the one given.
    void post(FakeMdnsEndpoint *endpoint, std::optional<int> browse,
              std::function<void(FakeMdnsEndpoint &)> event);

    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<QList<FakeMdnsEndpoint *>> m_endpoints;
    QList<Registration> m_registrations;
    QList<MdnsService> m_foreign;
    int m_nextAdvertId = 1;
    bool m_establishing = true;
    std::optional<MdnsFailure> m_nextAdvertFailure;
    std::optional<MdnsFailure> m_nextBrowseFailure;
    QHash<QString, int> m_resolveFailures;
    QSet<QString> m_silent;
    QHash<QString, int> m_resolveCalls;
};

} // namespace kestrovale::testing
