// A service seen on the network: the first line is its instance name, each
// further line a TXT attribute ("key=value", split at the first "=") or,
// after "@", an address. The kind and the sighting key are defined for
// every record, dial order is stable, the rename ordinal never overflows,
// an advertised name fits one DNS label, and the sighting table forgets a
// service it lost.
#include "fuzz_check.h"
#include "kestrovale/session/dial_order.h"
#include "kestrovale/session/discovered_host.h"
#include "kestrovale/session/discovery_device_provider.h"
#include "kestrovale/session/sighting_table.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

// Builds one service record from the input and passes it through classification, naming, address
// ordering, host resolution and the sighting table. Results carry forward: the kind found from the
// attributes is checked again in the name's suffix and the host's key, and the ordered addresses
// must be the ones the host holds. A record that resolves to no host ends after the checks that
// need none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString instanceName = lines.value(0);
    TxtAttributes txt;
    QStringList addresses;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Tested before the "=", so "@a=b" is the address "a=b" and not an attribute.
        if (line.startsWith(QLatin1Char('@'))) {
            addresses.append(line.mid(1));
            continue;
        }
        // "a=b=c" gives key "a" and value "b=c"; a line without "=", even an empty one, is a key
        // with an empty value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        txt.append(equals < 0 ? TxtAttribute{line, QString()}
                              : TxtAttribute{line.left(equals), line.mid(equals + 1)});
    }
    const QString shown = text.left(200);

    const AdvertisedService service = advertisedServiceOf(txt);
    // "mfx" counts only when it is exactly "1", and then wins over "sid"; an empty "sid" counts as
    // absent.
    const bool mesh = txtValue(txt, u"mfx") == QStringLiteral("1");
    const bool session = !txtValue(txt, u"sid").value_or(QString()).isEmpty();
    KESTROVALE_FUZZ_CHECK(service
                              == (mesh          ? AdvertisedService::mesh
                                      : session ? AdvertisedService::session
                                                : AdvertisedService::inbox),
                          shown);

    const qint64 ordinal = SightingTable::renameOrdinal(instanceName);
    KESTROVALE_FUZZ_CHECK(ordinal >= 0, shown);

    const QString advertised = advertisedInstanceName(service, instanceName);
    // The limit is in UTF-8 bytes: 40 two-byte letters make 80 and must be shortened, with the
    // suffix still whole at the end.
    KESTROVALE_FUZZ_CHECK(advertised.toUtf8().size() <= 63, shown);
    KESTROVALE_FUZZ_CHECK(advertised.endsWith(instanceSuffixOf(service)), shown);

    const QStringList ordered = orderDialAddresses(addresses);
    KESTROVALE_FUZZ_CHECK(orderDialAddresses(ordered) == ordered, shown);
    // removeDuplicates changes its list and returns how many it removed, hence the copy.
    QStringList unique = ordered;
    KESTROVALE_FUZZ_CHECK(unique.removeDuplicates() == 0, shown);

    const std::optional<DiscoveredHost> host = DiscoveredHost::resolved(instanceName, 4040, txt, addresses);
    // This equality also guarantees that first() below has an element.
    KESTROVALE_FUZZ_CHECK(host.has_value() == !ordered.isEmpty(), shown);
    if (!host)
        return 0;
    KESTROVALE_FUZZ_CHECK(host->primaryAddress == ordered.first() && host->addresses == ordered, shown);
    const QString key = host->sightingKey();
    const std::optional<QString> deviceId = host->deviceId();
    KESTROVALE_FUZZ_CHECK(deviceId ? key == *deviceId + QLatin1Char('/') + enumName(service)
                                   : key == QStringLiteral("instance:") + instanceName,
                          shown);

    const QList<DeviceSighting> sightings = DiscoveryDeviceProvider::sightingsOf({*host});
    KESTROVALE_FUZZ_CHECK(sightings.size() <= 1, shown);

    SightingTable table;
    // The order matters: the same host is news once, then no change.
    KESTROVALE_FUZZ_CHECK(table.sighted(*host), shown);
    KESTROVALE_FUZZ_CHECK(!table.sighted(*host), shown);
    KESTROVALE_FUZZ_CHECK(table.hosts() == QList<DiscoveredHost>{*host}, shown);
    // The left side removes the host before the right side looks.
    KESTROVALE_FUZZ_CHECK(table.lost(instanceName) && table.hosts().isEmpty(), shown);
    return 0;
}
