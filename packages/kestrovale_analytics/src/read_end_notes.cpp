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

} // namespace kestrovale
