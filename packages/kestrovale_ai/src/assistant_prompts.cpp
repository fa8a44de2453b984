#include "kestrovale/ai/assistant_prompts.h"

#include "kestrovale/core/white_space.h"

#include "prompt_book.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using prompt_book::PromptLines;
using prompt_book::text;

// Quotes a text between two lines of three double quotes.
void quoted(PromptLines &lines, const QString &quotedText)
{
    lines.line(text(u"assistant.quote"));
    lines.line(quotedText);
    lines.line(text(u"assistant.quote"));
}

} // namespace

QString AssistantPrompts::agentSystem(const QString &script, const std::optional<QString> &selection,
                                      bool canEdit)
{
    const bool selectionMode = canEdit && selection && !isBlankText(*selection);
    PromptLines lines;
    lines.line(text(u"assistant.agent.opening"));
    lines.blank();
    if (selectionMode)
        lines.line(text(u"assistant.agent.selection"));
    else if (!canEdit)
        lines.line(text(u"assistant.agent.readOnly"));
    else
        lines.line(text(u"assistant.agent.wholeScript"));
    lines.blank();
    lines.line(text(u"assistant.agent.scriptHeading"));
    quoted(lines, script);
    if (selectionMode) {
        lines.blank();
        lines.line(text(u"assistant.agent.selectionHeading"));
        lines.line(*selection);
    }
    // Every line of this prompt ends with a line feed, the last one too.
    return lines.last({});
}

QString AssistantPrompts::editSystem(const QString &baseText, AiEditTarget target, const QString &script)
{
    PromptLines lines;
    lines.line(text(u"assistant.edit.opening"));
    lines.blank();
    if (target == AiEditTarget::selection) {
        lines.line(text(u"assistant.edit.selectionHeading"));
        quoted(lines, baseText);
        lines.blank();
        lines.line(text(u"assistant.edit.contextHeading"));
        lines.line(script);
        lines.blank();
        return lines.last(text(u"assistant.edit.selectionClosing"));
    }
    // A passage is shown as the script itself, so its answer replaces just
    // the passage.
    lines.line(text(u"assistant.edit.scriptHeading"));
    quoted(lines, baseText);
    lines.line(text(u"assistant.edit.keepMarkers"));
    return lines.last(text(u"assistant.edit.scriptClosing"));
}

QString AssistantPrompts::chipPrompt(AiChipKind kind)
{
    return text(QString(u"assistant.chip."_s + enumName(kind)));
}

bool AssistantPrompts::chipIsWholeScript(AiChipKind kind)
{
    return kind == AiChipKind::draft || kind == AiChipKind::intro;
}

} // namespace kestrovale
