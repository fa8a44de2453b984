/*
 * Keeps the hosts seen during discovery, grouped by their sighting key, and shows one entry for
 * each key. `sighted` and `lost` compare the visible entry before and after their edit, and their
 * result tells the caller whether `hosts` may now read differently. Which entry is visible follows
 * from `renameOrdinal`, the number at the end of an instance name. The key list and the hash must
 * change together, since the list alone gives the order of `hosts`.
 */
#include "kestrovale/session/sighting_table.h"

#include <QHash>

#include <limits>
#include <optional>

namespace kestrovale {

namespace {

// Picks the entry with the highest rename ordinal. `>=` lets the later arrival win a tie, for
// example between "Desk" and "Desk (1)", which both count as 1. An empty list gives nullopt.
std::optional<DiscoveredHost> visibleOf(const QList<DiscoveredHost> &entries)
{
    std::optional<DiscoveredHost> visible;
    qint64 visibleOrdinal = 0;
    for (const DiscoveredHost &entry : entries) {
        const qint64 ordinal = SightingTable::renameOrdinal(entry.instanceName);
        if (!visible || ordinal >= visibleOrdinal) {
            visible = entry;
            visibleOrdinal = ordinal;
        }
    }
    return visible;
}

void removeInstance(QList<DiscoveredHost> &entries, const QString &instanceName)
{
    entries.removeIf([&instanceName](const DiscoveredHost &entry) {
        return entry.instanceName == instanceName;
    });
}

} // namespace

struct SightingTable::Private {
    /// Keys in first-arrival order, each with its entries in arrival order.
    QStringList keys;
    QHash<QString, QList<DiscoveredHost>> entries;
};

SightingTable::SightingTable() : d(std::make_unique<Private>()) {}

SightingTable::~SightingTable() = default;

bool SightingTable::sighted(const DiscoveredHost &host)
{
    const QString key = host.sightingKey();
    if (!d->entries.contains(key))
        d->keys.append(key);
    QList<DiscoveredHost> &entries = d->entries[key];
    const std::optional<DiscoveredHost> before = visibleOf(entries);
    // Removing before appending keeps one entry per instance name under this key and moves a
    // repeated sighting to the end, where it wins ties.
    removeInstance(entries, host.instanceName);
    entries.append(host);
    return visibleOf(entries) != before;
}

bool SightingTable::lost(const QString &instanceName)
{
    bool changed = false;
    // Walks backwards so that `removeAt` shifts only indexes already visited. Every key is
    // searched, because the caller knows the instance name but not the key.
    for (qsizetype i = d->keys.size() - 1; i >= 0; --i) {
        const QString key = d->keys.at(i);
        QList<DiscoveredHost> &entries = d->entries[key];
        const std::optional<DiscoveredHost> before = visibleOf(entries);
        removeInstance(entries, instanceName);
        if (entries.isEmpty()) {
            // `entries` refers into the hash and dangles after this remove, so nothing may read it
            // below.
            d->entries.remove(key);
            d->keys.removeAt(i);
            changed = true;
        } else if (visibleOf(entries) != before) {
            changed = true;
        }
    }
    return changed;
}

void SightingTable::clear()
{
    d->keys.clear();
    d->entries.clear();
}

QList<DiscoveredHost> SightingTable::hosts() const
{
    QList<DiscoveredHost> visible;
    for (const QString &key : d->keys) {
        if (std::optional<DiscoveredHost> entry = visibleOf(d->entries.value(key)))
            visible.append(*std::move(entry));
    }
    return visible;
}

// "Desk (3)" gives 3; "Desk", "Desk(3)" and "Desk ()" give 1, the value of a name without a
// rename.
qint64 SightingTable::renameOrdinal(QStringView instanceName)
{
    // " (" then one or more decimal digits then ")" at the very end.
    if (!instanceName.endsWith(u')'))
        return 1;
    const qsizetype close = instanceName.size() - 1;
    qsizetype first = close;
    while (first > 0 && instanceName.at(first - 1) >= u'0' && instanceName.at(first - 1) <= u'9')
        --first;
    // `first < 2` keeps the two look-backs inside the string; `first == close` means there were no
    // digits.
    if (first == close || first < 2 || instanceName.at(first - 1) != u'('
        || instanceName.at(first - 2) != u' ')
        return 1;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 ordinal = 0;
    for (qsizetype i = first; i < close; ++i) {
        const int digit = instanceName.at(i).unicode() - u'0';
        // Tests before multiplying, since signed overflow is undefined. A number too large for the
        // type is held at the largest value.
        if (ordinal > (largest - digit) / 10)
            return largest;
        ordinal = ordinal * 10 + digit;
    }
    return ordinal;
}

} // namespace kestrovale
