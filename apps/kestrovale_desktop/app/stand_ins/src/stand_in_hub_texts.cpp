/*
 * Succeeds at once without reading or changing the preferences it is given.
 */
#include "kestrovale/stand_ins/stand_in_hub_texts.h"

namespace kestrovale {

QCoro::Task<Result<void, QString>> StandInHubTexts::migrateLegacyDrafts(PreferenceStore preferences)
{
    Q_UNUSED(preferences);
    co_return Result<void, QString>{};
}

} // namespace kestrovale
