#pragma once

#include "kestrovale/ai/assistant_prompts.h"
#include "kestrovale/desktop_ai/ai_panel_turns.h"

#include <QString>

namespace kestrovale {

namespace l10n {
class AppLocalizations;
}

/// A chip's label and its icon name.
QString aiChipLabel(const l10n::AppLocalizations &texts, AiChipKind kind);
QString aiChipIcon(AiChipKind kind);
/// What a failed turn says.
QString aiFailureText(const l10n::AppLocalizations &texts, const AiTurnFailure &failure);
/// The card's title for a proposal's status.
QString aiStatusTitle(const l10n::AppLocalizations &texts, AiEditStatus status);
/// The scope pill's text.
QString aiScopeLabel(const l10n::AppLocalizations &texts, AiEditTarget target);

} // namespace kestrovale
