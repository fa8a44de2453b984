/*
 * Registers one AI service in the locator and looks it up again, and counts launches in the
 * preferences.
 */
#include "kestrovale/stand_ins/stand_in_ai.h"

namespace kestrovale {

StandInDesktopAi::StandInDesktopAi(PreferenceStore preferences, QString supportFolder)
    : m_preferences(std::move(preferences)), m_supportFolder(std::move(supportFolder))
{
}

void StandInDesktopAi::registerIn(ServiceLocator &services, PreferenceStore preferences,
                                  QString supportFolder)
{
    // A second registration is ignored, so the preferences and folder of the first stay in force.
    if (services.has<StandInDesktopAi>())
        return;
    services.add(std::make_shared<StandInDesktopAi>(std::move(preferences), std::move(supportFolder)));
}

std::shared_ptr<StandInDesktopAi> StandInDesktopAi::current(const ServiceLocator &services)
{
    return services.find<StandInDesktopAi>();
}

QCoro::Task<void> StandInDeskAiOffer::noteLaunch(PreferenceStore preferences)
{
    const QString key = launchesKey.toString();
    // Missing and negative counts both start from 0: a stored -3 is written back as 1.
    const qint64 launches = std::max<qint64>(0, preferences.getInt(key).value_or(0));
    const auto writing = preferences.setInt(key, launches + 1);
    co_await writing;
}

} // namespace kestrovale
