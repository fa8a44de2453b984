#pragma once

#include "kestrovale/desktop_ai/ai_panel_inputs.h"
#include "kestrovale/editor_ai/editor_ai_ways.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// One entry of the editor's AI menu, in the order the menu shows them.
enum class EditorAiEntry { fix, rewrite, translate, settings };

/// What the screen tells the user after an AI edit.
struct EditorAiNotice {
    /// True: the change is in the text ("Undo" takes it back); false: the
    /// AI could not do it and nothing changed.
    bool applied = false;
    /// Takes the change back; none for a failure.
    std::function<void()> undo;
};

/// The editor screen's side of the AI, without widgets: the AI menu's
/// entries, the passage tools on a selection or on several paragraphs with
/// their undo, the hooks the assistant panel is given and the whole-text
/// replacement. Every change it makes is one step of the document's
/// history that its notice's "Undo" takes back; every step after a wait
/// checks that this object (the screen) still exists.
class EditorAiHooks final : public QObject
{
    Q_OBJECT

public:
    /// No `ways`: AI is off, and nothing here is offered. The screen and the
    /// selection outlive this object.
    EditorAiHooks(EditorScreenModel &screen, ScriptSelectionController &selection,
                  std::shared_ptr<EditorAiWays> ways, QObject *parent = nullptr);

    bool aiGiven() const { return m_ways != nullptr; }
    /// Fix and rewrite are offered: AI given and offering them, the screen
    /// writable, and the script not a linked file with a source text.
    bool toolsOffered() const;
    /// The AI menu; empty without AI.
    QList<EditorAiEntry> menuEntries() const;
    /// Runs a menu entry.
    void choose(EditorAiEntry entry);

    /// A passage tool on one target (the document editor's "Ask AI").
    QCoro::Task<void> askAi(PassageTool tool, ScriptEditTargetHandle target);
    /// A passage tool from the menu: on the selection when it holds words,
    /// else on the paragraph or the paragraphs under the selection.
    QCoro::Task<void> askAiHere(PassageTool tool);

    /// The editor's side of the assistant panel: the script text always,
    /// the five hooks only while the screen is writable.
    AiPanelEditor panelEditor();
    /// The whole text becomes the trimmed answer as one step of the
    /// document's history; nothing for a read-only screen, a blank answer or
    /// the current text. True when the text changed.
    bool replaceDocument(const QString &answer);

Q_SIGNALS:
    /// The engines are missing or the user asked: the AI settings (through
    /// the on-device model's offer).
    void settingsWanted();
    void versionsWanted();
    void noticed(const EditorAiNotice &notice);
    /// The whole text was replaced: the page goes back to its top.
    void documentReplaced();

private:
    /// The engines can serve a tool; else the settings are wanted and false.
    bool enginesServe();
    DocModel *document() const;
    void fail();

    EditorScreenModel &m_screen;
    ScriptSelectionController &m_selection;
    std::shared_ptr<EditorAiWays> m_ways;
};

} // namespace kestrovale
