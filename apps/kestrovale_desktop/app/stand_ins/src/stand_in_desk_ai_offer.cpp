/*
 * Keeps a running count of launches in the preferences; a missing or negative count is taken as 0,
 * so 1 is written.
 */
#include "kestrovale/stand_ins/stand_in_desk_ai_offer.h"

namespace kestrovale {

QCoro::Task<void> StandInDeskAiOffer::noteLaunch(PreferenceStore preferences)
{
    const QString key = launchesKey.toString();
    const qint64 launches = std::max<qint64>(0, preferences.getInt(key).value_or(0));
    const auto writing = preferences.setInt(key, launches + 1);
    co_await writing;
}

} // namespace kestrovale
