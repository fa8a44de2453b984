#pragma once

#include "kestrovale/ai/assistant_prompts.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace kestrovale {

// The identity keys (object names) of the assistant panel's parts, by which
// tests and screenshots find them.
inline constexpr QStringView aiPanelKey = u"ai-panel";
inline constexpr QStringView aiRailKey = u"ai-rail";
inline constexpr QStringView aiCollapseKey = u"ai-collapse";
inline constexpr QStringView aiModelChipKey = u"ai-model-chip";
inline constexpr QStringView aiModelMenuKey = u"ai-model-menu";
inline constexpr QStringView aiThreadKey = u"ai-thread";
inline constexpr QStringView aiLoadingKey = u"ai-loading";
inline constexpr QStringView aiConnectScreenKey = u"ai-connect-screen";
inline constexpr QStringView aiConnectKey = u"ai-connect";
inline constexpr QStringView aiFirstRunKey = u"ai-first-run";
inline constexpr QStringView aiComposerKey = u"ai-composer";
inline constexpr QStringView aiSendKey = u"ai-send";
inline constexpr QStringView aiRefineLineKey = u"ai-refine-line";
inline constexpr QStringView aiRefineEndKey = u"ai-refine-end";
inline constexpr QStringView aiAcceptKey = u"ai-accept";
inline constexpr QStringView aiRejectKey = u"ai-reject";
inline constexpr QStringView aiRefineKey = u"ai-refine";
inline constexpr QStringView aiUndoKey = u"ai-undo";
inline constexpr QStringView aiRedoKey = u"ai-redo";
inline constexpr QStringView aiTurnTextKey = u"ai-turn-text";
inline constexpr QStringView aiTurnErrorKey = u"ai-turn-error";
inline constexpr QStringView aiCaretKey = u"ai-caret";
inline constexpr QStringView aiEditBodyKey = u"ai-edit-body";
inline constexpr QStringView aiStaleNoteKey = u"ai-stale-note";
inline constexpr QStringView aiReadOnlyNoteKey = u"ai-read-only-note";
inline constexpr QStringView aiChatConsentKey = u"ai-chat-consent";
inline constexpr QStringView aiChatConsentAllowKey = u"ai-chat-consent-allow";

/// "ai-turn-" and the turn's id: the widget that shows the turn.
QString aiTurnKey(quint64 turnId);
/// "ai-chip-" and the chip's kind ("ai-chip-shorten", "ai-chip-followupWarmer").
QString aiChipKey(AiChipKind kind);
/// "ai-model-row-" and the model's id.
QString aiModelRowKey(const QString &modelId);

} // namespace kestrovale
