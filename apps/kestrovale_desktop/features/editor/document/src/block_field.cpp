/*
 * Edits one block of the document at a time: showBlock points the field at a block by handing it
 * that block's controller, and the serial kept with it tells the model which block a key concerns.
 * Keys that reach beyond plain typing become model operations: Enter a split, Backspace at the
 * start a join, undo and redo the block's history. Enter is recognised by the text change it
 * makes, in the change filter, and the split itself runs later from the event loop.
 */
#include "kestrovale/editor/block_field.h"

#include "kestrovale/editor/body_document.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor_model/doc_model.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <cmath>

namespace kestrovale {

BlockField::BlockField(DocModel *model, FormattedClipboard clipboard, QWidget *parent)
    : FormattingField(nullptr, std::move(clipboard), parent), m_model(model)
{
    setObjectName(EditorKeys::blockField.toString());
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inset lies around the viewport and not in the document, which is why neededHeight adds
    // it twice and forwardMouse has to subtract the viewport's position.
    setViewportMargins(0, BodyStyle::verticalInset, 0, BodyStyle::verticalInset);
    setCursorWidth(2);
    setDocumentBuilder(&buildBodyDocument);
    setChangeFilter([this](const TextEditingValue &before, const TextEditingValue &after) {
        return !refusesForSplit(before, after);
    });
    // The layout also reports size changes that leave the rounded height alone, such as 40.2
    // growing to 40.9, both 41. Comparing with the last height keeps those from reaching the
    // owner.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        const int height = neededHeight();
        if (height == m_lastHeight)
            return;
        m_lastHeight = height;
        Q_EMIT neededHeightChanged();
    });
}

void BlockField::showBlock(DocBlock *block, bool firstBlock)
{
    // Serial 0 stands for no block. It is set before the controller, so that whatever the switch
    // sets off, such as a height signal, already meets the new serial.
    m_serial = block ? block->serial() : 0;
    // While editing, only the first block shows the hint; read-only, whichever block is shown
    // does. The state is read here, so setEditable has to come before this call to count.
    setPlaceholderText(firstBlock || isReadOnly() ? m_placeholder : QString());
    setController(block ? &block->controller() : nullptr);
    setVisible(block != nullptr);
}

void BlockField::setEditable(bool editable)
{
    setReadOnly(!editable);
    // Read-only text is selected with the pointer and shows no caret.
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
}

int BlockField::neededHeight() const
{
    return int(std::ceil(document()->size().height())) + 2 * BodyStyle::verticalInset;
}

void BlockField::forwardMouse(QMouseEvent *event, QPointF local)
{
    // The point arrives in the field's coordinates, but the viewport handles the mouse: with the
    // viewport at y 4, a local y of 10 becomes 6.
    const QPointF inViewport = local - QPointF(viewport()->pos());
    QMouseEvent copy(event->type(), inViewport, event->scenePosition(), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(viewport(), &copy);
}

// True when the change does nothing but replace the selection with one line break. For "abcd" with
// 1 to 3 selected, "a\nd" passes: the size is 4 - 2 + 1 = 3, "a" and "d" are kept, and index 1
// holds the break.
bool BlockField::refusesForSplit(const TextEditingValue &before, const TextEditingValue &after)
{
    if (m_lineBreak || isComposing() || isReadOnly() || !m_model)
        return false;
    const TextSelection selection = before.selection;
    if (!selection.isValid() || selection.end() > before.text.size())
        return false;
    const qsizetype start = selection.start();
    const qsizetype end = selection.end();
    // The size test has to stay first: it guarantees that index `start` exists in the new text.
    if (after.text.size() != before.text.size() - (end - start) + 1
        || QStringView(after.text).first(start) != QStringView(before.text).first(start)
        || after.text[start] != u'\n'
        || QStringView(after.text).sliced(start + 1) != QStringView(before.text).sliced(end))
        return false;
    // The field takes its old value back first; the split runs after the
    // event, and only on the text it was asked for.
    const QPointer<DocModel> model = m_model;
    const QPointer<BlockField> self = this;
    const quint64 serial = m_serial;
    const QString old = before.text;
    ++m_pendingSplits;
    // The field and the model are checked apart, since either may be gone by now. The count goes
    // down even when the split is dropped because the block vanished or its text changed, which
    // would make the offsets wrong.
    QTimer::singleShot(0, [self, model, serial, old, start, end] {
        if (self)
            --self->m_pendingSplits;
        if (!model)
            return;
        const DocBlock *block = model->find(serial);
        if (!block || block->text() != old)
            return;
        model->split(serial, start, end);
    });
    return true;
}

void BlockField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter keeps the break inside the block: the flag is up just while the base class
    // handles the key, and makes refusesForSplit let the change through.
    if (enter && event->modifiers().testFlag(Qt::ShiftModifier)) {
        const QScopedValueRollback<bool> lineBreak(m_lineBreak, true);
        FormattingField::keyPressEvent(event);
        return;
    }
    if (m_model && !isReadOnly() && !isComposing()) {
        // With a selection, or when the model has nothing to join, the key goes on to the base
        // class as an ordinary deletion.
        if (event->key() == Qt::Key_Backspace && controller()) {
            const TextSelection selection = controller()->selection();
            if (selection.isValid() && selection.isCollapsed() && selection.baseOffset == 0
                && m_model->joinWithPrevious(m_serial))
                return event->accept();
        }
        // Undo and redo are accepted even when the history is empty, so the base class never
        // applies its own to the text as well.
        if (event->matches(QKeySequence::Undo)) {
            m_model->undoIn(m_serial);
            return event->accept();
        }
        if (event->matches(QKeySequence::Redo)) {
            m_model->redoIn(m_serial);
            return event->accept();
        }
    }
    FormattingField::keyPressEvent(event);
}

void BlockField::focusInEvent(QFocusEvent *event)
{
    FormattingField::focusInEvent(event);
    if (m_model && m_serial)
        m_model->setCurrent(m_serial);
}

void BlockField::setReadFrom(const QString &label, std::function<void(qsizetype offset)> readFrom)
{
    m_readFromLabel = label;
    m_readFrom = std::move(readFrom);
}

QMenu *BlockField::createMenu(const QPoint &position)
{
    QMenu *menu = createFormattingMenu(position);
    const QList<MenuEntry> aiEntries = m_aiEntries ? m_aiEntries() : QList<MenuEntry>();
    if (!aiEntries.isEmpty())
        menu->addSeparator();
    for (const MenuEntry &entry : aiEntries)
        connect(menu->addAction(entry.label), &QAction::triggered, this, entry.run);
    if (m_readFrom) {
        menu->addSeparator();
        // The offset is taken as the menu opens: the selection's start, or the caret without one.
        // The callback is tested again on the press because setReadFrom may have replaced it while
        // the menu was up.
        const qsizetype offset = textCursor().selectionStart();
        QAction *read = menu->addAction(m_readFromLabel);
        connect(read, &QAction::triggered, this, [this, offset] {
            if (m_readFrom)
                m_readFrom(offset);
        });
    }
    return menu;
}

void BlockField::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, so the menu has to delete itself when it closes.
    QMenu *menu = createMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace kestrovale
