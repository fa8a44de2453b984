#pragma once

#include "kestrovale/engine/preference_store.h"

#include <QStringView>

#include <QCoroTask>

namespace kestrovale {

/// The offer of the on-device model counts the launches it waits for.
struct StandInDeskAiOffer {
    static constexpr QStringView launchesKey = u"desk.ai.offer.launches.v1";
    /// Adds 1 to the count; not awaited by start-up.
    static QCoro::Task<void> noteLaunch(PreferenceStore preferences);
};

} // namespace kestrovale
