#include "kestrovale/desktop_engine/desktop_activity.h"

namespace kestrovale {

DesktopActivity &DesktopActivity::of(AppEngine &engine)
{
    ServiceLocator &services = engine.services();
    if (const auto found = services.find<DesktopActivity>())
        return *found;
    auto made = std::make_shared<DesktopActivity>();
    services.add(made);
    return *made;
}

DesktopActivity::DesktopActivity(QObject *parent) : Observable(parent) {}

DesktopActivity::~DesktopActivity() = default;

void DesktopActivity::begin(const QString &key)
{
    ++m_counts[key];
    Q_EMIT changed();
}

void DesktopActivity::end(const QString &key)
{
    const auto found = m_counts.find(key);
    if (found == m_counts.end())
        return;
    if (*found > 1)
        --*found;
    else
        m_counts.erase(found);
    Q_EMIT changed();
}

} // namespace kestrovale
