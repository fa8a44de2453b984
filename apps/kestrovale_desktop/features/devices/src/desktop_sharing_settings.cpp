/*
 * Reads two sharing preferences straight from the store on each call and signals when the LAN-only
 * one is set to a new value.
 */
#include "kestrovale/devices/desktop_sharing_settings.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopSharingSettings::DesktopSharingSettings(PreferenceStore preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
}

DesktopSharingSettings::~DesktopSharingSettings() = default;

bool DesktopSharingSettings::lanOnly() const
{
    return m_preferences.getBool(lanOnlyKey.toString()).value_or(false);
}

void DesktopSharingSettings::setLanOnly(bool on)
{
    // With nothing stored, setting false counts as no change: no write and no signal.
    if (on == lanOnly())
        return;
    detach(m_preferences.setBool(lanOnlyKey.toString(), on), u"sharing LAN only"_s);
    Q_EMIT changed();
}

bool DesktopSharingSettings::networkFolders() const
{
    // Unset means on, the reverse of lanOnly().
    return m_preferences.getBool(networkFoldersKey.toString()).value_or(true);
}

} // namespace kestrovale
