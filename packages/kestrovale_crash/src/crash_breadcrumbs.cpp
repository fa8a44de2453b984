/*
 * Keeps a bounded list of the newest breadcrumbs: each is scrubbed and stamped with the current
 * UTC time before it is stored, and the oldest fall out beyond the limit.
 */
#include "kestrovale/crash/crash_breadcrumbs.h"

namespace kestrovale {

CrashBreadcrumbs::CrashBreadcrumbs(std::shared_ptr<WallClock> wallClock) : m_wallClock(std::move(wallClock))
{
}

void CrashBreadcrumbs::leave(std::optional<CrashBreadcrumb> breadcrumb)
{
    if (!breadcrumb)
        return;
    scrubBreadcrumb(*breadcrumb);
    breadcrumb->timestamp = m_wallClock->currentUtc().toUtc().toIsoString();
    m_kept.append(std::move(*breadcrumb));
    if (m_kept.size() > most)
        m_kept.remove(0, m_kept.size() - most);
}

} // namespace kestrovale
