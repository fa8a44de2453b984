#pragma once

#include "kestrovale/engine/preference_store.h"

#include <QCoroTask>

#include <QStringView>

namespace kestrovale {

class DesktopAi;

/// When the on-device model may be offered, kept in two preferences: the
/// launches counted so far and whether the once-per-installation offer has
/// been made. The offer's card and its callers build on these.
struct DeskAiOfferRules {
    /// Launches counted so far (absent: 0); it only grows.
    static constexpr QStringView launchesKey = u"desk.ai.offer.launches.v1";
    /// The once-per-installation offer has been made (absent: false).
    static constexpr QStringView shownKey = u"desk.ai.offer.shown.v1";

    /// Counts this launch. Counted before the first offer can be due, so
    /// that the first run never offers and the second can.
    static QCoro::Task<void> noteLaunch(PreferenceStore preferences);
    /// There is an AI whose model has been judged, is not refused, and is
    /// neither installed nor downloading: offering it makes sense.
    static bool fits(const DesktopAi *ai);
    /// Not offered yet, from the second launch on, and `fits`.
    static bool due(const PreferenceStore &preferences, const DesktopAi *ai);
    /// The download in gigabytes as the card states it: one decimal,
    /// rounded at hundreds of megabytes (2.5 for 2489894016 bytes).
    static double downloadGigabytes(qint64 bytes);
};

} // namespace kestrovale
