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
