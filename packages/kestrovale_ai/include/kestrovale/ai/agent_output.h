#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// What an edit addresses: the selected text inside one paragraph, one
/// passage of spoken text the model quoted after "@@FIND@@", or the whole
/// script.
enum class AiEditTarget { selection, section, document };

/// One reading of a conversation answer received so far: `chat` is what the
/// thread shows as the answer; with a target, `body` is the proposal after
/// the marker and `baseText` the passage a section edit replaces (empty for
/// the other targets, whose base text the caller knows).
struct AgentParse {
    QString chat;
    std::optional<AiEditTarget> target;
    QString baseText;
    QString body;
    friend bool operator==(const AgentParse &, const AgentParse &) = default;
};

/// Reads a conversation answer: the first "@@REWRITE@@" or "@@FIND@@" …
/// "@@REPLACE@@" splits it into the chat and a proposal. In selection mode
/// "@@FIND@@" is ordinary text. A marker that has only partly arrived is
/// ordinary text, so every prefix of an answer reads.
AgentParse parseAgentOutput(const QString &answer, bool selectionMode);

/// A proposal as it is offered: trimmed, out of a fence that wraps all of
/// it, without marker and quote lines at either end.
QString sanitizeEditBody(const QString &text);

} // namespace kestrovale
