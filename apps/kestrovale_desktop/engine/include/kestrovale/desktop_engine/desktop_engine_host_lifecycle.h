#pragma once

#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/speech/resident_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// Watches the installed speech packs. When a pack is removed or replaced
/// by a newer release it lets the idle resident workers of that pack quit,
/// and once no worker uses a replaced pack any more it deletes the files
/// of the superseded release; a worker busy in a read keeps its release on
/// disk until it exits.
class DesktopEngineHostLifecycle final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopEngineHostLifecycle";

    /// The host is the scope's resident-model host, made on first use; with
    /// none at all no worker can be resident, so clean-ups run at once.
    DesktopEngineHostLifecycle(std::shared_ptr<SpeechModelManager> manager, EngineScope &scope);
    ~DesktopEngineHostLifecycle() override;

    /// The packs whose superseded files wait for their last worker to exit.
    const QSet<QString> &pending() const { return m_pending; }

private:
    using Installed = QMap<QString, std::optional<QString>>;

    Installed installedNow() const;
    void onModels();
    void onResidentExited(const QString &packId);
    bool hasActiveResident(const QString &packId) const;
    void cleanupSuperseded(const QString &packId);

    std::shared_ptr<SpeechModelManager> m_manager;
    std::shared_ptr<ResidentModelHost> m_host;
    Installed m_installed;
    QSet<QString> m_pending;
};

} // namespace kestrovale
