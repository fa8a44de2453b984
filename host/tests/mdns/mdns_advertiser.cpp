// Advertises one session service through the host's mDNS plug-in and
// stays until killed; the namespace test runs it beside its own daemon.
//
//     kestrovale_host_mdns_advertiser <display name> <device id> <port> <session id>
//
// Prints "established <instance name>" once the name is the program's, and
// "failed <kind> <message>" for each failure.

#include "kestrovale/host/avahi_mdns_discovery.h"
#include "kestrovale/session/discovery_records.h"

#include "kestrovale/core/enum_names.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kestrovale;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: kestrovale_host_mdns_advertiser <name> <device id> <port> <session id>\n", stderr);
        return 2;
    }
    const QString &name = arguments.at(1);
    host::AvahiMdnsDiscovery mdns;
    QObject::connect(&mdns, &MdnsDiscovery::advertEstablished, [](int, const QString &instanceName) {
        say(QStringLiteral("established ") + instanceName);
    });
    QObject::connect(&mdns, &MdnsDiscovery::advertFailed, [](int, const MdnsFailure &failure) {
        say(QStringLiteral("failed ") + enumName(failure.kind) + QLatin1Char(' ') + failure.message);
    });

    MdnsAdvert advert{.serviceType = kDiscoveryServiceType.toString(),
                      .instanceName = advertisedInstanceName(AdvertisedService::session, name),
                      .port = arguments.at(3).toInt(),
                      .txt = {}};
    const TxtAttributes record = SessionTxt::record({DeviceCapability::display, DeviceCapability::control},
                                                    arguments.at(2), DeviceKind::desktop, name,
                                                    arguments.at(4));
    for (const TxtAttribute &attribute : record)
        advert.txt.append({attribute.key, attribute.value});
    const Result<int, MdnsFailure> advertised = mdns.advertise(advert);
    if (!advertised) {
        say(QStringLiteral("failed ") + enumName(advertised.error().kind) + QLatin1Char(' ')
            + advertised.error().message);
        return 1;
    }
    return QCoreApplication::exec();
}
