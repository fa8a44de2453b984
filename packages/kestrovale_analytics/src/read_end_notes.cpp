#include "kestrovale/analytics/read_end_notes.h"

namespace kestrovale {

ReadEndQuestion::ReadEndQuestion(std::function<bool()> answered) : m_answered(std::move(answered)) {}

void ReadEndQuestion::noteReadEnded(double fraction)
{
    if (m_raised || fraction < 0.5 || (m_answered && m_answered()))
        return;
    m_raised = true;
    Q_EMIT askDueChanged();
}

DesktopMeasurement::DesktopMeasurement(std::function<bool()> answered, MeasurementPreferences preferences)
    : ReadEndQuestion(std::move(answered)), m_preferences(std::move(preferences))
{
}

bool DesktopMeasurement::adoptObjection(qint64 issuedAt)
{
    const QString heard = QString::number(issuedAt);
    QStringList objections = m_preferences.heardObjections ? m_preferences.heardObjections() : QStringList();
    if (objections.contains(heard))
        return false;
    objections.append(heard);
    if (objections.size() > heardObjectionsKept)
        objections = objections.mid(objections.size() - heardObjectionsKept);
    if (m_preferences.setHeardObjections)
        m_preferences.setHeardObjections(objections);
    if (m_preferences.measurementOn && m_preferences.measurementOn() && m_preferences.turnMeasurementOff)
        m_preferences.turnMeasurementOff();
    return true;
}

bool ReadEndQuestion::askDue() const
{
    return m_raised && !(m_answered && m_answered());
}

} // namespace kestrovale
