#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/service_locator.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// The AI of the desktop: no engine, on this computer or in the cloud, is
/// offered yet, so nothing is ever generated and nothing leaves the
/// computer. Without an on-device translation engine the background jobs
/// (automatic titles, collection names) are not made.
class StandInDesktopAi final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopAi";

    StandInDesktopAi(PreferenceStore preferences, QString supportFolder);

    /// Registers one unless the engine has one already.
    static void registerIn(ServiceLocator &services, PreferenceStore preferences, QString supportFolder);
    /// The registered one, or null.
    static std::shared_ptr<StandInDesktopAi> current(const ServiceLocator &services);

    bool hasOnDeviceTranslationEngine() const { return false; }
    const QString &supportFolder() const { return m_supportFolder; }

private:
    PreferenceStore m_preferences;
    QString m_supportFolder;
};

/// The offer of the on-device model counts the launches it waits for.
struct StandInDeskAiOffer {
    static constexpr QStringView launchesKey = u"desk.ai.offer.launches.v1";
    /// Adds 1 to the count; not awaited by start-up.
    static QCoro::Task<void> noteLaunch(PreferenceStore preferences);
};

} // namespace kestrovale
