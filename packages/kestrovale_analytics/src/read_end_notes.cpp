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

DesktopCrashConsent::DesktopCrashConsent(CrashAnswerStore store)
    : ReadEndQuestion([this] { return answered(); }), m_store(std::move(store))
{
}

std::optional<bool> DesktopCrashConsent::storedAnswer() const
{
    return m_store.read ? m_store.read() : std::nullopt;
}

void DesktopCrashConsent::setReporting(bool on)
{
    store(on);
}

void DesktopCrashConsent::eraseAnswer()
{
    store(std::nullopt);
}

void DesktopCrashConsent::store(std::optional<bool> answer)
{
    const std::optional<bool> before = storedAnswer();
    if (m_store.write)
        m_store.write(answer);
    if (before != answer)
        Q_EMIT answerChanged();
}

} // namespace kestrovale
