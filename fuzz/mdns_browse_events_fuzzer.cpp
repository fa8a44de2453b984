// What the network tells the session browser, one event a line: "+name"
// a service appears, "=name|port|addresses|key=value;..." it resolves (the
// addresses comma-separated), "-name" it leaves, "!name" a resolve failed,
// "t" two seconds pass, "~" the daemon goes away, "s" browsing starts anew.
// Every published list holds only dialable hosts, one per sighting key, and
// is what the browser shows; a service that left is not shown; no service
// is asked to resolve more than five times after it appeared; a restart
// publishes no empty list.
#include "fuzz_check.h"
#include "kestrovale/connectivity/mdns_session_browser.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>

using namespace kestrovale;

namespace {

/// Timers that fire only when the target moves time on.
class SteppedTimers final : public TimerSource
{
public:
    TimerId singleShot(std::chrono::microseconds delay, Callback callback) override
    {
        const TimerId id = ++m_last;
        m_timers.emplace(id, Timer{m_now + delay.count(), std::move(callback)});
        return id;
    }
    TimerId periodic(std::chrono::microseconds interval, Callback callback) override
    {
        return singleShot(interval, std::move(callback));
    }
    void cancel(TimerId id) override { m_timers.erase(id); }

    void advance(qint64 microseconds)
    {
        const qint64 target = m_now + microseconds;
        for (;;) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_now = std::max(m_now, next->second.due);
            const Callback callback = std::move(next->second.callback);
            m_timers.erase(next);
            callback();
        }
        m_now = target;
    }

private:
    struct Timer {
        qint64 due = 0;
        Callback callback;
    };
    qint64 m_now = 0;
    TimerId m_last = 0;
    std::map<TimerId, Timer> m_timers;
};

/// A plug-in whose events the target sends; it counts resolves.
class ScriptedMdns final : public MdnsDiscovery
{
public:
    Result<int, MdnsFailure> advertise(const MdnsAdvert &) override { return 1; }
    void withdraw(int) override {}
    Result<void, MdnsFailure> startBrowsing(const QString &) override { return {}; }
    void stopBrowsing() override {}
    void resolve(const QString &instanceName) override { ++resolves[instanceName]; }

    void started() { Q_EMIT browsingStarted(); }
    void seen(const QString &name) { Q_EMIT serviceSeen(name); }
    void found(const MdnsService &service) { Q_EMIT serviceFound(service); }
    void lost(const QString &name) { Q_EMIT serviceLost(name); }
    void resolveFailed(const QString &name) { Q_EMIT serviceResolveFailed(name); }
    void gone() { Q_EMIT browsingFailed({MdnsFailureKind::daemonGone, QStringLiteral("gone"), {}}); }

    QHash<QString, int> resolves;
};

MdnsService serviceOf(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('|'));
    MdnsService service{.instanceName = fields.value(0),
                        .serviceType = QStringLiteral("_kestrovale._tcp"),
                        .port = fields.value(1).toInt(),
                        .txt = {},
                        .addresses = fields.value(2).split(QLatin1Char(','))};
    for (const QString &entry : fields.value(3).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        service.txt.append(equals < 0 ? MdnsTxtEntry{entry, QString()}
                                      : MdnsTxtEntry{entry.left(equals), entry.mid(equals + 1)});
    }
    return service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString shown = text.left(300);
    const auto timers = std::make_shared<SteppedTimers>();
    ScriptedMdns mdns;
    MdnsSessionBrowser browser(&mdns, timers);
    QList<QList<DiscoveredHost>> published;
    QObject::connect(&browser, &MdnsSessionBrowser::hostsChanged,
                     [&published](const QList<DiscoveredHost> &hosts) { published.append(hosts); });
    const auto startBrowsing = [&] {
        auto starting = browser.start();
        timers->advance(0);
        KESTROVALE_FUZZ_CHECK(starting.isReady(), shown);
        mdns.started();
    };
    startBrowsing();
    // Resolves asked since each name last appeared.
    QHash<QString, int> resolvesAtSeen;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size() && i < 200; ++i) {
        const QString &line = lines.at(i);
        const qsizetype before = published.size();
        const QString name = line.mid(1);
        std::optional<QString> left;
        if (line.startsWith(QLatin1Char('+'))) {
            resolvesAtSeen.insert(name, mdns.resolves.value(name));
            mdns.seen(name);
        } else if (line.startsWith(QLatin1Char('='))) {
            mdns.found(serviceOf(name));
        } else if (line.startsWith(QLatin1Char('-'))) {
            mdns.lost(name);
            left = name;
        } else if (line.startsWith(QLatin1Char('!'))) {
            mdns.resolveFailed(name);
        } else if (line == QStringLiteral("t")) {
            timers->advance(2'000'000);
        } else if (line == QStringLiteral("~")) {
            mdns.gone();
            KESTROVALE_FUZZ_CHECK(browser.hosts().isEmpty(), shown);
            startBrowsing();
        } else if (line == QStringLiteral("s")) {
            startBrowsing();
            KESTROVALE_FUZZ_CHECK(browser.hosts().isEmpty(), shown);
            KESTROVALE_FUZZ_CHECK(published.size() == before, shown);
        }

        const QList<DiscoveredHost> hosts = browser.hosts();
        if (published.size() > before)
            KESTROVALE_FUZZ_CHECK(published.last() == hosts, shown);
        QSet<QString> keys;
        for (const DiscoveredHost &host : hosts) {
            KESTROVALE_FUZZ_CHECK(!host.addresses.isEmpty() && host.primaryAddress == host.addresses.first(),
                                  shown);
            KESTROVALE_FUZZ_CHECK(!keys.contains(host.sightingKey()), shown);
            keys.insert(host.sightingKey());
            if (left)
                KESTROVALE_FUZZ_CHECK(host.instanceName != *left, shown);
        }
        for (auto seen = resolvesAtSeen.cbegin(); seen != resolvesAtSeen.cend(); ++seen)
            KESTROVALE_FUZZ_CHECK(
                mdns.resolves.value(seen.key()) - seen.value() <= ResolveLedger::maxAttempts, shown);
    }
    return 0;
}
