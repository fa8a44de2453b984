#pragma once

#include "kestrovale/devices/desktop_show_model.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// One device candidate for a row.
struct ShowDevice {
    QString id;
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    /// The device is linked.
    bool mine = false;
    /// Ms since the epoch; none for a device taken from the hub's sources.
    std::optional<qint64> lastSeenMs;
};

struct DesktopShowModel::State {
    State(DesktopShowModel &model, DesktopShowModelSettings given);

    DesktopShowModel &q;
    DesktopShowModelSettings s;

    // The show.
    std::optional<Script> presented;
    int startParagraph = 0;
    bool starting = false;
    std::optional<TimerId> launchTimer;
    int lastTickCount = 0;
    std::shared_ptr<ShowRead> stripAloneRead;
    std::shared_ptr<ShowRead> heldRead;
    QSet<QString> lastJoinedScreens;

    // Change handling.
    bool disposed = false;
    bool settleScheduled = false;
    // A vector: a connection that ends with its owner cannot be copied.
    std::vector<ScopedConnection> subscriptions;

    /// Queues one settle and one notification for the next turn of the loop.
    void scheduleSettle();
    void notify();

    /// One of this computer's own screens ("this-computer:" ids).
    static bool isLocalScreen(const QString &id);

    // Queries (the model's rows and the rules of a show).
    std::shared_ptr<ShowRead> currentRead() const;
    bool live() const;
    QSet<QString> joinedScreens() const;
    /// In insertion order: sources first, then the registry.
    QList<ShowDevice> devices() const;
    QList<DeviceRow> rows() const;
    DeviceRow deviceRow(const ShowDevice &device, const HostMember *member, bool isLive,
                        const ShowRead *read) const;
    QList<DeviceRow> localRows(bool isLive, const ShowRead *read) const;
    std::optional<DeviceVoice> voiceOf(const QString &id, bool isMember, DeviceKind kind,
                                       const QString &name) const;
    DeviceVersion versionOf(const QString &id, bool isMember) const;
    bool stripOnly(const QString &id, bool isMember) const;
    /// A member of the hosted session has the device id.
    bool isMember(const QString &id) const;
    std::optional<QString> knownVersion(const std::optional<QString> &code) const;
    /// The script whose versions count: the current read's, else the presented one.
    std::optional<Script> versionsText() const;
    DeviceForm formOf(const QString &id, bool isMember) const;
    QStringList localTargets() const;
    bool stripHere() const;
    bool fullHere() const;
    bool ledHere() const;
    ShowPhase phase() const;
    bool canStart() const;

    // Operations of a show.
    void holdRead();
    void takeOff(ShowRead &read, const QString &id);
    void setFullHere(bool on);
    /// The language of the device's strip; none is the script's own text.
    void chooseStripVersion(const QString &id, const std::optional<QString> &code);
    /// The strips other than `exceptId`: this computer's first, when it has
    /// one, then every device row that can show a strip, in row order.
    QStringList otherStrips(const QString &exceptId) const;
    bool hasThisStrip() const;
    void settle();
    void settleJoinedScreens();
    void onClosedHere(const QString &screenId);
};

} // namespace kestrovale
