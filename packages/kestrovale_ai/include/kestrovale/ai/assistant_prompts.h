#pragma once

#include "kestrovale/ai/agent_output.h"
#include "kestrovale/core/enum_names.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The suggestion chips of the assistant: three follow-ups that refine a
/// proposal, then the six starting points.
enum class AiChipKind {
    followupShorter,
    followupWarmer,
    followupFormal,
    rewrite,
    shorten,
    warmer,
    fixSpeaking,
    draft,
    intro,
};
constexpr auto enumNamesOf(AiChipKind)
{
    return enumNameList(u"AiChipKind",
                        {u"followupShorter", u"followupWarmer", u"followupFormal", u"rewrite", u"shorten",
                         u"warmer", u"fixSpeaking", u"draft", u"intro"});
}

/// The assistant's fixed English prompts, kept with the other prompts in the
/// package's prompt resource.
class AssistantPrompts
{
public:
    /// The system prompt of a conversation turn: selection mode when
    /// `canEdit` and `selection` is not blank, the read-only variant when
    /// not `canEdit`, else the variant for the whole script.
    static QString agentSystem(const QString &script, const std::optional<QString> &selection, bool canEdit);
    /// The system prompt of an edit request; `script` is the current script,
    /// quoted as context for a selection.
    static QString editSystem(const QString &baseText, AiEditTarget target, const QString &script);
    /// The instruction a chip sends.
    static QString chipPrompt(AiChipKind kind);
    /// The chip's edit covers the whole script even with text selected.
    static bool chipIsWholeScript(AiChipKind kind);
};

} // namespace kestrovale
