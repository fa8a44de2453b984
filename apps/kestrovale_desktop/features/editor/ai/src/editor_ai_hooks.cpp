/*
 * Carries AI answers into the editor's text and tells the screen by signals. A tool from the menu
 * first finds its target, the selection or the paragraphs under it, then waits for the answer, and
 * only then writes, after testing again that this object exists and the screen is writable. The
 * assistant panel gets closures that reach the same selection and document. Undo travels inside
 * the notice as a closure with a weak pointer, so a late tap does nothing once its object is gone.
 */
#include "kestrovale/editor_ai/editor_ai_hooks.h"

#include "kestrovale/editor_model/editor_ai_edits.h"

#include <QPointer>

namespace kestrovale {

EditorAiHooks::EditorAiHooks(EditorScreenModel &screen, ScriptSelectionController &selection,
                             std::shared_ptr<EditorAiWays> ways, QObject *parent)
    : QObject(parent), m_screen(screen), m_selection(selection), m_ways(std::move(ways))
{
}

bool EditorAiHooks::toolsOffered() const
{
    return m_ways && m_ways->engines().textToolsOffered && !m_screen.readOnly() && !m_screen.linked();
}

QList<EditorAiEntry> EditorAiHooks::menuEntries() const
{
    if (!m_ways)
        return {};
    QList<EditorAiEntry> entries;
    if (toolsOffered())
        entries << EditorAiEntry::fix << EditorAiEntry::rewrite;
    if (!m_screen.readOnly() && m_ways->engines().translateOffered)
        entries << EditorAiEntry::translate;
    // Stands whenever AI is given. A read-only script gets this entry alone; a writable linked one
    // with translation offered gets translate and settings.
    entries << EditorAiEntry::settings;
    return entries;
}

void EditorAiHooks::choose(EditorAiEntry entry)
{
    switch (entry) {
    case EditorAiEntry::fix:
        // The task is not awaited: a QCoro task starts at once and runs on after its handle is
        // dropped, so this returns while the answer is still awaited.
        askAiHere(PassageTool::fix);
        break;
    case EditorAiEntry::rewrite:
        askAiHere(PassageTool::rewrite);
        break;
    case EditorAiEntry::translate:
        Q_EMIT versionsWanted();
        break;
    case EditorAiEntry::settings:
        Q_EMIT settingsWanted();
        break;
    }
}

bool EditorAiHooks::enginesServe()
{
    const EditorAiEngines engines = m_ways->engines();
    // A cloud engine that is out counts as none. With no device engine, cloudText true and
    // cloudUsable false, the settings are wanted.
    if (!engines.deviceText && (!engines.cloudText || !engines.cloudUsable)) {
        Q_EMIT settingsWanted();
        return false;
    }
    return true;
}

DocModel *EditorAiHooks::document() const
{
    // Without an attached surface there is no document, and replaceDocument then changes nothing.
    SelectionSurface *surface = m_selection.attached();
    return surface ? &surface->document() : nullptr;
}

void EditorAiHooks::fail()
{
    Q_EMIT noticed(EditorAiNotice{.applied = false, .undo = {}});
}

QCoro::Task<void> EditorAiHooks::askAi(PassageTool tool, ScriptEditTargetHandle target)
{
    // enginesServe comes last: it needs `m_ways` and may ask for the settings, which should not
    // happen when there is no target.
    if (!m_ways || !target || !enginesServe())
        co_return;
    // Both are taken before the wait. The editor may close while the tool runs, and the copy of
    // `ways` keeps the running call's object alive even then.
    const QPointer<EditorAiHooks> self(this);
    const std::shared_ptr<EditorAiWays> ways = m_ways;
    const std::optional<QString> answer = co_await ways->runTool(m_screen.script().primaryLanguage(),
                                                                 target->passage(), tool);
    // Comes before any use of a member, as this object may be gone. A dismissed tool ends without
    // a notice.
    if (!answer || !self)
        co_return;
    const QString result = EditorAiEdits::asOneBlock(*answer);
    // The text may have changed during the wait, so the target is tested again. applyTarget stands
    // last because it is the test that writes; if one fails, the user gets the failure notice.
    if (!result.isEmpty() && !m_screen.readOnly() && target->stands()
        && m_selection.applyTarget(*target, result)) {
        Q_EMIT noticed(EditorAiNotice{.applied = true, .undo = [self, target] {
                                          if (self)
                                              self->m_selection.undoTarget(*target);
                                      }});
        co_return;
    }
    fail();
}

QCoro::Task<void> EditorAiHooks::askAiHere(PassageTool tool)
{
    if (!m_ways)
        co_return;
    if (const ScriptEditTargetHandle target = m_selection.captureTarget();
        target && target->passage().worth()) {
        co_await askAi(tool, target);
        co_return;
    }
    // The selection holds too little to work on, so the tool takes whole paragraphs instead.
    const QList<ScriptEditTargetHandle> paragraphs = m_selection.captureParagraphs();
    if (paragraphs.isEmpty())
        co_return;
    if (paragraphs.size() == 1) {
        co_await askAi(tool, paragraphs.front());
        co_return;
    }
    // askAi makes this test itself; the route over several paragraphs does not pass through it.
    if (!enginesServe())
        co_return;
    // The paragraphs go out as one passage covering the whole joined text, so the user answers
    // once for all of them.
    const QString passage = EditorAiEdits::joined(paragraphs);
    const QPointer<EditorAiHooks> self(this);
    const std::shared_ptr<EditorAiWays> ways = m_ways;
    const std::optional<QString> answer = co_await ways->runTool(m_screen.script().primaryLanguage(),
                                                                 Passage::of(passage, 0, passage.size()),
                                                                 tool);
    if (!answer || !self)
        co_return;
    // A screen that became read-only during the wait gets an empty rewrite, and no paragraph is
    // touched.
    const EditorAiEdits::ParagraphsRewrite rewrite = m_screen.readOnly()
        ? EditorAiEdits::ParagraphsRewrite{}
        : EditorAiEdits::rewriteParagraphs(m_selection, paragraphs, *answer);
    switch (rewrite.outcome) {
    case EditorAiEdits::RewriteOutcome::unchanged:
        co_return;
    case EditorAiEdits::RewriteOutcome::applied:
        Q_EMIT noticed(EditorAiNotice{.applied = true, .undo = [self, applied = rewrite.applied] {
                                          if (self)
                                              EditorAiEdits::undoParagraphs(self->m_selection, applied);
                                      }});
        co_return;
    case EditorAiEdits::RewriteOutcome::refused:
        // A refusal part way leaves earlier paragraphs written: they go back
        // before the failure is told, so that the text stays as it was.
        EditorAiEdits::undoParagraphs(m_selection, rewrite.applied);
        fail();
        co_return;
    }
}

bool EditorAiHooks::replaceDocument(const QString &answer)
{
    if (m_screen.readOnly())
        return false;
    const QString text = answer.trimmed();
    // The answer is compared after trimming, so "abc" with spaces around it over a text of "abc"
    // is no change and leaves no step in the history.
    if (text.isEmpty() || text == m_screen.rawText())
        return false;
    DocModel *model = document();
    if (!model)
        return false;
    const std::optional<quint64> id = model->replaceText(text, std::nullopt);
    if (!id)
        return false;
    // The undo is tied to the document and the step's id, not to this object, and takes back
    // exactly that step.
    const QPointer<DocModel> kept(model);
    Q_EMIT noticed(EditorAiNotice{.applied = true, .undo = [kept, id] {
                                      if (kept)
                                          kept->takeBack(*id);
                                  }});
    Q_EMIT documentReplaced();
    return true;
}

AiPanelEditor EditorAiHooks::panelEditor()
{
    // The panel keeps these closures and may call them after this object is gone, so each tests
    // `self` first.
    const QPointer<EditorAiHooks> self(this);
    AiPanelEditor editor;
    editor.scriptText = [self] { return self ? self->m_screen.rawText() : QString(); };
    // Decided once, when the hooks are made. Should the screen turn read-only later,
    // applySelection and replaceDocument test it again before they write.
    if (m_screen.readOnly())
        return editor;
    editor.captureSelection = [self]() -> std::optional<AiSelectionCapture> {
        if (!self)
            return std::nullopt;
        return AiSelectionCapture::of(self->m_selection.captureTarget());
    };
    editor.applySelection = [self](const ScriptEditTargetHandle &target, const QString &text) {
        if (!self || self->m_screen.readOnly() || text.trimmed().isEmpty() || !target)
            return false;
        return self->m_selection.applyTarget(*target, text);
    };
    editor.replaceDocument = [self](const QString &text) {
        if (self)
            self->replaceDocument(text);
    };
    editor.highlightTarget = [self](const AiHighlight &highlight) {
        if (!self)
            return;
        // The first test asks whether the highlight is a target at all, the second whether its
        // handle is set. A null handle falls through to the last branch, which passes a null
        // target.
        if (const auto *target = std::get_if<ScriptEditTargetHandle>(&highlight); target && *target)
            self->m_selection.highlightTarget(target->get());
        else if (const auto *text = std::get_if<QString>(&highlight))
            self->m_selection.highlightContaining(*text);
        else
            self->m_selection.highlightTarget(nullptr);
    };
    editor.previewEdit = [self](const std::optional<AiEditPreview> &preview) {
        if (!self)
            return;
        // No preview, or one whose target handle is null, clears what was shown before.
        if (!preview) {
            self->m_selection.clearPreview();
        } else if (const auto *target = std::get_if<ScriptEditTargetHandle>(&preview->target);
                   target && *target) {
            self->m_selection.previewTarget(**target, preview->baseText, preview->proposal);
        } else if (const auto *text = std::get_if<QString>(&preview->target)) {
            self->m_selection.previewContaining(*text, preview->baseText, preview->proposal);
        } else {
            self->m_selection.clearPreview();
        }
    };
    return editor;
}

} // namespace kestrovale
