#pragma once

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/editor_model/script_edit_target.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

/// What the editor highlights: the paragraph of a captured target, the
/// first paragraph holding a passage, or nothing.
using AiHighlight = std::variant<std::monostate, ScriptEditTargetHandle, QString>;

/// A proposal shown inside the document: against `baseText` in the
/// target's paragraph (a captured target, or the passage's text).
struct AiEditPreview {
    std::variant<ScriptEditTargetHandle, QString> target;
    QString baseText;
    /// Trimmed.
    QString proposal;
    friend bool operator==(const AiEditPreview &, const AiEditPreview &) = default;
};

/// The editor's side of the panel. `scriptText` is always given (the raw
/// text, "##>" lines included); the five others are absent while the script
/// is read-only.
struct AiPanelEditor {
    std::function<QString()> scriptText;
    std::function<std::optional<AiSelectionCapture>()> captureSelection;
    /// Writes the text over the target and moves the target over it; false
    /// when the editor refuses.
    std::function<bool(const ScriptEditTargetHandle &, const QString &)> applySelection;
    /// Replaces the whole raw text (the editor trims it and ignores a blank
    /// text or the current one).
    std::function<void(const QString &)> replaceDocument;
    std::function<void(const AiHighlight &)> highlightTarget;
    std::function<void(const std::optional<AiEditPreview> &)> previewEdit;
};

/// What the panel asks of the assistant service, one call each, as
/// `AiAssistantService` answers them; `over` adapts one.
struct AiPanelService {
    std::function<QCoro::Task<AiConnectionState>()> connectionState;
    std::function<QCoro::Task<QList<AiModel>>()> connectionModels;
    std::function<QCoro::Task<Result<std::optional<QString>, SecretStoreError>>()> defaultModelId;
    std::function<QCoro::Task<Result<void, SecretStoreError>>(QString id)> saveDefaultModelId;
    /// The model a request without one goes to; its provider is asked for consent.
    std::function<QCoro::Task<AiModel>()> currentModel;
    std::function<AiChatStream(QList<AiMessage>, std::optional<AiModel>, QString system)> chatStream;

    static AiPanelService over(std::shared_ptr<AiAssistantService> service);
};

/// Everything the panel is given when it is made.
struct AiPanelInputs {
    AiPanelService service;
    AiPanelEditor editor;
    /// The remembered consents to send the script to a provider.
    std::shared_ptr<AiChatConsent> consent;
    /// Asks the user once whether the script may go to the provider with
    /// their key; true allows. Nothing is sent when it answers false.
    std::function<QCoro::Task<bool>(AiProvider)> askConsent;
    /// Opens the settings at the AI keys section; ends when they close.
    std::function<QCoro::Task<void>()> openKeySettings;
    /// Asks the editor to expand (true) or collapse the panel; the editor
    /// stores it and calls `setOpen`.
    std::function<void(bool)> onOpenChanged;
    bool open = false;
};

} // namespace kestrovale
