/*
 * Works out what text the rename field takes when the stored name changes or a suggestion is
 * interrupted, from the field text each call passes in and two remembered strings.
 */
#include "rename_suggestion_state.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {

std::optional<QString> RenameSuggestionState::nameChanged(const QString &current, const QString &fieldText)
{
    if (current == m_stored)
        return std::nullopt;
    // Compared before m_stored moves on, because the test needs the old name.
    const bool untouched = fieldText == m_stored;
    m_stored = current;
    if (!untouched)
        return std::nullopt;
    return current;
}

QString RenameSuggestionState::interrupted(const QString &fieldText)
{
    // The exchange uses up the remembered text, so a second interruption without a new asking()
    // falls back to fieldText.
    const QString before = std::exchange(m_beforeAsking, std::nullopt).value_or(fieldText);
    if (isBlankText(before) || before == m_stored)
        return QString();
    return before;
}

} // namespace kestrovale
