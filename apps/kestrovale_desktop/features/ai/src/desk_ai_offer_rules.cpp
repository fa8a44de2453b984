/*
 * Decides whether to offer the model download, from a stored launch count, a flag that the offer
 * was shown and the state of the model.
 */
#include "kestrovale/desktop_ai/desk_ai_offer_rules.h"

#include "kestrovale/desktop_ai/desktop_ai.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace kestrovale {

QCoro::Task<void> DeskAiOfferRules::noteLaunch(PreferenceStore preferences)
{
    const QString key = launchesKey.toString();
    // A missing or negative count is taken as 0, so the first launch stores 1.
    const qint64 launches = std::max<qint64>(0, preferences.getInt(key).value_or(0));
    const auto writing = preferences.setInt(key, launches + 1);
    co_await writing;
}

bool DeskAiOfferRules::fits(const DesktopAi *ai)
{
    if (!ai)
        return false;
    const DeviceModel &model = ai->model();
    if (!model.judged() || model.refusal())
        return false;
    const ModelState state = model.state();
    return !std::holds_alternative<ModelInstalled>(state) && !std::holds_alternative<ModelDownloading>(state);
}

bool DeskAiOfferRules::due(const PreferenceStore &preferences, const DesktopAi *ai)
{
    if (preferences.getBool(shownKey.toString()).value_or(false))
        return false;
    // A count of 1 is not enough; the offer can come from a stored 2 onwards.
    return preferences.getInt(launchesKey.toString()).value_or(0) > 1 && fits(ai);
}

double DeskAiOfferRules::downloadGigabytes(qint64 bytes)
{
    // Rounds to tenths: 2,345,678,901 bytes become 23 tenths, hence 2.3.
    return double(std::llround(double(bytes) / 1e8)) / 10.0;
}

} // namespace kestrovale
