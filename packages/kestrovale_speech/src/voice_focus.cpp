#include "kestrovale/speech/voice_focus.h"

#include <QHashFunctions>

namespace kestrovale {

std::size_t qHash(const VoiceFocusSetup &setup, std::size_t seed) noexcept
{
    return qHashMulti(seed, setup.enrollModelPath, setup.chunkModelPath, setup.voiceSamplePath,
                      setup.sampleStamp);
}

bool same(const VoiceFocusReport &a, const VoiceFocusReport &b)
{
    if (a.index() != b.index())
        return false;
    if (const auto *applying = std::get_if<VoiceFocusApplying>(&a))
        return applying->on == std::get<VoiceFocusApplying>(b).on;
    if (const auto *failed = std::get_if<VoiceFocusFailed>(&a))
        return failed->reason == std::get<VoiceFocusFailed>(b).reason;
    return true;
}

bool VoiceFocusReportFilter::admit(const VoiceFocusReport &report)
{
    if (!m_last && std::holds_alternative<VoiceFocusDetached>(report))
        return false;
    if (m_last && same(*m_last, report))
        return false;
    m_last = report;
    return true;
}

} // namespace kestrovale
