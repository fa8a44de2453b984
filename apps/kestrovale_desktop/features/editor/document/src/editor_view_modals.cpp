// The editor screen's two modal flows: dictation into the text or the
// title, with the door through which the window starts it, and the
// versions editor behind the header's chip.
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/dictation/dictation_paragraphs.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor/post_frame.h"
#include "kestrovale/editor_model/versions_chip_label.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "versions_chip.h"

#include <QLineEdit>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace kestrovale {

// The one condition shared by the button, the door and dictate itself. A host that gives no
// readRunning hook counts as having no read running.
bool EditorView::dictationOffered() const
{
    return m_hooks.dictation && !m_model->readOnly() && !m_station
        && !(m_hooks.readRunning && m_hooks.readRunning());
}

void EditorView::readsChanged()
{
    syncDictation();
}

// The button follows at once, while the door waits for the frame and asks dictationOffered again
// then, so it acts on the state of that moment.
void EditorView::syncDictation()
{
    if (m_dictate)
        m_dictate->setVisible(dictationOffered());
    m_postFrame->request([this] { syncDoor(); });
}

void EditorView::syncDoor()
{
    if (!m_door)
        return;
    if (!dictationOffered()) {
        m_door->release(this);
        return;
    }
    // The door keeps this callback beyond the call, so it holds a guarded pointer rather than the
    // bare view.
    m_door->hold(this, [self = QPointer<EditorView>(this)] {
        if (self)
            self->dictate();
    });
}

// Checks again, since shortcuts and the door can call this as well as the button. The title is the
// target only if it has the focus and may be written; everything else goes to the text.
void EditorView::dictate()
{
    if (!dictationOffered() || m_model->dictating())
        return;
    if (m_title->hasFocus() && !m_model->titleReadOnly())
        detach(dictateTitle(), u"a title dictation"_s);
    else
        detach(dictateText(), u"a dictation"_s);
}

// Save and dictation shortcuts are switched together; each modal flow turns them off before its
// await and on again after it.
void EditorView::setKeysEnabled(bool enabled)
{
    for (QShortcut *shortcut : m_saveKeys->shortcuts())
        shortcut->setEnabled(enabled);
    for (QShortcut *shortcut : m_dictateKeys)
        shortcut->setEnabled(enabled);
}

QCoro::Task<void> EditorView::dictateText()
{
    const QPointer<EditorView> self(this);
    setKeysEnabled(false);
    const std::optional<qsizetype> caret = co_await m_model->dictateText(*m_hooks.dictation, this,
                                                                         m_selection.caretInRaw());
    // The view can be destroyed during the await, so no member is touched before this test. The
    // keys come back even when no caret was returned.
    if (self)
        setKeysEnabled(true);
    if (!self || !caret)
        co_return;
    // The document has rebuilt its blocks from the adopted text by the
    // next frame; the caret goes after the dictated words then.
    m_postFrame->request([this, shownCaret = *caret] {
        // The returned caret counts in the model's shown text, while the selection works on the
        // raw text, so the offset is mapped between the two. Without a raw text the caret stays
        // put.
        const std::optional<QString> raw = m_selection.raw();
        if (raw)
            m_selection.placeCaret(mapTextOffset(m_model->shownText(), shownCaret, *raw));
    });
}

QCoro::Task<void> EditorView::dictateTitle()
{
    const QPointer<EditorView> self(this);
    // With "red" selected in "Big red dog" the offset passed on is 7, just after the selection;
    // without a selection it is the cursor's place.
    const std::optional<qsizetype> insertAt = m_title->hasSelectedText() ? m_title->selectionEnd()
                                                                         : m_title->cursorPosition();
    setKeysEnabled(false);
    const std::optional<std::pair<QString, qsizetype>> title = co_await m_model->dictateTitle(
        *m_hooks.dictation, this, m_title->text(), insertAt);
    if (!self)
        co_return;
    setKeysEnabled(true);
    if (title) {
        m_title->setText(title->first);
        // Must follow setText, which itself moves the cursor to the end.
        m_title->setCursorPosition(int(title->second));
        syncHeader();
    }
    // Focus returns to the title even when the dictation gave no result.
    m_title->setFocus(Qt::OtherFocusReason);
}

void EditorView::openVersions()
{
    // The versionsOpen test keeps a second request from starting another editor over the first.
    if (m_hooks.showVersions && !m_model->readOnly() && !m_model->versionsOpen())
        detach(showVersions(), u"the versions editor"_s);
}

QCoro::Task<void> EditorView::showVersions()
{
    const QPointer<EditorView> self(this);
    setKeysEnabled(false);
    co_await m_model->openVersions(m_hooks.showVersions);
    if (self)
        setKeysEnabled(true);
}

void EditorView::versionsIfAsked()
{
    if (m_hooks.takeVersionsRequest && m_hooks.takeVersionsRequest(m_model->script().id()))
        openVersions();
}

void EditorView::syncVersionsChip()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const Script &script = m_model->script();
    const QString label = versionsChipLabel(script, texts.localeName());
    if (m_model->readOnly() || !m_hooks.showVersions) {
        // A read-only script, or a host without a versions editor, keeps the label but gets no
        // callback.
        m_versionsChip->set(label, QString(), nullptr);
        return;
    }
    m_versionsChip->set(label, script.versions().isEmpty() ? texts.versionAdd() : texts.versionsTitle(),
                        [this] { openVersions(); });
}

} // namespace kestrovale
