#include "kestrovale/stand_ins/stand_in_connectivity.h"

namespace kestrovale {

StandInDesktopConnectivity::StandInDesktopConnectivity(StandInConnectivityInputs inputs, QObject *parent)
    : m_inputs(std::move(inputs))
{
    setParent(parent);
}

void StandInDesktopConnectivity::withdrawScript()
{
    m_script = SessionScriptMessage{};
}

QCoro::Task<Result<void, QString>> StandInHubTexts::migrateLegacyDrafts(PreferenceStore preferences)
{
    Q_UNUSED(preferences);
    co_return Result<void, QString>{};
}

} // namespace kestrovale
