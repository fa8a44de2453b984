// Advertises or browses through the host's mDNS plug-in until killed; the
// namespace test runs it inside a namespace beside that side's daemon.
//
//     kestrovale_host_mdns_advertiser <display name> <device id> <port> <session id>
//         the plug-in itself; prints "established <instance name>" once the
//         name is the program's and "failed <kind> <message>" for each failure
//     kestrovale_host_mdns_advertiser --session <display name> <device id> <port> <session id>
//         the same through `MdnsSessionAdvertiser`, which also prints
//         "state <state>" for each of its states and "advertise ok" or
//         "advertise failed <kind>"; the line "stop" on stdin stops it
//         ("stopped" once done)
//     kestrovale_host_mdns_advertiser --browse
//         `MdnsSessionBrowser`; prints "state <state>", and after every
//         change "hosts <count>" followed by one line per host:
//         "host <instance>|<addresses, comma-separated>|<port>|<key=value;...>"

#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/host/avahi_mdns_discovery.h"
#include "kestrovale/session/discovery_records.h"

#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/detach.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <QCoroTask>

#include <cstdio>
#include <unistd.h>

using namespace kestrovale;

namespace {

// Flushes after each line because stdout is block-buffered when it is a pipe, and a parent process
// waiting for a line would otherwise not see it until the buffer filled or the program ended.
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// `first` is the index of the display name; the device id follows at +1 and the session id at +3,
// while the port at +2 is not part of the record. It is 2 after "--session" and 1 without it. The
// caller must have checked the argument count, since at() requires a valid index.
TxtAttributes recordOf(const QStringList &arguments, qsizetype first)
{
    return SessionTxt::record({DeviceCapability::display, DeviceCapability::control}, arguments.at(first + 1),
                              DeviceKind::desktop, arguments.at(first), arguments.at(first + 3));
}

// Connected before anything is advertised, so that no early signal is missed. The advert ids are
// dropped because each run makes its adverts for one name only.
void followPlugin(MdnsDiscovery &mdns)
{
    QObject::connect(&mdns, &MdnsDiscovery::advertEstablished, [](int, const QString &instanceName) {
        say(QStringLiteral("established ") + instanceName);
    });
    QObject::connect(&mdns, &MdnsDiscovery::advertFailed, [](int, const MdnsFailure &failure) {
        say(QStringLiteral("failed ") + enumName(failure.kind) + QLatin1Char(' ') + failure.message);
    });
}

// Prints changes only; the state held at the time of connecting is not printed.
void followState(const MdnsStateCell &state)
{
    QObject::connect(&state, &MdnsStateCell::changed,
                     [](MdnsServiceState value) { say(QStringLiteral("state ") + enumName(value)); });
}

// The text record and name are taken by value because the detached coroutine may still be
// suspended when the caller's temporaries are gone. The advertiser is a reference and has to
// outlive the coroutine; it lives in main() until the event loop returns.
QCoro::Task<void> advertiseThenReport(MdnsSessionAdvertiser &advertiser, TxtAttributes txt, QString name,
                                      int port)
{
    const Result<void, MdnsFailure> done = co_await advertiser.advertise(std::move(txt), std::move(name),
                                                                         port);
    say(done ? QStringLiteral("advertise ok")
             : QStringLiteral("advertise failed ") + enumName(done.error().kind));
}

QCoro::Task<void> stopThenReport(MdnsSessionAdvertiser &advertiser)
{
    co_await advertiser.stop();
    // Comes after the awaited stop, so a reader of this line knows that stopping has finished.
    say(QStringLiteral("stopped"));
}

// Reports the outcome of starting as "browse ok" or "browse failed <kind>"; the hosts themselves
// arrive separately through printHosts.
QCoro::Task<void> browseThenReport(MdnsSessionBrowser &browser)
{
    const Result<void, MdnsFailure> done = co_await browser.start();
    say(done ? QStringLiteral("browse ok") : QStringLiteral("browse failed ") + enumName(done.error().kind));
}

void printHosts(const QList<DiscoveredHost> &hosts)
{
    say(QStringLiteral("hosts ") + QString::number(hosts.size()));
    for (const DiscoveredHost &host : hosts) {
        QStringList txt;
        for (const TxtAttribute &attribute : host.txt)
            txt.append(attribute.key + QLatin1Char('=') + attribute.value);
        say(QStringLiteral("host ") + host.instanceName + QLatin1Char('|')
            + host.addresses.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(host.port)
            + QLatin1Char('|') + txt.join(QLatin1Char(';')));
    }
}

} // namespace

// The mode is chosen by argument count, which includes the program name: 2 for browsing, 6 for a
// session, 5 for the plain plug-in. Returns 2 for wrong usage and 1 when the plug-in refuses the
// advert at once.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Declared ahead of the browser and advertiser, which keep a pointer to it, so that it is
    // destroyed after them.
    host::AvahiMdnsDiscovery mdns;
    followPlugin(mdns);
    const std::shared_ptr<TimerSource> timers = TimerSource::system();

    if (arguments.size() == 2 && arguments.at(1) == QStringLiteral("--browse")) {
        MdnsSessionBrowser browser(&mdns, timers);
        followState(browser.state());
        // Connected before the start, so that the first list is printed too.
        QObject::connect(&browser, &MdnsSessionBrowser::hostsChanged, &printHosts);
        detach(browseThenReport(browser));
        return QCoreApplication::exec();
    }

    if (arguments.size() == 6 && arguments.at(1) == QStringLiteral("--session")) {
        MdnsSessionAdvertiser advertiser(&mdns, timers);
        followState(advertiser.state());
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&advertiser, &input] {
            // Zero-filled and read one byte short, so the text is always terminated.
            char line[64] = {};
            const ssize_t count = ::read(STDIN_FILENO, line, sizeof line - 1);
            // At end of input the descriptor stays readable, and the notifier would fire without
            // pause if left enabled. The advert itself goes on.
            if (count <= 0) {
                input.setEnabled(false);
                return;
            }
            // Trimming removes the line end, so "stop\n" matches.
            if (QByteArray(line).trimmed() == "stop")
                detach(stopThenReport(advertiser));
        });
        detach(advertiseThenReport(advertiser, recordOf(arguments, 2),
                                   advertisedInstanceName(AdvertisedService::session, arguments.at(2)),
                                   arguments.at(4).toInt()));
        return QCoreApplication::exec();
    }

    if (arguments.size() != 5) {
        std::fputs(
            "usage: kestrovale_host_mdns_advertiser [--session] <name> <device id> <port> <session id>\n"
            "       kestrovale_host_mdns_advertiser --browse\n",
            stderr);
        return 2;
    }
    const QString &name = arguments.at(1);
    MdnsAdvert advert{.serviceType = kDiscoveryServiceType.toString(),
                      .instanceName = advertisedInstanceName(AdvertisedService::session, name),
                      .port = arguments.at(3).toInt(),
                      .txt = {}};
    // The record's attributes are copied one by one into the advert's own list, keeping their
    // order.
    for (const TxtAttribute &attribute : recordOf(arguments, 1))
        advert.txt.append({attribute.key, attribute.value});
    // An error here is immediate and ends the program. Success only means the advert was accepted;
    // whether the name was established or failed is printed later by the followPlugin slots, which
    // need the event loop below.
    const Result<int, MdnsFailure> advertised = mdns.advertise(advert);
    if (!advertised) {
        say(QStringLiteral("failed ") + enumName(advertised.error().kind) + QLatin1Char(' ')
            + advertised.error().message);
        return 1;
    }
    return QCoreApplication::exec();
}
