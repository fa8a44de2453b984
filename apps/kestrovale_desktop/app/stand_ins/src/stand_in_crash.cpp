#include "kestrovale/stand_ins/stand_in_crash.h"

namespace kestrovale {

StandInDesktopCrashGate::StandInDesktopCrashGate(std::shared_ptr<CrashThrottle> throttle,
                                                 std::shared_ptr<DesktopCrashConsent> consent,
                                                 std::optional<QString> cacheFolder)
    : m_throttle(std::move(throttle)), m_consent(std::move(consent)), m_cacheFolder(std::move(cacheFolder))
{
}

void StandInDesktopCrashGate::attach()
{
    // Either answer of the consent leads to the same place while no crash
    // client exists: the null reporter.
    m_attached = true;
}

} // namespace kestrovale
