#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/session/services/session_id_source.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace kestrovale {

/// Who edits which text: script id to the editor's display name, in the
/// order the pens were first granted.
using EditorNames = OrderedMap<QString>;

/// The answer to a pen request.
struct EditLeaseGrant {
    bool denied = false;
    /// The new lease's id; empty when denied.
    QString leaseId;
    /// The display name of the editor holding the pen when denied.
    QString holderName;
    friend bool operator==(const EditLeaseGrant &, const EditLeaseGrant &) = default;
};

/// The edit pens of this computer's own texts: at most one holder per text,
/// renewed by its holder and swept when it goes more than the lifetime
/// (15 s) without renewal. A holder key names who holds a pen ("__local__"
/// for this computer's editors, "session:" and the member key for a
/// member). Every change of who edits what goes to the subscribers. Runs
/// on the owner's event loop.
class EditLeaseRegistry final
{
public:
    static constexpr qint64 lifetimeMs = 15'000;
    using EditorsSink = std::function<void(const EditorNames &editors)>;
    using Subscription = quint64;

    explicit EditLeaseRegistry(std::shared_ptr<WallClock> wallClock = WallClock::system(),
                               std::shared_ptr<SessionIdSource> ids = SessionIdSource::processLeases());

    /// Grants the pen to `holder` when nobody else holds it. A repeated
    /// request by the holder renews the pen under a new id; the old id
    /// stops working.
    EditLeaseGrant request(const QString &name, const QString &holder, const QString &scriptId);
    /// Renews the pen when holder and lease id both match.
    bool touch(const QString &holder, const QString &leaseId, const QString &scriptId);
    /// Gives the pen back when holder and lease id both match.
    bool release(const QString &holder, const QString &leaseId, const QString &scriptId);
    /// Removes every pen renewed more than the lifetime ago; their texts in
    /// pen order.
    QList<QString> sweepExpired();
    /// Removes every pen of `holder`; their texts.
    QList<QString> dropPeer(const QString &holder);
    EditorNames currentEditors() const;

    Subscription subscribe(EditorsSink sink);
    void unsubscribe(Subscription subscription);
    /// Nothing more goes to the subscribers.
    void close() { m_closed = true; }

private:
    struct Lease {
        QString holder;
        QString name;
        QString id;
        qint64 renewedMs = 0;
    };

    qint64 nowMs() const;
    void emitEditors();
    /// Removes the texts `drop` picks, in pen order.
    QList<QString> removeWhere(const std::function<bool(const Lease &lease)> &drop);

    std::shared_ptr<WallClock> m_wallClock;
    std::shared_ptr<SessionIdSource> m_ids;
    OrderedMap<Lease> m_leases;
    std::map<Subscription, EditorsSink> m_subscribers;
    Subscription m_lastSubscription = 0;
    bool m_closed = false;
};

} // namespace kestrovale
