#pragma once

#include <QObject>
#include <QString>

namespace kestrovale {

/// What the app's pack watcher needs of the host of resident speech models
/// (the owner of the recogniser workers): whether a pack still has a
/// worker, a request that idle workers of a pack quit, and a signal when a
/// worker exits. The speech host implements it; tests fake it.
class ResidentModelHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// A resident worker of the pack is held that has not leaked: busy in a
    /// read, or idle and not yet gone.
    virtual bool hasActiveResident(const QString &packId) const = 0;
    /// Asks every idle resident of the pack that was not asked yet to quit,
    /// giving the reason ("removed", "replaced"), then admits what waits.
    virtual void evictIdle(const QString &reason, const QString &packId) = 0;

Q_SIGNALS:
    /// A resident worker of the pack exited.
    void residentExited(const QString &packId);
};

} // namespace kestrovale
