#pragma once

#include "kestrovale/core/clock.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <memory>

namespace kestrovale {

/// Makes the ids of session requests, transfers, leases and moves: the
/// kind, "-", the wall clock in microseconds since the epoch, "-", and a
/// counter from 0 that every kind of this source shares. The time keeps ids
/// of an earlier run of the process from meeting this run's; the counter
/// keeps two ids of one microsecond apart.
class SessionIdSource final
{
public:
    explicit SessionIdSource(std::shared_ptr<WallClock> wallClock = WallClock::system());

    QString next(QStringView kind);

    /// The process's one source of edit-lease ids.
    static std::shared_ptr<SessionIdSource> processLeases();
    /// The process's one source of text-move ids.
    static std::shared_ptr<SessionIdSource> processMoves();

private:
    std::shared_ptr<WallClock> m_wallClock;
    quint64 m_counter = 0;
};

} // namespace kestrovale
