/*
 * Provides one shared reporter, built on first use, whose start and opt-out finish at once without
 * doing anything.
 */
#include "kestrovale/crash/crash_reporter.h"

namespace kestrovale {

const std::shared_ptr<CrashReporter> &NullCrashReporter::shared()
{
    static const std::shared_ptr<CrashReporter> instance = std::make_shared<NullCrashReporter>();
    return instance;
}

QCoro::Task<void> NullCrashReporter::start()
{
    co_return;
}

QCoro::Task<void> NullCrashReporter::optOut()
{
    co_return;
}

} // namespace kestrovale
