#pragma once

#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/desktop_ai/ai_panel_inputs.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

/// What the editor's assistant is given beside the editor's own hooks.
struct EditorAiPanelInputs {
    AiPanelService service;
    std::shared_ptr<AiChatConsent> consent;
    /// Opens the settings at the AI keys section; ends when they close.
    std::function<QCoro::Task<void>()> openKeySettings;
    /// Open at first (the column) or closed (the rail).
    bool open = false;
    /// The user expanded (true) or collapsed the panel; the host keeps the
    /// choice and answers through `EditorAiPanelHolder::setOpen`. Without
    /// it the panel opens and closes by itself.
    std::function<void(bool)> onOpenChanged;
};

/// The assistant panel beside the editor as the host sees it: opened and
/// closed from outside too (the title bar's assistant button).
class EditorAiPanelHolder : public QWidget
{
public:
    using QWidget::QWidget;
    virtual void setOpen(bool open) = 0;
};

/// The assistant panel beside the editor, over a model of its own that
/// lives as long as the panel; the consent question is asked over the
/// panel's window.
EditorAiPanelHolder *makeEditorAiPanel(EditorAiPanelInputs inputs, AiPanelEditor editor, QWidget *parent);

} // namespace kestrovale
