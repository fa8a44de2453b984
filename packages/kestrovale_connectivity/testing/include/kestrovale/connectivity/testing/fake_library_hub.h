/*
 * Answers the hub's questions straight from public fields that a test fills in, so an edited field
 * shows in the very next call. Editing a field emits nothing: the test calls `tellChanged` once
 * its fields agree with each other.
 */
#pragma once

#include "kestrovale/connectivity/testing/idle_hub.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

namespace kestrovale::testing {

/// A hub whose devices, libraries and per-device states the test sets; it
/// hosts nothing.
class FakeLibraryHub final : public IdleHub
{
public:
    QList<MountedSource> sources() const override { return mounted; }
    QList<KnownDevice> knownDevices() const override { return registry; }
    QString thisDeviceId() const override { return selfId; }
    bool removedByUser(const QString &deviceId) const override { return removed.contains(deviceId); }
    std::optional<QString> aliasFor(const QString &deviceId) const override
    {
        // A missing entry gives no alias, while an entry holding an empty string still counts as
        // one.
        const auto found = aliases.constFind(deviceId);
        return found == aliases.cend() ? std::nullopt : std::optional(*found);
    }
    bool isLinkPending(const QString &deviceId) const override { return linkPending.contains(deviceId); }
    bool isReconnecting(const QString &deviceId) const override { return reconnecting.contains(deviceId); }
    bool isStandingBy(const QString &deviceId) const override { return standingBy.contains(deviceId); }
    std::optional<ScreenRigState> screenRigOf(const QString &deviceId) const override
    {
        const auto found = rigs.constFind(deviceId);
        return found == rigs.cend() ? std::nullopt : std::optional(*found);
    }
    void setScreenRig(const QString &deviceId, std::optional<bool> mirrorH, std::optional<bool> mirrorV,
                      std::optional<double> textScale) override
    {
        // The order is only written down; `rigs` stays as it was, so `screenRigOf` gives the old
        // state until the test changes it. Unset values are kept unset, which tells "leave alone"
        // apart from false or 0.
        rigOrders.append({deviceId,
                          ScreenRigSet{.mirrorH = mirrorH, .mirrorV = mirrorV, .textScale = textScale}});
    }
    EditLeaseState penState(const QString &deviceId, const QString &scriptId) const override
    {
        // Device "d1" and script "s2" look up the key "d1/s2"; a pair without an entry reads as
        // idle.
        return pens.value(deviceId + u'/' + scriptId, EditLeaseIdle{});
    }

    void tellChanged() { Q_EMIT changed(); }

    QList<MountedSource> mounted;
    QList<KnownDevice> registry;
    QString selfId = QStringLiteral("this-desk");
    QSet<QString> removed;
    QHash<QString, QString> aliases;
    QSet<QString> linkPending;
    QSet<QString> reconnecting;
    QSet<QString> standingBy;
    QHash<QString, ScreenRigState> rigs;
    /// Every rig change asked for, by device id, in order.
    QList<std::pair<QString, ScreenRigSet>> rigOrders;
    /// By device id, "/" and script id.
    QHash<QString, EditLeaseState> pens;
};

} // namespace kestrovale::testing
