/*
 * Captures stretches of the attached editor's text as targets, and applies, undoes, previews and
 * highlights edits on them. A target names its block by serial, so the block is looked up again at
 * each use. applyTarget narrows the target to what it wrote, and undoTarget depends on that
 * record. With no surface attached, captures and applies give nothing, while preview and highlight
 * are still kept here.
 */
#include "kestrovale/editor_model/script_selection_controller.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {

void ScriptSelectionController::attach(SelectionSurface *surface)
{
    m_surface = surface;
}

// The comparison keeps a surface that goes away late from detaching the one that took its place.
void ScriptSelectionController::detach(SelectionSurface *surface)
{
    if (m_surface == surface)
        m_surface = nullptr;
}

DocBlock *ScriptSelectionController::writableBlock(quint64 serial) const
{
    if (!m_surface || m_surface->readOnly())
        return nullptr;
    return m_surface->document().find(serial);
}

ScriptEditTargetHandle ScriptSelectionController::captureTarget()
{
    if (!m_surface || m_surface->readOnly())
        return nullptr;
    DocModel &document = m_surface->document();
    // The focused block goes first; without focus the document's current block is used.
    const quint64 serial = m_surface->focusedBlock().value_or(document.currentSerial());
    const DocBlock *block = document.find(serial);
    if (!block)
        return nullptr;
    const TextSelection selection = block->controller().selection();
    // An end past the text is refused here, because mid would quietly shorten the range and the
    // target's text would no longer fit its positions.
    if (!selection.isValid() || selection.isCollapsed() || selection.end() > block->text().size())
        return nullptr;
    const QString text = block->text().mid(selection.start(), selection.end() - selection.start());
    if (isBlankText(text))
        return nullptr;
    return std::make_shared<ScriptEditTarget>(&document, serial, selection.start(), selection.end(), text);
}

// Gives one target for each block with text, in document order. Blank blocks are passed over as in
// revealBlock, so target n and revealBlock(n) mean the same block while the document is unchanged.
QList<ScriptEditTargetHandle> ScriptSelectionController::captureParagraphs()
{
    QList<ScriptEditTargetHandle> targets;
    if (!m_surface || m_surface->readOnly())
        return targets;
    DocModel &document = m_surface->document();
    for (qsizetype i = 0; i < document.blockCount(); ++i) {
        const DocBlock &block = document.block(i);
        if (!isBlankText(block.text()))
            targets.append(std::make_shared<ScriptEditTarget>(&document, block.serial(), 0,
                                                              block.text().size(), block.text()));
    }
    return targets;
}

bool ScriptSelectionController::applyTarget(ScriptEditTarget &target, const QString &text)
{
    DocBlock *block = writableBlock(target.serial());
    // The body may have become shorter since the capture, and sliced below requires a range inside
    // the text.
    if (!block || target.start() < 0 || target.end() < target.start() || target.end() > block->text().size())
        return false;
    const QString trimmed = trimText(text);
    FormattedTextController &controller = block->controller();
    const bool changes = QStringView(controller.text()).sliced(target.start(), target.end() - target.start())
        != trimmed;
    // One step of the block's own history; the document writes itself back
    // from the controller's change.
    if (changes && !controller.replaceStretch(target.start(), target.end(), trimmed))
        return false;
    // Reads the text after the replacement: " Hi " over 0 to 5 of "Hello world" leaves the range 0
    // to 2 and the body "Hi world". The target can then be applied again over its own result.
    target.narrow(target.start(), target.start() + trimmed.size(), controller.text(), changes);
    return true;
}

bool ScriptSelectionController::undoTarget(const ScriptEditTarget &target)
{
    // An apply that changed nothing left no step: undoing would take back
    // whatever the user typed before it.
    if (!target.appliedText() || !target.appliedAChange())
        return false;
    DocBlock *block = writableBlock(target.serial());
    // Typing after the apply makes the bodies differ; undo would then take back that typing and
    // not the edit.
    if (!block || block->text() != *target.appliedText())
        return false;
    return block->controller().undo();
}

std::optional<quint64> ScriptSelectionController::firstContaining(const QString &text) const
{
    const QString needle = trimText(text);
    // An empty needle is contained in every text and would pick the first block.
    if (!m_surface || needle.isEmpty())
        return std::nullopt;
    const DocModel &document = m_surface->document();
    for (qsizetype i = 0; i < document.blockCount(); ++i) {
        // The first match in document order wins, so a repeated paragraph further down is not
        // reached.
        if (document.block(i).text().contains(needle))
            return document.block(i).serial();
    }
    return std::nullopt;
}

void ScriptSelectionController::setPreview(std::optional<EditPreview> preview)
{
    // The attached editor shows what is kept here, so an equal preview
    // would rebuild it for nothing.
    if (preview == m_preview)
        return;
    m_preview = std::move(preview);
    if (m_surface)
        m_surface->showPreview(m_preview);
}

void ScriptSelectionController::previewTarget(const ScriptEditTarget &target, const QString &before,
                                              const QString &after)
{
    setPreview(EditPreview{.serial = target.serial(), .before = before, .after = after});
}

void ScriptSelectionController::previewContaining(const QString &paragraph, const QString &before,
                                                  const QString &after)
{
    const std::optional<quint64> serial = firstContaining(paragraph);
    // A paragraph that is not found clears the preview, so the one shown for an earlier paragraph
    // does not stay.
    if (!serial)
        return setPreview(std::nullopt);
    setPreview(EditPreview{.serial = *serial, .before = before, .after = after});
}

void ScriptSelectionController::clearPreview()
{
    setPreview(std::nullopt);
}

void ScriptSelectionController::setHighlight(std::optional<quint64> serial)
{
    // Asking again for the block already highlighted does not reach the surface.
    if (serial == m_highlighted)
        return;
    m_highlighted = serial;
    if (m_surface)
        m_surface->showHighlight(serial);
}

void ScriptSelectionController::highlightTarget(const ScriptEditTarget *target)
{
    setHighlight(target ? std::optional<quint64>(target->serial()) : std::nullopt);
}

void ScriptSelectionController::highlightContaining(const QString &text)
{
    setHighlight(firstContaining(text));
}

void ScriptSelectionController::placeCaret(qsizetype rawOffset)
{
    if (m_surface)
        m_surface->document().placeCaret(rawOffset);
}

std::optional<QString> ScriptSelectionController::raw() const
{
    if (!m_surface)
        return std::nullopt;
    return m_surface->document().rawText();
}

std::optional<RawCaret> ScriptSelectionController::caretInRaw() const
{
    if (!m_surface)
        return std::nullopt;
    return m_surface->document().caretInRaw(m_surface->focusedBlock());
}

// Counts from zero over the blocks that have text: with "A", a blank block and "B", n = 1 reveals
// "B" although its index is 2. An n past the last such block does nothing.
void ScriptSelectionController::revealBlock(qsizetype n)
{
    if (!m_surface || n < 0)
        return;
    const DocModel &document = m_surface->document();
    qsizetype seen = 0;
    for (qsizetype i = 0; i < document.blockCount(); ++i) {
        if (isBlankText(document.block(i).text()))
            continue;
        if (seen++ == n)
            return m_surface->revealBlock(document.block(i).serial());
    }
}

} // namespace kestrovale
