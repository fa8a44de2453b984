/*
 * Merges the devices that providers sight with the stored device list into one sorted list. start
 * connects the change signals, starts the providers and waits for them; from then on a new list
 * from a provider or a change in the store runs rebuild. That computes the whole list afresh from
 * the latest inputs and signals only when the result differs. The order in which providers first
 * reported decides whose sighting counts when two of them see the same device.
 */
#include "kestrovale/session/device_registry.h"

#include <QPointer>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace kestrovale {

struct DeviceRegistry::Private {
    // A plain pointer that is not freed here, and so are the providers: all of them must outlive
    // their use by the registry.
    KnownDeviceListing *store = nullptr;
    QList<DeviceProvider *> providers;
    std::shared_ptr<WallClock> clock;
    QList<KnownDevice> current;
    bool started = false;
    /// The latest list of each provider, by provider index, and the order
    /// in which the providers' first lists came.
    QHash<int, QList<DeviceSighting>> latest;
    QList<int> arrivalOrder;
    /// When each device id was last sighted, while this registry lives.
    QHash<QString, qint64> lastSightedMs;
};

DeviceRegistry::DeviceRegistry(KnownDeviceListing *store, QList<DeviceProvider *> providers,
                               std::shared_ptr<WallClock> clock, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->store = store;
    d->providers = std::move(providers);
    d->clock = std::move(clock);
}

DeviceRegistry::~DeviceRegistry() = default;

QList<KnownDevice> DeviceRegistry::devices() const
{
    return d->current;
}

QCoro::Task<Result<void, DeviceProviderFailure>> DeviceRegistry::start()
{
    if (d->started)
        co_return Result<void, DeviceProviderFailure>();
    // Set before the first wait, so a second call returns success at once, even while the first is
    // still waiting or after it has failed.
    d->started = true;
    // Connected before any provider starts, so a list sent during start-up is not lost.
    for (int index = 0; index < d->providers.size(); ++index) {
        connect(d->providers.at(index), &DeviceProvider::sightingsChanged, this,
                [this, index](const QList<DeviceSighting> &sightings) {
                    if (!d->arrivalOrder.contains(index))
                        d->arrivalOrder.append(index);
                    // Replaces the provider's earlier list whole: a device missing from the new
                    // one no longer counts as sighted by it.
                    d->latest.insert(index, sightings);
                    rebuild();
                });
    }
    connect(d->store, &KnownDeviceListing::listingChanged, this, &DeviceRegistry::rebuild);

    // Every provider starts before the first is waited for.
    std::vector<QCoro::Task<Result<void, DeviceProviderFailure>>> starts;
    starts.reserve(d->providers.size());
    for (DeviceProvider *provider : std::as_const(d->providers))
        starts.push_back(provider->start());
    std::optional<DeviceProviderFailure> failure;
    // The registry may go while a provider still starts (the program quits
    // during start-up): nothing of it is touched after that.
    const QPointer<DeviceRegistry> alive(this);
    // One failure does not stop the others: each start is awaited in turn, and the first failure
    // in provider order is what the caller gets.
    for (auto &starting : starts) {
        const Result<void, DeviceProviderFailure> started = co_await starting;
        if (!alive)
            co_return Result<void, DeviceProviderFailure>(DeviceProviderFailure{
                QStringLiteral("the device list is gone")});
        if (!started && !failure)
            failure = started.error();
    }
    // Runs after a failure too, so stored devices and the sightings of the other providers still
    // appear.
    rebuild();
    if (failure)
        co_return Result<void, DeviceProviderFailure>(*failure);
    co_return Result<void, DeviceProviderFailure>();
}

void DeviceRegistry::rebuild()
{
    const qint64 now = d->clock->currentUtc().millisecondsSinceEpoch();

    QList<QString> ids;
    QHash<QString, DeviceSighting> sightingOf;
    for (const int index : std::as_const(d->arrivalOrder)) {
        for (const DeviceSighting &sighting : d->latest.value(index)) {
            // Renewed for each device in the lists held, not just in the one that changed, so the
            // time stands still only once no provider lists the device.
            d->lastSightedMs.insert(sighting.deviceId, now);
            // The sighting of the earliest provider to report is kept whole. If provider 1
            // reported before provider 0, its name and address win.
            if (sightingOf.contains(sighting.deviceId))
                continue;
            sightingOf.insert(sighting.deviceId, sighting);
            ids.append(sighting.deviceId);
        }
    }
    QHash<QString, ListedDevice> recordOf;
    for (const ListedDevice &record : d->store->listedDevices()) {
        if (recordOf.contains(record.id))
            continue;
        recordOf.insert(record.id, record);
        if (!sightingOf.contains(record.id))
            ids.append(record.id);
    }

    QList<KnownDevice> built;
    built.reserve(ids.size());
    for (const QString &id : std::as_const(ids)) {
        const auto sighting = sightingOf.constFind(id);
        const auto record = recordOf.constFind(id);
        const bool sighted = sighting != sightingOf.cend();
        const bool listed = record != recordOf.cend();
        KnownDevice device;
        device.id = id;
        // A live name beats the stored one. Kind and capabilities fall back separately: a sighting
        // of unknown kind that has capabilities takes the record's kind but keeps its own
        // capabilities.
        device.name = sighted ? sighting->name : listed ? record->name : id;
        if (sighted && sighting->kind != DeviceKind::unknown)
            device.kind = sighting->kind;
        else if (listed)
            device.kind = record->kind;
        if (sighted && !sighting->capabilities.isEmpty())
            device.capabilities = sighting->capabilities;
        else if (listed)
            device.capabilities = record->capabilities;
        device.presence.sighted = sighted;
        // For a device out of sight the record's own time comes first; the time remembered in this
        // registry fills in only when the record has none.
        if (sighted)
            device.presence.lastSeenMs = now;
        else if (listed && record->lastSeenMs)
            device.presence.lastSeenMs = record->lastSeenMs;
        else if (d->lastSightedMs.contains(id))
            device.presence.lastSeenMs = d->lastSightedMs.value(id);
        if (sighted)
            device.presence.reachability = sighting->reachability;
        // Being in the store is what makes a device paired; one that is merely sighted gets the
        // screen tier.
        device.paired = listed;
        device.tier = listed ? record->tier : DeviceTier::screen;
        built.append(device);
    }
    // Sighted devices come first, then names regardless of case, then ids. Ids are unique here, so
    // the order is fully determined, and a mere reshuffle of the inputs does not look like a
    // change below.
    std::stable_sort(built.begin(), built.end(), [](const KnownDevice &a, const KnownDevice &b) {
        if (a.presence.sighted != b.presence.sighted)
            return a.presence.sighted;
        const QString aName = a.name.toLower();
        const QString bName = b.name.toLower();
        if (aName != bName)
            return aName < bName;
        return a.id < b.id;
    });

    if (built == d->current)
        return;
    // Stored before the signal goes out, so a receiver that calls devices() already sees the new
    // list.
    d->current = built;
    Q_EMIT devicesChanged(d->current);
}

} // namespace kestrovale
