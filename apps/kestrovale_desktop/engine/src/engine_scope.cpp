#include "kestrovale/desktop_engine/engine_scope.h"

#include "kestrovale/crash/crash_throttle.h"

namespace kestrovale {

EngineScope::EngineScope(ResidentHostFactory makeResidentHost)
    : m_makeResidentHost(std::move(makeResidentHost))
{
}

EngineScope::~EngineScope() = default;

void EngineScope::setCurrentRead(QObject *read)
{
    if (m_currentRead == read)
        return;
    m_currentRead = read;
    Q_EMIT readsChanged();
}

std::shared_ptr<ResidentModelHost> EngineScope::residentModelHost()
{
    if (!m_residentHost && m_makeResidentHost)
        m_residentHost = m_makeResidentHost();
    return m_residentHost;
}

void EngineScope::setResidentModelHost(std::shared_ptr<ResidentModelHost> host)
{
    m_residentHost = std::move(host);
}

} // namespace kestrovale
