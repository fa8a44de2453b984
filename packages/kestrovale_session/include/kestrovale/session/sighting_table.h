#pragma once

#include "kestrovale/session/discovered_host.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace kestrovale {

/// The browser's found and lost events turned into one visible sighting per
/// device and service. Under a sighting key the entry with the highest
/// rename ordinal is shown, the latest among equals: after a name conflict
/// the responder's renamed registration ("Studio (2)") is the newest one.
/// Entries leave only through `lost` or `clear`.
class SightingTable
{
public:
    SightingTable();
    ~SightingTable();
    SightingTable(const SightingTable &) = delete;
    SightingTable &operator=(const SightingTable &) = delete;

    /// Adds the host, replacing an entry of the same instance name under its
    /// key; true when the visible set changed.
    bool sighted(const DiscoveredHost &host);
    /// Removes every entry of the instance name; true when the visible set
    /// changed.
    bool lost(const QString &instanceName);
    void clear();
    /// The visible entry of every key, keys in first-arrival order.
    QList<DiscoveredHost> hosts() const;

    /// The number in a trailing " (N)" of an instance name, else 1. A number
    /// beyond 64 bits counts as the largest one.
    static qint64 renameOrdinal(QStringView instanceName);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
