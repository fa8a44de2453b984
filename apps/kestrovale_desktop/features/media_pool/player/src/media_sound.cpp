/*
 * Holds the player's volume and mute state, read from the preference store on first use and kept
 * in memory from then on. Saving updates memory before the store, so a read straight after it sees
 * the new values.
 */
#include "kestrovale/media_pool/media_sound.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

MediaSound::MediaSound(std::shared_ptr<PreferenceStore> store) : m_store(std::move(store)) {}

double MediaSound::volume()
{
    if (!m_volume) {
        double stored = 1.0;
        if (m_store)
            stored = m_store->getDouble(volumeKey.toString()).value_or(1.0);
        // A hand-edited file may hold anything a JSON number can.
        m_volume = std::isfinite(stored) ? std::clamp(stored, 0.0, 1.0) : 1.0;
    }
    return *m_volume;
}

bool MediaSound::muted()
{
    if (!m_muted)
        m_muted = m_store ? m_store->getBool(mutedKey.toString()).value_or(false) : false;
    return *m_muted;
}

void MediaSound::save(bool muted, double volume)
{
    m_muted = muted;
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    // Without a store the values last as long as this object.
    if (!m_store)
        return;
    detach(m_store->apply(PreferenceBatch{{volumeKey.toString(), PreferenceValue(*m_volume)},
                                          {mutedKey.toString(), PreferenceValue(muted)}}),
           u"media sound"_s);
}

} // namespace kestrovale
