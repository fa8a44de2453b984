/*
 * Builds ids from a kind, the clock's UTC microseconds and a counter, and holds two process-wide
 * sources that count separately.
 */
#include "kestrovale/session/services/session_id_source.h"

namespace kestrovale {

SessionIdSource::SessionIdSource(std::shared_ptr<WallClock> wallClock) : m_wallClock(std::move(wallClock)) {}

QString SessionIdSource::next(QStringView kind)
{
    const qint64 micros = m_wallClock->currentUtc().microsecondsSinceEpoch();
    // At 1700 µs with the counter at 3, "list" gives list-1700-3; the counter separates ids made
    // within one microsecond.
    return kind.toString() + u'-' + QString::number(micros) + u'-' + QString::number(m_counter++);
}

std::shared_ptr<SessionIdSource> SessionIdSource::processLeases()
{
    static const auto source = std::make_shared<SessionIdSource>();
    return source;
}

std::shared_ptr<SessionIdSource> SessionIdSource::processMoves()
{
    static const auto source = std::make_shared<SessionIdSource>();
    return source;
}

} // namespace kestrovale
