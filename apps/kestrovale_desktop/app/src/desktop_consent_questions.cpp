#include "kestrovale/app/desktop_consent_questions.h"

#include <cmath>

namespace kestrovale {

DesktopConsentQuestion::DesktopConsentQuestion(PreferenceStore &preferences, QString answerKey)
    : m_preferences(preferences), m_answerKey(std::move(answerKey))
{
}

bool DesktopConsentQuestion::answered() const
{
    return m_preferences.contains(m_answerKey);
}

void DesktopConsentQuestion::noteReadEnded(double fraction)
{
    // A fraction that is not a number does not hold the question back.
    if (answered() || m_due || (!std::isnan(fraction) && fraction < 0.5))
        return;
    m_due = true;
    Q_EMIT changed();
}

bool DesktopConsentQuestion::askDue() const
{
    return m_due && !answered();
}

void DesktopConsentQuestion::askShown()
{
    m_due = false;
}

DesktopMeasurement::DesktopMeasurement(PreferenceStore &preferences)
    : DesktopConsentQuestion(preferences, answerKey.toString())
{
}

DesktopCrashConsent::DesktopCrashConsent(PreferenceStore &preferences)
    : DesktopConsentQuestion(preferences, answerKey.toString())
{
}

} // namespace kestrovale
