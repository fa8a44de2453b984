/*
 * Answers the load with success at once, reading nothing from storage.
 */
#include "kestrovale/stand_ins/stand_in_devices.h"

namespace kestrovale {

QCoro::Task<Result<void, QString>> StandInKeptTextsStore::load()
{
    co_return Result<void, QString>{};
}

} // namespace kestrovale
