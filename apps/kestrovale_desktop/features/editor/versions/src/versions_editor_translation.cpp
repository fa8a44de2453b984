/*
 * Shows the state of machine translation in a panel and starts runs for one block or for the whole
 * selected language. Both starts go through translateThrough, which settles the way to use, and
 * then runOn, which does the run and may repeat it another way after a cloud failure. The editor
 * can finish or be destroyed while a coroutine waits, so it is held in a QPointer and tested again
 * before it is used after a wait.
 */
#include "kestrovale/editor_versions/versions_editor.h"

#include "versions_ai_help_card.h"
#include "versions_translate_panel.h"

#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/ai/version_translator.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/settings_modal.h"

namespace kestrovale {

bool VersionsEditor::aiOn() const
{
    return m_ai && !m_ai->choices().off();
}

bool VersionsEditor::translationShown() const
{
    return aiOn() && m_translator && m_editing->selected().has_value() && !aligning();
}

void VersionsEditor::rebuildTranslation()
{
    // This must be settled first: the code below dereferences m_ai, m_translator and the selected
    // language, which translationShown() has checked.
    const bool shown = translationShown();
    m_translateSlot->setVisible(shown);
    if (!shown)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    VersionsTranslateView view;
    view.running = m_translator->running();
    view.wanted = m_translator->wanted(*m_editing->selected()).size();
    // The label needs a choice of doors: with one door or none it stays unset.
    if (const std::optional<AiWhere> where = m_ai->choices().whereFor(AiAction::translate);
        where && m_ai->doorsFor(AiAction::translate).size() > 1)
        view.whereLabel = deskAiWhereLabel(texts, where);
    if (m_modelAsked && !m_ai->model().ready())
        view.modelOfferBytes = m_ai->model().pack().totalByteCount();
    view.written = m_translator->done();
    view.total = m_translator->total();
    // A cancelled run counts as no failure here, so stopping a translation shows no error text.
    if (const std::optional<AiFailure> &failure = m_translator->failure(); failure && !failure->cancelled())
        view.failureText = deskTranslateFailureText(this, *failure);
    m_translatePanel->present(view);
}

void VersionsEditor::translateAll()
{
    // The QCoro task starts at once and keeps running after this handle goes out of scope, so the
    // caller does not wait for it.
    auto running = translateThrough(this, std::nullopt);
}

void VersionsEditor::translateBlock(const QString &blockId)
{
    auto running = translateThrough(this, blockId);
}

void VersionsEditor::showAiHelp()
{
    if (!m_finished)
        m_dialog = showVersionsAiHelp(this);
}

void VersionsEditor::openAiSettings()
{
    showSettingsModal(this, SettingsSection::aiKeys);
}

QCoro::Task<void> VersionsEditor::translateThrough(QPointer<VersionsEditor> editor,
                                                   std::optional<QString> blockId)
{
    if (!editor || editor->m_finished || !editor->translationShown() || editor->m_translator->running())
        co_return;
    auto asking = deskAiWayFor(editor, editor->m_ai, AiAction::translate);
    const std::optional<DeskAiWay> way = co_await asking;
    if (!way || !editor || editor->m_finished)
        co_return;
    co_await runOn(editor, std::move(blockId), *way);
}

QCoro::Task<void> VersionsEditor::runOn(QPointer<VersionsEditor> editor, std::optional<QString> blockId,
                                        AiWay way)
{
    // The guard is repeated because the question in translateThrough may have stayed open for a
    // while: the selection may be gone or another run may have begun.
    if (!editor || editor->m_finished || !editor->translationShown() || editor->m_translator->running())
        co_return;
    // A new request forgets that the model was asked for; the run may ask again.
    editor->m_modelAsked = false;
    editor->m_runLanguage = *editor->m_editing->selected();
    editor->rebuild();
    VersionTranslator *translator = editor->m_translator;
    auto running = blockId ? translator->translateBlock(*blockId, way) : translator->translateAll(way);
    co_await running;
    // Only a failed cloud run leads to the device offer. A repeat through any other door ends
    // here, so it makes no further offer.
    if (!editor || editor->m_finished || way.door != AiDoor::cloud)
        co_return;
    const std::optional<AiFailure> failure = editor->m_translator->failure();
    if (!failure || failure->cancelled())
        co_return;
    auto offering = offerDeskDeviceAfter(editor, editor->m_ai, AiAction::translate, *failure);
    const std::optional<DeskAiWay> device = co_await offering;
    if (!device || !editor || editor->m_finished)
        co_return;
    co_await runOn(editor, std::move(blockId), *device);
}

} // namespace kestrovale
