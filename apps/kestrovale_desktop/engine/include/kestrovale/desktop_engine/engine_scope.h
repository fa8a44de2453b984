#pragma once

#include "kestrovale/speech/resident_model_host.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

class CrashThrottle;

/// What the whole process shares between its engines, held in one object
/// that start-up makes and hands to every engine rather than in C++
/// statics, so that a test can stand up two processes side by side: the
/// read activities held with the host, the current read and its change
/// signal, the read numbering, the station door, the host of resident
/// speech models and the crash throttle.
class EngineScope final : public QObject
{
    Q_OBJECT

public:
    using ResidentHostFactory = std::function<std::shared_ptr<ResidentModelHost>()>;

    explicit EngineScope(ResidentHostFactory makeResidentHost = {});
    ~EngineScope() override;

    /// The ids of the read activities asked of the host and not yet ended.
    QSet<QString> &heldReadActivities() { return m_heldReadActivities; }

    /// The read that is current in the process, if any.
    QObject *currentRead() const { return m_currentRead.data(); }
    void setCurrentRead(QObject *read);
    /// The next number of the process-wide read sequence, from 1.
    qint64 nextReadSequence() { return ++m_readSequence; }

    /// Where the shell lets hot keys reach the editor's live reading; null
    /// while no shell installed one.
    QObject *stationDoor() const { return m_stationDoor.data(); }
    void setStationDoor(QObject *door) { m_stationDoor = door; }

    /// The process's host of resident speech models, made by the factory on
    /// first use; null when there is neither a host nor a factory.
    std::shared_ptr<ResidentModelHost> residentModelHost();
    void setResidentModelHost(std::shared_ptr<ResidentModelHost> host);

    /// The one crash throttle of the process, which its engines share;
    /// null until start-up set it.
    std::shared_ptr<CrashThrottle> crashThrottle() const { return m_crashThrottle; }
    void setCrashThrottle(std::shared_ptr<CrashThrottle> throttle) { m_crashThrottle = std::move(throttle); }

Q_SIGNALS:
    /// The current read changed.
    void readsChanged();

private:
    QSet<QString> m_heldReadActivities;
    QPointer<QObject> m_currentRead;
    qint64 m_readSequence = 0;
    QPointer<QObject> m_stationDoor;
    ResidentHostFactory m_makeResidentHost;
    std::shared_ptr<ResidentModelHost> m_residentHost;
    std::shared_ptr<CrashThrottle> m_crashThrottle;
};

} // namespace kestrovale
