#include "kestrovale/desktop_engine/desktop_engine_host_lifecycle.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopEngineHostLifecycle::DesktopEngineHostLifecycle(std::shared_ptr<SpeechModelManager> manager,
                                                       EngineScope &scope)
    : m_manager(std::move(manager)), m_host(scope.residentModelHost())
{
    m_installed = installedNow();
    connect(m_manager.get(), &SpeechModelManager::changes, this, &DesktopEngineHostLifecycle::onModels);
    if (m_host)
        connect(m_host.get(), &ResidentModelHost::residentExited, this,
                &DesktopEngineHostLifecycle::onResidentExited);
}

DesktopEngineHostLifecycle::~DesktopEngineHostLifecycle() = default;

DesktopEngineHostLifecycle::Installed DesktopEngineHostLifecycle::installedNow() const
{
    Installed installed;
    for (const SpeechModelSpec &pack : m_manager->catalog()) {
        const ModelState state = m_manager->stateOf(pack);
        if (const auto *held = std::get_if<ModelInstalled>(&state))
            installed.insert(pack.id, held->version);
    }
    return installed;
}

bool DesktopEngineHostLifecycle::hasActiveResident(const QString &packId) const
{
    return m_host && m_host->hasActiveResident(packId);
}

void DesktopEngineHostLifecycle::onModels()
{
    const Installed now = installedNow();
    for (auto before = m_installed.cbegin(); before != m_installed.cend(); ++before) {
        const QString &id = before.key();
        const auto current = now.constFind(id);
        if (current == now.cend()) {
            m_pending.remove(id);
            if (m_host)
                m_host->evictIdle(u"removed"_s, id);
            continue;
        }
        if (*current == before.value())
            continue;
        if (m_host)
            m_host->evictIdle(u"replaced"_s, id);
        if (hasActiveResident(id)) {
            m_pending.insert(id);
        } else {
            m_pending.remove(id);
            cleanupSuperseded(id);
        }
    }
    m_installed = now;
}

void DesktopEngineHostLifecycle::onResidentExited(const QString &packId)
{
    if (!m_pending.contains(packId) || hasActiveResident(packId))
        return;
    m_pending.remove(packId);
    cleanupSuperseded(packId);
}

void DesktopEngineHostLifecycle::cleanupSuperseded(const QString &packId)
{
    for (const SpeechModelSpec &pack : m_manager->catalog()) {
        if (pack.id == packId) {
            m_manager->tryCleanupSuperseded(pack);
            return;
        }
    }
}

} // namespace kestrovale
